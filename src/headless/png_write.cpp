#include "png_write.h"

#include <png.h>

#include <stdexcept>
#include <vector>

#include "atomic_file.h"

namespace {

[[noreturn]] void Fail(const std::string& file, const std::string& what) {
  throw std::runtime_error(file + ": cannot write the PNG file: " + what);
}

void AppendToString(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void NoFlush(png_structp) {}

// Writes 8-bit rows of the given colour type; the palette only for PNG_COLOR_TYPE_PALETTE. The
// file is encoded in memory and then written whole by the atomic writer (which raises
// EInOutError naming the file).
void WriteRows(const std::string& file, int32_t width, int32_t height, int colorType, std::vector<png_bytep>& rows,
               const png_color* palette) {
  std::string bytes;

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) Fail(file, "out of memory");
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    Fail(file, "out of memory");
  }
  // The rows are gathered before libpng's error jump can be taken, so nothing needs unwinding.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    Fail(file, "libpng error");
  }
  png_set_write_fn(png, &bytes, AppendToString, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colorType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (palette) png_set_PLTE(png, info, palette, 256);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  WriteFileAtomically(file, bytes);
}

}  // namespace

void WritePng(const std::string& file, const TDIB256& dib) {
  if (!dib.Bits()) Fail(file, "the picture is empty");
  const int32_t width = dib.Width(), height = dib.Height();
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y)
    rows[static_cast<size_t>(y)] = const_cast<png_bytep>(dib.Row(y));
  png_color palette[256];
  for (int i = 0; i < 256; ++i) {
    const TPaletteEntry& e = dib.LogicalPalette().palPalEntry[static_cast<size_t>(i)];
    palette[i] = {e.peRed, e.peGreen, e.peBlue};
  }
  WriteRows(file, width, height, PNG_COLOR_TYPE_PALETTE, rows, palette);
}

void WriteRgbPng(const std::string& file, int32_t width, int32_t height, const uint8_t* rgb) {
  if (width <= 0 || height <= 0) Fail(file, "the picture is empty");
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y)
    rows[static_cast<size_t>(y)] = const_cast<png_bytep>(rgb + static_cast<size_t>(y) * static_cast<size_t>(width) * 3);
  WriteRows(file, width, height, PNG_COLOR_TYPE_RGB, rows, nullptr);
}
