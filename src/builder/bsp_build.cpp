// The partition tree: picks a partition line at each node, sorts the other records to its two
// sides and cuts those that cross it.
//
// Cut points must be integer points. Where a record crosses the line at an integer point, the
// two pieces keep the partition exactly. Where it does not, rounding the crossing point would
// leave one piece reaching over the line, so the cut point is instead the integer point of the
// partition line nearest to the true crossing: both pieces then lie exactly on their sides, and
// the wall bends by that distance at the cut. Such cuts score so badly that they are made only
// when every candidate line needs one.
#include "bsp_build.h"

#include <cmath>
#include <cstdlib>
#include <numeric>
#include <stdexcept>

#include "geometry.h"
#include "world.h"

int32_t LoaderLength(const TSeg& s) { return static_cast<int32_t>(RoundedSegmentLength(s)); }

TSplitterChoice ParseSplitterChoice(const std::string& name) {
  if (name == "first") return TSplitterChoice::First;
  if (name == "sampled") return TSplitterChoice::Sampled;
  if (name == "full") return TSplitterChoice::Full;
  throw std::invalid_argument("unknown partition heuristic '" + name + "' (first, sampled or full)");
}

const char* SplitterChoiceName(TSplitterChoice choice) {
  switch (choice) {
    case TSplitterChoice::First: return "first";
    case TSplitterChoice::Sampled: return "sampled";
    case TSplitterChoice::Full: return "full";
  }
  return "?";
}

namespace {

TPoint Start(const TSeg& s) { return {s.X1, s.Y1}; }
TPoint End(const TSeg& s) { return {s.X2, s.Y2}; }

struct TSides {
  int64_t Start, End;  // FrontSide values of the two ends
  bool Front() const { return Start >= 0 && End >= 0; }
  bool Back() const { return Start <= 0 && End <= 0; }
};

TSides SidesOf(const TSeg& line, const TSeg& s) {
  return {FrontSide(Start(line), End(line), Start(s)), FrontSide(Start(line), End(line), End(s))};
}

// Whether the crossing of s with the line is an integer point; sets it when so.
bool ExactCrossing(const TSeg& s, const TSides& sides, TPoint& at) {
  const int64_t den = sides.Start - sides.End;
  const int64_t nx = (int64_t{s.X2} - s.X1) * sides.Start, ny = (int64_t{s.Y2} - s.Y1) * sides.Start;
  if (nx % den != 0 || ny % den != 0) return false;
  at = {s.X1 + nx / den, s.Y1 + ny / den};
  return true;
}

class TBspBuilder {
 public:
  TBspBuilder(const std::vector<TWallRecord>& walls, const TBspOptions& options)
      : walls_(walls), options_(options), pieces_(walls) {}

  TBspResult Run() {
    std::vector<int> all(pieces_.size());
    std::iota(all.begin(), all.end(), 0);
    if (!all.empty()) Build(all);
    return std::move(out_);
  }

 private:
  int32_t Build(std::vector<int>& set) {
    const size_t at = ChooseSplitter(set);
    const TWallRecord splitter = pieces_[set[at]];
    const auto index = static_cast<int32_t>(out_.Segs.size());
    out_.Segs.push_back(splitter.Seg);
    out_.Segs.back().Length = LoaderLength(splitter.Seg);
    out_.Origin.push_back(splitter.Origin);
    out_.Line.push_back(splitter.Line);

    std::vector<int> front, back;
    for (size_t i = 0; i < set.size(); ++i) {
      if (i == at) continue;
      const int id = set[i];
      const TSides sides = SidesOf(splitter.Seg, pieces_[id].Seg);
      if (sides.Front()) {
        front.push_back(id);
      } else if (sides.Back()) {
        back.push_back(id);
      } else {
        const auto [first, second] = Split(id, splitter.Seg, sides);
        (sides.Start > 0 ? front : back).push_back(first);
        (sides.Start > 0 ? back : front).push_back(second);
      }
    }
    std::vector<int>().swap(set);
    const int32_t frontChild = front.empty() ? 0 : Build(front);
    const int32_t backChild = back.empty() ? 0 : Build(back);
    out_.Segs[index].FrontChild = frontChild;
    out_.Segs[index].BackChild = backChild;
    return index;
  }

