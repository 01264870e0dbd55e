// Front-to-back walk of the segment tree.
#include "renderer.h"
#include "side_test.h"

using namespace render;

// The walk keeps its own stack instead of recursing, so that a degenerate tree (a chain of a
// million records) cannot overflow the machine stack. A node's far subtree is the last thing
// it does, so the node leaves the stack before its far child enters; only nodes waiting for
// their near subtree stay on it. The order of visits and the early stops are those of the
// recursive walk: a node is skipped once every column is closed, and a node whose near subtree
// closed the last column returns without drawing.
void TRenderer::WalkNode(int32_t Index) {
  const size_t base = WalkStack.size();
  WalkStack.push_back({Index, false, false, false});
  while (WalkStack.size() > base) {
    TWalkFrame& f = WalkStack.back();
    const TSeg& s = World.Segs[static_cast<size_t>(f.Index)];
    if (!f.Entered) {
      if (OpenColumns == 0) {
        WalkStack.pop_back();
        continue;
      }
      f.Entered = true;
      ++Stats.NodesEntered;
      f.Front = SideProducts(s, World.PlayerX, World.PlayerY).Front();
      f.NearWalked = (f.Front ? s.FrontChild : s.BackChild) > 0;
      if (f.NearWalked) {
        WalkStack.push_back({f.Front ? s.FrontChild : s.BackChild, false, false, false});
        continue;
      }
    }
    const bool front = f.Front, nearWalked = f.NearWalked;
    const int32_t index = f.Index;
    WalkStack.pop_back();
    if (nearWalked && OpenColumns == 0) continue;
    if (front)
      DrawSegFront(index);
    else
      DrawSegBack(index);
    const int32_t far = front ? s.BackChild : s.FrontChild;
    if (far > 0) WalkStack.push_back({far, false, false, false});
  }
}
