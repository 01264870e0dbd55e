#include "bmp_writer.h"

#include <stdexcept>
#include <string>

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

std::vector<uint8_t> EncodeBmp8(int width, int height, const std::vector<uint8_t>& rows,
                                const TPalette& palette) {
  const uint32_t pixelBytes = static_cast<uint32_t>(width) * static_cast<uint32_t>(height);
  if (width % 4 != 0 || rows.size() != pixelBytes)
    throw std::invalid_argument("BMP of " + std::to_string(width) + " x " + std::to_string(height) +
                                " given " + std::to_string(rows.size()) + " pixel bytes");
  std::vector<uint8_t> out;
  out.reserve(kBmpPixelOffset + pixelBytes);
  // File header.
  out.push_back('B');
  out.push_back('M');
  Put32(out, kBmpPixelOffset + pixelBytes);
  Put32(out, 0);
  Put32(out, kBmpPixelOffset);
  // Information header: positive height, so rows are stored bottom row first.
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(width));
  Put32(out, static_cast<uint32_t>(height));
  Put16(out, 1);  // planes
  Put16(out, 8);  // bits per pixel
  Put32(out, 0);  // no compression
  Put32(out, pixelBytes);
  Put32(out, 2835);  // 72 dots per inch, both ways
  Put32(out, 2835);
  Put32(out, 256);  // colours used
  Put32(out, 0);    // all colours important
  // Colour table: blue, green, red, 0, with the 6-bit palette scaled to 8 bits.
  for (int c = 0; c < 256; ++c) {
    out.push_back(static_cast<uint8_t>(palette[3 * c + 2] * 4));
    out.push_back(static_cast<uint8_t>(palette[3 * c + 1] * 4));
    out.push_back(static_cast<uint8_t>(palette[3 * c] * 4));
    out.push_back(0);
  }
  out.insert(out.end(), rows.begin(), rows.end());
  return out;
}
