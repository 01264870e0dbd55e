// The partition tree: picks a partition line at each node, sorts the other records to its two
// sides and cuts those that cross it.
//
// Cut points must be integer points, and both pieces of a cut wall must lie exactly on their
// sides of the partition line, so the cut point must be an integer point of that line. Where a
// record crosses the line at an integer point, that is the cut. Where it does not, the cut is
// the integer point of the line nearest to the true crossing among those inside the node's
// region (on the proper side of every partition line above it, and within the coordinate
// range): the wall bends there, and the pieces still lie in the region, so the tree stays a
// partition. The splitter's own ends are such points, so there always is one. Lines whose
// integer points lie far apart would bend walls far; the choice of lines keeps away from them.
#include "bsp_build.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <stdexcept>

#include "extended.h"
#include "geometry.h"
#include "seg_length.h"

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

// The part of a node's region on one side of a partition line above it: Side > 0 the front.
struct TBound {
  TSeg Line;
  int Side;
};

// floor(a / d) for d > 0.
int64_t FloorDiv(int64_t a, int64_t d) { return a / d - (a % d != 0 && a < 0); }

// The integer points P + k * (UX, UY) of a line, k in Lo..Hi those inside a node's region.
struct TLineLattice {
  TPoint P;
  int64_t UX = 0, UY = 0;
  int64_t Lo = INT64_MIN, Hi = INT64_MAX;

  // Keeps the k with f + k * d >= 0.
  void Keep(int64_t f, int64_t d) {
    if (d > 0) Lo = std::max(Lo, -FloorDiv(f, d));
    if (d < 0) Hi = std::min(Hi, FloorDiv(f, -d));
  }
  TPoint At(int64_t k) const { return {P.X + k * UX, P.Y + k * UY}; }
};

// The line's integer points within the coordinate range and on the proper side (or on) every
// bound. The line's own ends lie in the region, so k = 0 always remains.
TLineLattice LatticeIn(const TSeg& line, const std::vector<TBound>& bounds) {
  TLineLattice lat;
  lat.P = Start(line);
  const int64_t dx = int64_t{line.X2} - line.X1, dy = int64_t{line.Y2} - line.Y1;
  const int64_t g = std::gcd(std::abs(dx), std::abs(dy));
  lat.UX = dx / g, lat.UY = dy / g;
  lat.Keep(kMapCoordLimit - lat.P.X, -lat.UX);
  lat.Keep(kMapCoordLimit + lat.P.X, lat.UX);
  lat.Keep(kMapCoordLimit - lat.P.Y, -lat.UY);
  lat.Keep(kMapCoordLimit + lat.P.Y, lat.UY);
  for (const TBound& b : bounds) {
    const TPoint a = Start(b.Line), e = End(b.Line);
    // FrontSide is linear in its point: FrontSide(a, e, P + k u) = f + k * d.
    const int64_t f = FrontSide(a, e, lat.P);
    const int64_t d = (a.X - e.X) * lat.UY - (a.Y - e.Y) * lat.UX;
    lat.Keep(b.Side * f, b.Side * d);
  }
  if (lat.Lo > 0 || lat.Hi < 0) throw std::logic_error("a partition line outside its own node's region");
  return lat;
}

TExtended Distance(TExtended x1, TExtended y1, TExtended x2, TExtended y2) {
  return Hypot(x2 - x1, y2 - y1);
}

// How far a cut at c bends a piece of `wall`: its distance from the wall's line, or from the
// piece where that is more (a point beyond the piece's end folds the wall back).
double BendOf(const TSeg& wall, const TSeg& piece, TPoint c) {
  using std::abs;
  const TExtended fromLine = abs(TExtended(Cross(Start(wall), End(wall), c))) /
                             Distance(wall.X1, wall.Y1, wall.X2, wall.Y2);
  const TExtended px = piece.X2 - piece.X1, py = piece.Y2 - piece.Y1;
  const TExtended t = std::clamp(((c.X - piece.X1) * px + (c.Y - piece.Y1) * py) / (px * px + py * py), TExtended(0), TExtended(1));
  const TExtended fromPiece = Distance(c.X, c.Y, piece.X1 + t * px, piece.Y1 + t * py);
  return static_cast<double>(std::max(fromLine, fromPiece));
}

// Where a record s that crosses a line is cut, and how far that bends its wall.
struct TCut {
  TPoint At;
  double Bend = 0;
  bool Exact = true;
};

