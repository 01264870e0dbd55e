/*
 * Encodes a palettised picture as a PNG in memory, then hands the finished bytes to the atomic
 * writer, so a failed encoding never reaches the file. libpng delivers its output through
 * AppendToString and reports errors by jumping back into EncodePng, which turns them into
 * exceptions. WritePng adds the file name to those.
 */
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

// Passing null instead would make libpng install its own flush, which treats the string pointer as
// a stdio stream.
void NoFlush(png_structp) {}

}  // namespace

std::string EncodePng(const TDIB256& dib) {
  if (!dib.Bits()) throw std::runtime_error("the picture is empty");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) throw std::runtime_error("out of memory");
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw std::runtime_error("out of memory");
  }
  // Rows are gathered before libpng's error jump can be taken, so nothing needs unwinding.
  const int32_t width = dib.Width(), height = dib.Height();
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  // PNG wants the top row first but the buffer holds it last, so image row 0 points MaxY rows in.
  // The pixels are not copied.
  for (int32_t y = 0; y < height; ++y)
    rows[static_cast<size_t>(y)] =
        const_cast<png_bytep>(dib.Bits() + static_cast<size_t>(dib.MaxY() - y) * static_cast<size_t>(dib.RowBytes()));
  png_color palette[256];
  for (int i = 0; i < 256; ++i) {
    const TPaletteEntry& e = dib.LogicalPalette().palPalEntry[static_cast<size_t>(i)];
    palette[i] = {e.peRed, e.peGreen, e.peBlue};
  }
  std::string bytes;

  // Returns 0 when set up and nonzero when a libpng call below fails; the structs must be freed
  // before throwing.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng error");
  }
  png_set_write_fn(png, &bytes, AppendToString, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, 256);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

void WritePng(const std::string& file, const TDIB256& dib) {
  std::string bytes;
  // Only the encoding is inside the try, so a failed write keeps its own exception type.
  try {
    bytes = EncodePng(dib);
  } catch (const std::runtime_error& e) {
    Fail(file, e.what());
  }
  WriteFileAtomically(file, bytes);
}
