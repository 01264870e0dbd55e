#include "frame_pair.h"

#include <cstring>
#include <functional>
#include <numeric>

#include "renderer.h"

std::string TView::Text() const {
  return std::to_string(X) + "," + std::to_string(Y) + "," + std::to_string(EyeZ) + "," + std::to_string(Heading) + "," +
         std::to_string(Shift);
}

void TView::ApplyTo(TWorld& world) const {
  world.PlayerX = X, world.PlayerY = Y, world.EyeZ = EyeZ;
  world.Heading = Heading, world.HorizonShift = Shift;
}

TFramePair::TFramePair() {
  for (TDIB256* dib : {&zeros_, &ones_}) {
    dib->SetWidth(kScreenWidth);
    dib->SetHeight(kScreenHeight);
  }
}

int TFramePair::Unwritten(TWorld& world, const TView& v) {
  v.ApplyTo(world);
  std::memset(zeros_.Bits(), 0, static_cast<size_t>(zeros_.BufferSize()));
  std::memset(ones_.Bits(), 255, static_cast<size_t>(ones_.BufferSize()));
  TRenderer(world, zeros_).RenderView();
  TRenderer(world, ones_).RenderView();
  return std::inner_product(zeros_.Bits(), zeros_.Bits() + zeros_.BufferSize(), ones_.Bits(), 0, std::plus<>(),
                            std::not_equal_to<>());
}

uint8_t TFramePair::Pixel(int32_t x, int32_t y) const {
  return zeros_.Bits()[static_cast<size_t>(zeros_.MaxY() - y) * static_cast<size_t>(zeros_.RowBytes()) + static_cast<size_t>(x)];
}
