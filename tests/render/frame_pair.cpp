/*
 * Draws the same view over two different backgrounds, so a pixel that kept its background shows up
 * as a difference whatever colours the view uses.
 */
#include "frame_pair.h"

#include <cstring>
#include <functional>
#include <numeric>

#include "renderer.h"

TFramePair::TFramePair() {
  for (TDIB256* dib : {&zeros_, &ones_}) {
    dib->SetWidth(kScreenWidth);
    dib->SetHeight(kScreenHeight);
  }
}

int TFramePair::Unwritten(const TScene& scene, const TViewer& viewer) {
  std::memset(zeros_.Bits(), 0, static_cast<size_t>(zeros_.BufferSize()));
  std::memset(ones_.Bits(), 255, static_cast<size_t>(ones_.BufferSize()));
  TRenderer(scene, zeros_).RenderView(viewer);
  TRenderer(scene, ones_).RenderView(viewer);
  // Sums 1 for each byte position where the buffers differ and 0 where they agree.
  return std::inner_product(zeros_.Bits(), zeros_.Bits() + zeros_.BufferSize(), ones_.Bits(), 0, std::plus<>(),
                            std::not_equal_to<>());
}

uint8_t TFramePair::Pixel(int32_t x, int32_t y) const {
  // Rows are stored bottom up, so y counts back from MaxY; x and y are not range-checked.
  return zeros_.Bits()[static_cast<size_t>(zeros_.MaxY() - y) * static_cast<size_t>(zeros_.RowBytes()) + static_cast<size_t>(x)];
}