// The cut of a record whose crossing is no integer point: the nearest point of the lattice.
TCut NearestCut(const TSeg& s, const TSides& sides, const TLineLattice& lat, const TSeg& wall) {
  TCut cut;
  using std::nearbyint;
  const TExtended t = TExtended(sides.Start) / TExtended(sides.Start - sides.End);
  const TExtended x = s.X1 + t * (s.X2 - s.X1), y = s.Y1 + t * (s.Y2 - s.Y1);
  const TExtended along = ((x - lat.P.X) * lat.UX + (y - lat.P.Y) * lat.UY) / TExtended(lat.UX * lat.UX + lat.UY * lat.UY);
  const auto k = std::clamp(static_cast<int64_t>(nearbyint(along)), lat.Lo, lat.Hi);
  cut.At = lat.At(k);
  cut.Bend = BendOf(wall, s, cut.At);
  cut.Exact = false;
  return cut;
}

TCut CutOf(const TSeg& s, const TSides& sides, const TLineLattice& lat, const TSeg& wall) {
  TCut cut;
  if (ExactCrossing(s, sides, cut.At)) return cut;
  return NearestCut(s, sides, lat, wall);
}

class TBspBuilder {
 public:
  TBspBuilder(const std::vector<TWallRecord>& walls, const TBspOptions& options)
      : walls_(walls), options_(options), pieces_(walls) {}

  // Builds the nodes in tree order from a stack of the sets still to build instead of
  // recursing, so that the depth of the tree is bounded by memory, not by the call stack. A
  // node's front set is on top of its back set, so the front subtree is finished (its cuts
  // made, its records numbered) before the back one begins, as a recursion would.
  TBspResult Run() {
    if (pieces_.empty()) return std::move(out_);
    std::vector<TPending> pending(1);
    pending[0].Set.resize(pieces_.size());
    std::iota(pending[0].Set.begin(), pending[0].Set.end(), 0);
    while (!pending.empty()) {
      TPending next = std::move(pending.back());
      pending.pop_back();
      // The region of the node: the lines of its ancestors, the nearest one on its side.
      bounds_.resize(next.Depth);
      if (next.Parent >= 0) {
        bounds_.back() = {out_.Segs[static_cast<size_t>(next.Parent)], next.Front ? 1 : -1};
        TSeg& parent = out_.Segs[static_cast<size_t>(next.Parent)];
        (next.Front ? parent.FrontChild : parent.BackChild) = static_cast<int32_t>(out_.Segs.size());
      }
      auto [front, back] = Build(next.Set);
      const auto index = static_cast<int32_t>(out_.Segs.size() - 1);
      if (!back.empty()) pending.push_back({std::move(back), index, false, next.Depth + 1});
      if (!front.empty()) pending.push_back({std::move(front), index, true, next.Depth + 1});
    }
    return std::move(out_);
  }

 private:
  // A line's score: first the sum of the bends farther than kMaxQuietBend it makes, so that such
  // a line is taken only where every line of the node makes one, then the cost of its cuts and
  // balance.
  struct TScore {
    double FarBends = 0;
    int64_t Value = 0;
    bool operator<(const TScore& o) const { return FarBends < o.FarBends || (FarBends == o.FarBends && Value < o.Value); }
  };
  static constexpr TScore kWorst{std::numeric_limits<double>::infinity(), INT64_MAX};

  // A set of records still to build: the node it becomes is the child of record Parent (-1 for
  // the root) on its Front side, Depth partition lines below the root.
  struct TPending {
    std::vector<int> Set;
    int32_t Parent = -1;
    bool Front = true;
    size_t Depth = 0;
  };

  // Makes the node of a set: appends its splitter as the next record and sorts the other
  // records of the set to the splitter's front and back, cutting those that cross it. The
  // set's region is in bounds_. Returns the front and back sets; the children are linked by Run.
  std::pair<std::vector<int>, std::vector<int>> Build(std::vector<int>& set) {
    const size_t at = ChooseSplitter(set);
    const TWallRecord splitter = pieces_[set[at]];
    const auto index = static_cast<int32_t>(out_.Segs.size());
    out_.Segs.push_back(splitter.Seg);
    // Every record lies within -32767..32767, so its length is below 92682 and always fits.
    out_.Segs.back().Length = *LoaderSegmentLength(splitter.Seg);
    out_.Origin.push_back(splitter.Origin);
    out_.Line.push_back(splitter.Line);

    std::vector<int> front, back;
    std::optional<TLineLattice> lattice;
    for (size_t i = 0; i < set.size(); ++i) {
      if (i == at) continue;
      const int id = set[i];
      const TSides sides = SidesOf(splitter.Seg, pieces_[id].Seg);
      if (sides.Front()) {
        front.push_back(id);
      } else if (sides.Back()) {
        back.push_back(id);
      } else {
        if (!lattice) lattice = LatticeIn(splitter.Seg, bounds_);
        const auto [first, second] = Split(id, sides, *lattice);
        (sides.Start > 0 ? front : back).push_back(first);
        (sides.Start > 0 ? back : front).push_back(second);
      }
    }
    std::vector<int>().swap(set);
    out_.Segs[index].FrontChild = out_.Segs[index].BackChild = 0;
    return {std::move(front), std::move(back)};
  }

