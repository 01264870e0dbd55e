#pragma once
// A plain 32-bit picture (0xAARRGGBB per pixel, top row first) and the few primitives the map
// is drawn with. Everything is clipped to the picture.
#include <cstdint>
#include <string_view>
#include <vector>

using TColor = uint32_t;

inline constexpr TColor Rgb(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
  return static_cast<TColor>(a) << 24 | static_cast<TColor>(r) << 16 | static_cast<TColor>(g) << 8 | b;
}

class TMapImage {
 public:
  TMapImage(int32_t width, int32_t height, TColor fill = Rgb(0, 0, 0));

  int32_t Width() const { return Width_; }
  int32_t Height() const { return Height_; }
  const TColor* Pixels() const { return Pixels_.data(); }
  TColor Pixel(int32_t x, int32_t y) const { return Pixels_[Index(x, y)]; }

  void Fill(TColor c);
  void Plot(int32_t x, int32_t y, TColor c);
  // A one-pixel line between two points given in pixels; any part outside is cut off first,
  // so far-away points cost nothing.
  void Line(double x1, double y1, double x2, double y2, TColor c);
  // Digits, '-' and blanks in a 3 x 5 pixel font scaled by `size`, top-left at (x, y).
  void Text(int32_t x, int32_t y, std::string_view text, int32_t size, TColor c);
  // The width Text needs for `text`.
  static int32_t TextWidth(std::string_view text, int32_t size);

 private:
  size_t Index(int32_t x, int32_t y) const {
    return static_cast<size_t>(y) * static_cast<size_t>(Width_) + static_cast<size_t>(x);
  }
  int32_t Width_, Height_;
  std::vector<TColor> Pixels_;
};
