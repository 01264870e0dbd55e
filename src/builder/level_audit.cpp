// Checks a level file against what the loader refuses and what the walk relies on.
#include "level_audit.h"

#include <cmath>
#include <fstream>
#include <map>

#include "bsp_build.h"
#include "errors.h"
#include "geometry.h"
#include "level_check.h"
#include "level_reader.h"
#include "world.h"

namespace {

// Caps one call's partition texts and whatever goes through Add; the joined problem list of an
// audit can grow longer.
constexpr size_t kListLimit = 20;
// Beyond this span, differences of coordinates wrap at 32 bits in the renderer.
constexpr int64_t kWrapSpan = INT32_MAX;
constexpr int kSlotFields[] = {8, 9, 10, 11, 12};
constexpr int kChildFields[] = {15, 16};

TPoint Start(const TSeg& s) { return {s.X1, s.Y1}; }
TPoint End(const TSeg& s) { return {s.X2, s.Y2}; }

void Add(std::vector<std::string>& list, const std::string& text) {
  if (list.size() < kListLimit) list.push_back(text);
}

// Visits the reached records depth first, calling visit(index, depth, ancestors), where
// ancestors lists (ancestor, side) pairs, side > 0 for its front subtree.
template <typename Visit>
void WalkTree(const std::vector<TSeg>& segs, Visit visit) {
  // The child links must be in range and free of cycles, or this reads past the records or never
  // ends; AuditLevelFile runs LinkProblems first for that reason.
  if (segs.empty()) return;
  // A child's ancestors are its parent's ancestors (the first Shared entries of `path`, left
  // intact by everything walked in between) and then the parent itself.
  struct TFrame {
    int32_t Index;
    size_t Shared;
    std::pair<int32_t, int> Link;  // (parent, side)
  };
  std::vector<std::pair<int32_t, int>> path;
  std::vector<TFrame> stack{{0, 0, {-1, 0}}};
  while (!stack.empty()) {
    const TFrame f = stack.back();
    stack.pop_back();
    // With children 1 and 2 under the root, everything pushed below record 1 is dropped here
    // before record 2 adds its own link (0, -1).
    path.resize(f.Shared);
    if (f.Link.first >= 0) path.push_back(f.Link);
    visit(f.Index, path.size() + 1, path);
    const TSeg& s = segs[f.Index];
    // The back child is pushed first so that the front subtree is popped and walked first. Zero
    // means no child, as record 0 is the root.
    if (s.BackChild > 0) stack.push_back({s.BackChild, path.size(), {f.Index, -1}});
    if (s.FrontChild > 0) stack.push_back({s.FrontChild, path.size(), {f.Index, 1}});
  }
}

// Counts the records that carry on another one: they start where it ends, run the same way on the
// same line, look the same and continue its texture. A piece that a bend took off the line is not
// counted, since Cross must be exactly zero.
int CountSplitPieces(const std::vector<TSeg>& segs) {
  std::multimap<std::pair<int32_t, int32_t>, size_t> byEnd;
  for (size_t i = 0; i < segs.size(); ++i) byEnd.insert({{segs[i].X2, segs[i].Y2}, i});
  int pieces = 0;
  for (const TSeg& r : segs) {
    const auto [lo, hi] = byEnd.equal_range({r.X1, r.Y1});
    for (auto it = lo; it != hi; ++it) {
      const TSeg& p = segs[it->second];
      // The dot product must be positive as well, which rules out a wall doubling back over the
      // same line.
      bool same = Cross(Start(p), End(p), End(r)) == 0 && Cross(Start(p), End(p), Start(r)) == 0 &&
                  (int64_t{p.X2} - p.X1) * (int64_t{r.X2} - r.X1) + (int64_t{p.Y2} - p.Y1) * (int64_t{r.Y2} - r.Y1) > 0;
      for (int f = 4; same && f <= 14; ++f) same = f == 13 || *SegField(p, f) == *SegField(r, f);
      // A piece after one with TexX 10 and Length 100 should have TexX 110; 109 and 111 pass too,
      // because lengths are rounded.
      const int64_t gap = int64_t{r.TexX} - p.TexX - p.Length;
      if (same && gap >= -1 && gap <= 1) {
        // One matching predecessor is enough, so a record adds at most one however many others end
        // at its start.
        ++pieces;
        break;
      }
    }
  }
  return pieces;
}

}  // namespace