  size_t ChooseSplitter(const std::vector<int>& set) const {
    const size_t n = set.size();
    // Scoring two records tells little; take them in order, as `first` does.
    if (options_.Choice == TSplitterChoice::First || n < 3) {
      for (size_t at = 0; at < n; ++at)
        if (Score(set, at, kWorst, true).FarBends == 0) return at;
      return BestOf(set, n, true).first;
    }
    const bool all = options_.Choice == TSplitterChoice::Full || n <= static_cast<size_t>(options_.Samples);
    const auto [best, score] = BestOf(set, all ? n : static_cast<size_t>(options_.Samples), all);
    if (!all && score.FarBends > 0) return BestOf(set, n, true).first;
    return best;
  }

  // The best-scoring of `candidates` records spread evenly over the set, with its score.
  std::pair<size_t, TScore> BestOf(const std::vector<int>& set, size_t candidates, bool all) const {
    size_t best = 0;
    TScore bestScore = kWorst;
    for (size_t c = 0; c < candidates; ++c) {
      const size_t at = all ? c : c * set.size() / candidates;
      const TScore score = Score(set, at, bestScore, false);
      if (score < bestScore) bestScore = score, best = at;
    }
    return {best, bestScore};
  }

  // The line's score (see TScore): its Value is SplitCost per cut, kSmallBendCost more per cut
  // off the integer grid, plus the difference in size of its two sides. Stops once the score
  // cannot beat `bound`, or at the first far bend when asked to.
  TScore Score(const std::vector<int>& set, size_t at, const TScore& bound, bool stopAtFarBend) const {
    const TSeg& line = pieces_[set[at]].Seg;
    std::optional<TLineLattice> lattice;
    TScore score;
    int64_t front = 0, back = 0;
    for (size_t i = 0; i < set.size(); ++i) {
      if (i == at) continue;
      const TWallRecord& piece = pieces_[set[i]];
      const TSides sides = SidesOf(line, piece.Seg);
      if (sides.Front()) {
        ++front;
      } else if (sides.Back()) {
        ++back;
      } else {
        score.Value += options_.SplitCost;
        TPoint p;
        if (!ExactCrossing(piece.Seg, sides, p)) {
          if (!lattice) lattice = LatticeIn(line, bounds_);
          score.Value += kSmallBendCost;
          const double bend = NearestCut(piece.Seg, sides, *lattice, walls_[piece.Origin].Seg).Bend;
          if (bend > kMaxQuietBend) {
            score.FarBends += bend;
            if (stopAtFarBend) return score;
          }
        }
        if (!(score < bound)) return score;
      }
    }
    score.Value += std::abs(front - back);
    return score;
  }

  std::pair<int, int> Split(int id, const TSides& sides, const TLineLattice& lattice) {
    const TWallRecord whole = pieces_[id];
    const TCut cut = CutOf(whole.Seg, sides, lattice, walls_[whole.Origin].Seg);
    if (!cut.Exact) {
      ++out_.InexactSplits;
      out_.MaxBend = std::max(out_.MaxBend, cut.Bend);
      if (cut.Bend > kMaxQuietBend) out_.Bends.push_back({whole.Line, cut.Bend});
      out_.BentOrigins.push_back(whole.Origin);
    }
    ++out_.Splits;
    TWallRecord first = whole, second = whole;
    first.Seg.X2 = second.Seg.X1 = static_cast<int32_t>(cut.At.X);
    first.Seg.Y2 = second.Seg.Y1 = static_cast<int32_t>(cut.At.Y);
    second.Seg.TexX = TexXAt(whole.Origin, cut.At);
    pieces_[id] = first;
    pieces_.push_back(second);
    return {id, static_cast<int>(pieces_.size() - 1)};
  }

  // The texture offset of a piece starting at p: its wall's own offset advanced by the distance
  // from the wall's start, so that the texture runs on across every cut.
  int32_t TexXAt(int origin, TPoint p) const {
    const TSeg& wall = walls_[origin].Seg;
    const TExtended dx = p.X - wall.X1, dy = p.Y - wall.Y1;
    using std::nearbyint, std::sqrt;
    return wall.TexX + static_cast<int32_t>(nearbyint(sqrt(dx * dx + dy * dy)));
  }

  const std::vector<TWallRecord>& walls_;
  const TBspOptions& options_;
  std::vector<TWallRecord> pieces_;
  std::vector<TBound> bounds_;  // the partition lines above the node being built
  TBspResult out_;
};

}  // namespace

TBspResult BuildBsp(const std::vector<TWallRecord>& walls, const TBspOptions& options) {
  return TBspBuilder(walls, options).Run();
}