  size_t ChooseSplitter(const std::vector<int>& set) const {
    if (options_.Choice == TSplitterChoice::First || set.size() < 3) return 0;
    const size_t n = set.size();
    const bool all = options_.Choice == TSplitterChoice::Full || n <= static_cast<size_t>(options_.Samples);
    const size_t candidates = all ? n : static_cast<size_t>(options_.Samples);
    size_t best = 0;
    int64_t bestScore = INT64_MAX;
    bool bestBends = false;
    for (size_t c = 0; c < candidates; ++c) {
      const size_t at = all ? c : c * n / candidates;
      bool bends = false;
      const int64_t score = Score(set, at, bestScore, bends);
      if (score < bestScore) bestScore = score, best = at, bestBends = bends;
    }
    // A cut off the grid bends a wall; before making one, look for a line that needs none.
    if (!all && bestBends) {
      for (size_t at = 0; at < n; ++at) {
        bool bends = false;
        const int64_t score = Score(set, at, bestScore, bends);
        if (score < bestScore) bestScore = score, best = at;
      }
    }
    return best;
  }

  // The line's score, or a value of at least `bound` once it cannot beat it; `bends` tells
  // whether it needs a cut off the grid.
  int64_t Score(const std::vector<int>& set, size_t at, int64_t bound, bool& bends) const {
    const TSeg& line = pieces_[set[at]].Seg;
    int64_t front = 0, back = 0, cuts = 0;
    for (size_t i = 0; i < set.size(); ++i) {
      if (i == at) continue;
      const TSeg& s = pieces_[set[i]].Seg;
      const TSides sides = SidesOf(line, s);
      if (sides.Front()) {
        ++front;
      } else if (sides.Back()) {
        ++back;
      } else {
        TPoint p;
        const bool exact = ExactCrossing(s, sides, p);
        bends = bends || !exact;
        cuts += exact ? options_.SplitCost : kInexactSplitCost;
        if (cuts >= bound) return cuts;
      }
    }
    return cuts + std::abs(front - back);
  }

  // The integer point of the line nearest to (x, y).
  static TPoint NearestOnLine(const TSeg& line, long double x, long double y) {
    int64_t ux = int64_t{line.X2} - line.X1, uy = int64_t{line.Y2} - line.Y1;
    const int64_t g = std::gcd(std::abs(ux), std::abs(uy));
    ux /= g, uy /= g;
    const long double t = ((x - line.X1) * ux + (y - line.Y1) * uy) / static_cast<long double>(ux * ux + uy * uy);
    const auto k = static_cast<int64_t>(std::nearbyint(t));
    return {line.X1 + k * ux, line.Y1 + k * uy};
  }

  std::pair<int, int> Split(int id, const TSeg& line, const TSides& sides) {
    const TWallRecord whole = pieces_[id];
    TPoint cut;
    if (!ExactCrossing(whole.Seg, sides, cut)) {
      const long double t = static_cast<long double>(sides.Start) / static_cast<long double>(sides.Start - sides.End);
      const long double x = whole.Seg.X1 + t * (whole.Seg.X2 - whole.Seg.X1);
      const long double y = whole.Seg.Y1 + t * (whole.Seg.Y2 - whole.Seg.Y1);
      cut = NearestOnLine(line, x, y);
      if (std::llabs(cut.X) > kMapCoordLimit || std::llabs(cut.Y) > kMapCoordLimit)
        throw std::runtime_error("a cut of the wall at map line " + std::to_string(whole.Line) +
                                 " would leave the coordinate range");
      ++out_.InexactSplits;
      const auto bend = static_cast<double>(std::hypot(cut.X - x, cut.Y - y));
      out_.MaxBend = std::max(out_.MaxBend, bend);
      if (bend > 1) out_.Bends.push_back({whole.Line, bend});
      out_.BentOrigins.push_back(whole.Origin);
    }
    ++out_.Splits;
    TWallRecord first = whole, second = whole;
    first.Seg.X2 = second.Seg.X1 = static_cast<int32_t>(cut.X);
    first.Seg.Y2 = second.Seg.Y1 = static_cast<int32_t>(cut.Y);
    second.Seg.TexX = TexXAt(whole.Origin, cut);
    pieces_[id] = first;
    pieces_.push_back(second);
    return {id, static_cast<int>(pieces_.size() - 1)};
  }

  // The texture offset of a piece starting at p: its wall's own offset advanced by the distance
  // from the wall's start, so that the texture runs on across every cut.
  int32_t TexXAt(int origin, TPoint p) const {
    const TSeg& wall = walls_[origin].Seg;
    const long double dx = p.X - wall.X1, dy = p.Y - wall.Y1;
    return wall.TexX + static_cast<int32_t>(std::nearbyint(std::sqrt(dx * dx + dy * dy)));
  }

  const std::vector<TWallRecord>& walls_;
  const TBspOptions& options_;
  std::vector<TWallRecord> pieces_;
  TBspResult out_;
};

}  // namespace

TBspResult BuildBsp(const std::vector<TWallRecord>& walls, const TBspOptions& options) {
  return TBspBuilder(walls, options).Run();
}