// Depth and mean depth cover only records reached from the root, which has depth 1; Records and
// SplitPieces cover the whole array.
TTreeStats TreeStats(const std::vector<TSeg>& segs) {
  TTreeStats st;
  st.Records = static_cast<int>(segs.size());
  double depthSum = 0;
  WalkTree(segs, [&](int32_t, size_t depth, const auto&) {
    ++st.Reachable;
    st.Depth = std::max(st.Depth, static_cast<int>(depth));
    depthSum += static_cast<double>(depth);
  });
  st.MeanDepth = st.Reachable ? depthSum / st.Reachable : 0;
  if (!segs.empty()) {
    auto count = [&](int32_t root) {
      int n = 0;
      std::vector<int32_t> stack;
      if (root > 0) stack.push_back(root);
      while (!stack.empty()) {
        const TSeg& s = segs[stack.back()];
        stack.pop_back();
        ++n;
        for (int32_t c : {s.FrontChild, s.BackChild})
          if (c > 0) stack.push_back(c);
      }
      return n;
    };
    st.RootFront = count(segs[0].FrontChild);
    st.RootBack = count(segs[0].BackChild);
  }
  // The least depth a binary tree of this many records can have: 7 records give 3, 8 give 4, none
  // gives 0.
  st.BalancedDepth = static_cast<int>(std::ceil(std::log2(st.Reachable + 1.0)));
  st.SplitPieces = CountSplitPieces(segs);
  return st;
}

// Tests both ends of each reached record against the line of every ancestor, not just its parent.
// `total` may be null; otherwise it receives the number of all failing record and ancestor pairs,
// even those past `limit`.
std::vector<std::string> PartitionProblems(const std::vector<TSeg>& segs, size_t limit, size_t* total) {
  std::vector<std::string> out;
  size_t count = 0;
  WalkTree(segs, [&](int32_t index, size_t, const std::vector<std::pair<int32_t, int>>& ancestors) {
    const TSeg& r = segs[index];
    for (const auto& [a, side] : ancestors) {
      const TSeg& line = segs[a];
      // Multiplying by `side` makes a non-negative value right for both subtrees: -5 in a back
      // subtree becomes 5. An end on the line itself gives 0 and passes on either side.
      const int64_t s1 = FrontSide(Start(line), End(line), Start(r)) * side;
      const int64_t s2 = FrontSide(Start(line), End(line), End(r)) * side;
      if (s1 >= 0 && s2 >= 0) continue;
      ++count;
      if (out.size() < limit)
        out.push_back("record " + std::to_string(index) + " lies in the " + (side > 0 ? "front" : "back") +
                      " subtree of record " + std::to_string(a) + " but reaches onto its " +
                      (side > 0 ? "back" : "front") + " side");
    }
  });
  if (total) *total = count;
  return out;
}

// Finds links out of range, records with two parents, and cycles. An empty result is what makes
// WalkTree usable on these records.
std::vector<std::string> LinkProblems(const std::vector<TSeg>& segs) {
  std::vector<std::string> out;
  const auto count = static_cast<int32_t>(segs.size());
  std::vector<int32_t> parent(segs.size(), -1);
  for (int32_t i = 0; i < count; ++i)
    for (int f : kChildFields) {
      const int32_t child = *SegField(segs[i], f);
      if (child <= 0) continue;
      const std::string where = "record " + std::to_string(i) + ": " + kSegFieldNames[f] + " ";
      if (child >= count) {
        Add(out, where + std::to_string(child) + " is not below SegCount " + std::to_string(count));
      } else if (parent[child] >= 0) {
        Add(out, where + "names record " + std::to_string(child) + ", already a child of record " +
                     std::to_string(parent[child]));
      } else {
        // Only the first parent is kept; a later claim is reported but not stored, which the cycle
        // search below depends on.
        parent[child] = i;
      }
    }
  // With at most one parent each, a chain of parents either ends or runs into a cycle.
  std::vector<uint8_t> state(segs.size(), 0);
  // State 0 is unseen, 1 is on the chain being climbed, 2 is finished. If records 1 and 2 name
  // each other, the climb from 1 comes back to a 1 and reports the cycle; both then become 2, so
  // starting at 2 reports nothing more.
  for (int32_t start = 0; start < count; ++start) {
    int32_t r = start;
    while (r >= 0 && state[r] == 0) state[r] = 1, r = parent[r];
    if (r >= 0 && state[r] == 1) Add(out, "record " + std::to_string(r) + " is its own descendant (a cycle)");
    for (r = start; r >= 0 && state[r] == 1; r = parent[r]) state[r] = 2;
  }
  if (count > 0 && parent[0] >= 0) Add(out, "record 0, the root, is named as a child of record " + std::to_string(parent[0]));
  return out;
}

