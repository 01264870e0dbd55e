/*
 * Keeps the pixels in one row-by-row array and draws into it. Lines and text end in Plot, which
 * drops pixels outside the image, while Fill overwrites the array directly. Line cuts its ends in
 * floating point before turning them into integers, which keeps far-off points within integer
 * range and the pixel loop short.
 */
#include "map_image.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Negative sizes become 0. The header declares both sizes before Pixels_, so they are set when its
// length is computed.
TMapImage::TMapImage(int32_t width, int32_t height, TColor fill)
    : Width_(std::max(width, 0)), Height_(std::max(height, 0)),
      Pixels_(static_cast<size_t>(Width_) * static_cast<size_t>(Height_), fill) {}

void TMapImage::Fill(TColor c) { std::fill(Pixels_.begin(), Pixels_.end(), c); }

void TMapImage::Plot(int32_t x, int32_t y, TColor c) {
  if (x >= 0 && y >= 0 && x < Width_ && y < Height_) Pixels_[Index(x, y)] = c;
}

namespace {

// Liang-Barsky: cuts the line to 0..hiX and 0..hiY; false when nothing is left.
bool ClipLine(double& x1, double& y1, double& x2, double& y2, double hiX, double hiY) {
  const double dx = x2 - x1, dy = y2 - y1;
  double t0 = 0, t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  // Edge i keeps the t with t * p[i] <= q[i]. From x1 = -5 to x2 = 15 with hiX = 10, t0 becomes
  // 5/20 and t1 15/20, leaving x from 0 to 10.
  const double q[4] = {x1, hiX - x1, y1, hiY - y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  // The second end is moved first, since both formulas need the original x1 and y1.
  x2 = x1 + t1 * dx;
  y2 = y1 + t1 * dy;
  x1 = x1 + t0 * dx;
  y1 = y1 + t0 * dy;
  return true;
}

// Rows of the 3 x 5 glyphs, three bits each, the leftmost pixel in the high bit.
constexpr uint8_t kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};
constexpr uint8_t kMinus[5] = {0, 0, 7, 0, 0};

}  // namespace

void TMapImage::Line(double x1, double y1, double x2, double y2, TColor c) {
  // Pixel (x, y) covers [x, x + 1) x [y, y + 1).
  if (!ClipLine(x1, y1, x2, y2, Width_ - 1e-6, Height_ - 1e-6)) return;
  int32_t x = static_cast<int32_t>(std::floor(x1)), y = static_cast<int32_t>(std::floor(y1));
  const int32_t ex = static_cast<int32_t>(std::floor(x2)), ey = static_cast<int32_t>(std::floor(y2));
  const int32_t dx = std::abs(ex - x), dy = -std::abs(ey - y);
  const int32_t sx = x < ex ? 1 : -1, sy = y < ey ? 1 : -1;
  // dy is negative, so err weighs both axes in one number. From (0, 0) to (4, 2) it starts at 2
  // and passes (1, 1), (2, 1) and (3, 2).
  int32_t err = dx + dy;
  while (true) {
    Plot(x, y, c);
    if (x == ex && y == ey) break;
    const int32_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

int32_t TMapImage::TextWidth(std::string_view text, int32_t size) {
  return text.empty() ? 0 : static_cast<int32_t>(text.size()) * 4 * size - size;
}

void TMapImage::Text(int32_t x, int32_t y, std::string_view text, int32_t size, TColor c) {
  for (const char ch : text) {
    // Other characters draw nothing but still advance a full cell.
    const uint8_t* glyph = ch == '-' ? kMinus : (ch >= '0' && ch <= '9') ? kDigits[ch - '0'] : nullptr;
    for (int32_t row = 0; glyph && row < 5; ++row)
      for (int32_t col = 0; col < 3; ++col)
        if (glyph[row] & (4 >> col))
          for (int32_t i = 0; i < size * size; ++i) Plot(x + col * size + i % size, y + row * size + i / size, c);
    x += 4 * size;
  }
}
