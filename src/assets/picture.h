#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// A picture as it is meant to look: x to the right, y downwards from the top row, one
// palette index per pixel. How its pixels are laid out in a file is decided elsewhere.
struct TPicture {
  int Width;
  int Height;
  std::vector<uint8_t> Pixels;  // row by row from the top

  TPicture(int width, int height, uint8_t fill)
      : Width(width), Height(height), Pixels(static_cast<size_t>(width) * height, fill) {}

  uint8_t& At(int x, int y) { return Pixels[static_cast<size_t>(y) * Width + x]; }
  uint8_t At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
};

// A picture whose every pixel is colourAt(x, y).
template <class F>
TPicture PaintPicture(int width, int height, F colourAt) {
  TPicture p(width, height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p.At(x, y) = colourAt(x, y);
  return p;
}