namespace {

// Reads the fields in the order of the file and keeps going after a bad slot or length, so that
// one audit can list several problems. Other errors are thrown on to the caller.
void ReadLevel(const std::string& path, TAudit& a) {
  TLevelReader in;
  in.Open(path);
  const int32_t segCount = in.ReadNumber();
  a.Level.PlayerX = in.ReadNumber();
  a.Level.PlayerY = in.ReadNumber();
  a.Level.EyeZ = in.ReadNumber();
  a.Level.Heading = in.ReadNumber() & 0xFF;
  in.SkipLine();
  in.Test();
  // The count is checked before it sizes the array.
  CheckSegCount(path, segCount);
  a.Level.Segs.resize(static_cast<size_t>(segCount));
  for (int32_t i = 0; i < segCount; ++i) {
    TSeg& s = a.Level.Segs[i];
    for (int f = 0; f < kSegFileFieldCount; ++f) *SegField(s, f) = in.ReadNumber();
    in.SkipLine();
    try {
      in.Test();
    } catch (const EInOutError& e) {
      // Thrown again with the same code, but with the record's index added to the message.
      throw EInOutError(e.Code(), path + ", record " + std::to_string(i));
    }
    for (int f : kSlotFields) {
      const int32_t v = *SegField(s, f);
      if (v < 0 || v > 9)
        Add(a.Problems, "record " + std::to_string(i) + ": " + kSegFieldNames[f] + " is " + std::to_string(v) + ", not a slot 0..9");
    }
    // Only the first refusal is kept; later records still add to Problems.
    if (a.LoaderRefusal.empty()) {
      try {
        CheckTextureSlots(path, i, s);
      } catch (const EStartupError& e) {
        a.LoaderRefusal = e.what();
      }
    }
    // Written as a negated comparison so that a NaN would count as not fitting too. Such a
    // record's Length is left unset.
    if (!(RoundedSegmentLength(s) <= 2147483647.0L)) {
      Add(a.Problems, "record " + std::to_string(i) + ": its length does not fit a 32-bit integer");
      if (a.LoaderRefusal.empty()) a.LoaderRefusal = EInvalidOp(path, i).what();
    } else {
      s.Length = LoaderLength(s);
    }
  }
  in.Close();
  a.Read = true;
}

// Measures the box around all records, reached or not, in 64 bits so that the differences
// themselves cannot wrap. A span of exactly kWrapSpan still fits.
void NoteSpan(TAudit& a) {
  if (a.Level.Segs.empty()) return;
  int64_t lo[2] = {INT64_MAX, INT64_MAX}, hi[2] = {INT64_MIN, INT64_MIN};
  for (const TSeg& s : a.Level.Segs)
    for (TPoint p : {Start(s), End(s)})
      lo[0] = std::min(lo[0], p.X), hi[0] = std::max(hi[0], p.X), lo[1] = std::min(lo[1], p.Y), hi[1] = std::max(hi[1], p.Y);
  if (hi[0] - lo[0] > kWrapSpan || hi[1] - lo[1] > kWrapSpan)
    a.Notes.push_back("the records span more than " + std::to_string(kWrapSpan) +
                      " units: differences of their coordinates wrap at 32 bits and draw wrongly");
}

// Only a carriage return ends a line for the loader: after a line ended by a line feed alone it
// skips everything up to the next carriage return, so records silently read as zeros.
void NoteLineEnds(const std::string& path, TAudit& a) {
  // Binary mode keeps the platform from translating line ends before they are compared.
  std::ifstream in(path, std::ios::binary);
  char previous = 0;
  for (char c; in.get(c); previous = c)
    if (c == '\n' && previous != '\r') {
      a.Notes.push_back("a line ends in a line feed alone, which does not end a line for the loader;"
                        " end every line with CR LF");
      return;
    }
}

}  // namespace

TAudit AuditLevelFile(const std::string& path) {
  TAudit a;
  // Done before reading, so the note is there even when the file is refused early.
  NoteLineEnds(path, a);
  try {
    ReadLevel(path, a);
  } catch (const EStartupError& e) {
    a.LoaderRefusal = e.what();
    a.Problems.insert(a.Problems.begin(), e.what());
    return a;
  }
  const std::vector<std::string> links = LinkProblems(a.Level.Segs);
  a.Problems.insert(a.Problems.end(), links.begin(), links.end());
  // Run only if nothing was refused so far, which keeps the earliest refusal as the one reported.
  if (a.LoaderRefusal.empty()) {
    try {
      CheckTree(path, a.Level.Segs);
    } catch (const EStartupError& e) {
      a.LoaderRefusal = e.what();
    }
  }
  a.TreeOk = links.empty();
  // The partition check and the statistics both walk the tree, so neither may run on broken links.
  if (!a.TreeOk) return a;
  // PartitionFaults gets the full number, though at most kListLimit texts are added.
  for (const std::string& p : PartitionProblems(a.Level.Segs, kListLimit, &a.PartitionFaults)) a.Problems.push_back(p);
  a.Stats = TreeStats(a.Level.Segs);
  // Sound links can still leave records that no parent names: 10 records with 8 reached give a
  // note about 2. That is a note, not a problem.
  if (const int unreached = a.Stats.Records - a.Stats.Reachable; unreached > 0)
    a.Notes.push_back(std::to_string(unreached) + (unreached == 1 ? " record is" : " records are") +
                      " never reached from record 0 and never drawn");
  NoteSpan(a);
  return a;
}
