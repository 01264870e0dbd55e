// Which records a frame has shown, for the automap.
#include "renderer.h"

// Runs before the piece is filled: an open column among the centred columns [FromX, ToX) is
// one the piece will draw into.
void TRenderStages::MarkSeen(int32_t Index, int32_t FromX, int32_t ToX) {
  for (int32_t col = FromX + 320; col < ToX + 320; ++col) {
    if (ClipTop[col] < ClipBottom[col]) {
      SeenFlags[Index] = 1;
      return;
    }
  }
}
