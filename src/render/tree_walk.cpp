// The tree walk: the segment tree front to back.
#include "renderer.h"
#include "side_test.h"

using namespace render;

namespace {
int32_t NearChild(const TSeg& s, bool front) { return front ? s.FrontChild : s.BackChild; }
int32_t FarChild(const TSeg& s, bool front) { return front ? s.BackChild : s.FrontChild; }
}  // namespace

// Entering a record is a chain of waits: its children are known only once its own record
// has arrived, and a child's box and record are read as soon as the child is tested and
// entered, for the near child right after this record's side test. So on entering a record
// the walk asks for the records (the first and the last line each spans) and the boxes of its
// grandchildren: by the time one of them is tested, a level of the tree has passed. Record 0
// stands in for a missing grandchild, so that no branch asks which exist.
void TRenderStages::PrefetchGrandchildren(int32_t Index) const {
  const int32_t* grandchildren = Bounds->Grandchildren(Index);
  for (int k = 0; k < 4; ++k) {
    const char* record = reinterpret_cast<const char*>(&Scene.Level.Segs[static_cast<size_t>(grandchildren[k])]);
    __builtin_prefetch(record);
    __builtin_prefetch(record + sizeof(TSeg) - 1);
    __builtin_prefetch(&Bounds->Box(grandchildren[k]));
  }
}

// For each node: decide the viewer's side, walk the near side, draw the node's segment as
// seen from that side, walk the far side. Once every column is closed nothing more is
// entered, and a node whose near side closed the last column returns without drawing. A
// subtree that could draw nothing (SubtreeHidden) is not entered either: its segments would
// be rejected by their set-ups or would meet only closed columns, which their fillers pass
// over without drawing, clipping or counting, and where (with things) their pieces could hide
// no sprite that is not hidden there already.
//
// The walk keeps its own stack instead of recursing, so that a degenerate tree (a chain of a
// million records) cannot overflow the machine stack. The far side is the last thing a node
// does, so the node leaves the stack before its far child enters; only nodes waiting for
// their near side stay on it.
void TRenderStages::WalkTree(int32_t Index) {
  const size_t base = TreeWalkStack.size();
  TreeWalkStack.push_back({Index, false, false, false});
  while (TreeWalkStack.size() > base) {
    TTreeWalkFrame& f = TreeWalkStack.back();
    const TSeg& s = Scene.Level.Segs[static_cast<size_t>(f.Index)];
    if (!f.SideDecided) {
      if (OpenColumns == 0) {
        TreeWalkStack.pop_back();
        continue;
      }
      if (SkipHiddenSubtrees && SubtreeHidden(f.Index)) {
        ++Stats.SubtreesSkipped;
        TreeWalkStack.pop_back();
        continue;
      }
      ++Stats.NodesEntered;
      if (Bounds->Valid()) PrefetchGrandchildren(f.Index);
      f.SideDecided = true;
      f.Front = SideProducts(s, Viewer.X, Viewer.Y).Front();
      const int32_t nearChild = NearChild(s, f.Front);
      f.NearWalked = nearChild > 0;
      if (f.NearWalked) {
        TreeWalkStack.push_back({nearChild, false, false, false});
        continue;
      }
    }
    // The near side is done.
    const TTreeWalkFrame done = f;
    TreeWalkStack.pop_back();
    if (done.NearWalked && OpenColumns == 0) continue;
    if (done.Front)
      DrawSegFront(done.Index);
    else
      DrawSegBack(done.Index);
    const int32_t farChild = FarChild(s, done.Front);
    if (farChild > 0) TreeWalkStack.push_back({farChild, false, false, false});
  }
}
