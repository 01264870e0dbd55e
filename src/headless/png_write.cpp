/*
 * Turns pictures into PNG files by two routes. Indexed pictures are put together chunk by chunk in
 * EncodePng, with libdeflate supplying the compression and the CRCs, while RGB pictures go through
 * libpng in WriteRows. Either way the whole file is built in a string first and only then handed
 * to WriteFileAtomically, so a failed encoding never reaches the destination.
 */
#include "png_write.h"

#include <libdeflate.h>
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

// With a null flush callback libpng would fall back on its own, which treats the I/O pointer as a
// FILE*; here that pointer is a std::string.
void NoFlush(png_structp) {}

// Writes 8-bit rows of the given colour type through libpng. The
// file is encoded in memory and then written whole by the atomic writer (which raises
// EInOutError naming the file).
void WriteRows(const std::string& file, int32_t width, int32_t height, int colorType, std::vector<png_bytep>& rows) {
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
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  WriteFileAtomically(file, bytes);
}

}  // namespace

namespace {

// PNG integers go most significant byte first: 320 is appended as 00 00 01 40.
void AppendU32(std::string& out, uint32_t v) {
  const char bytes[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                         static_cast<char>(v)};
  out.append(bytes, 4);
}

// A chunk: its length, its type, the data and the CRC of type and data.
void AppendChunk(std::string& out, const char* type, const void* data, size_t size) {
  AppendU32(out, static_cast<uint32_t>(size));
  // Kept as an offset, not a pointer, because the appends below may move the string's storage.
  const size_t typeAt = out.size();
  out.append(type, 4);
  out.append(static_cast<const char*>(data), size);
  AppendU32(out, static_cast<uint32_t>(libdeflate_crc32(0, out.data() + typeAt, size + 4)));
}

// One compressor per thread and level, made when first needed: making one costs more than
// compressing a frame.
libdeflate_compressor* Compressor(int level) {
  struct TCompressors {
    libdeflate_compressor* ByLevel[kMaxPngLevel + 1] = {};
    ~TCompressors() {
      for (libdeflate_compressor* c : ByLevel) libdeflate_free_compressor(c);
    }
  };
  thread_local TCompressors compressors;
  // A reference to the slot, so a new compressor stays for the thread's next call; a failed
  // allocation leaves it null and is tried again next time. `level` indexes the array unchecked,
  // so callers must check its range first, as EncodePng does.
  libdeflate_compressor*& c = compressors.ByLevel[level];
  if (!c) c = libdeflate_alloc_compressor(level);
  return c;
}

}  // namespace

std::string EncodePng(const TDIB256& dib, int level) {
  if (!dib.Bits()) throw std::runtime_error("the picture is empty");
  if (level < kMinPngLevel || level > kMaxPngLevel) throw std::invalid_argument("PNG level out of range");
  const auto width = static_cast<uint32_t>(dib.Width()), height = static_cast<uint32_t>(dib.Height());
  // Each row after its filter type, 0: none.
  std::string rows;
  // One byte more than the width for each row's filter type: a 4 by 2 picture takes (4 + 1) * 2 =
  // 10 bytes.
  rows.reserve((size_t{width} + 1) * height);
  for (uint32_t y = 0; y < height; ++y) {
    rows += '\0';
    rows.append(reinterpret_cast<const char*>(dib.Row(static_cast<int32_t>(y))), width);
  }
  libdeflate_compressor* compressor = Compressor(level);
  if (!compressor) throw std::runtime_error("out of memory");
  std::string idat(libdeflate_zlib_compress_bound(compressor, rows.size()), '\0');
  // The buffer starts at the worst-case size and is cut to what was written. libdeflate returns 0
  // when it fails, which leaves the string empty for the check below.
  idat.resize(libdeflate_zlib_compress(compressor, rows.data(), rows.size(), idat.data(), idat.size()));
  if (idat.empty()) throw std::runtime_error("the compressor failed");

  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  AppendU32(header, width);
  AppendU32(header, height);
  // The explicit length matters: without it the string would end at the first zero byte and IHDR
  // would be short of its 13 bytes.
  header += std::string("\x08\x03\x00\x00\x00", 5);  // 8 bits, indexed, deflate, filter method 0, no interlace
  AppendChunk(png, "IHDR", header.data(), header.size());
  uint8_t palette[256 * 3];
  for (size_t i = 0; i < 256; ++i) {
    const TPaletteEntry& e = dib.LogicalPalette().palPalEntry[i];
    palette[3 * i] = e.peRed;
    palette[3 * i + 1] = e.peGreen;
    palette[3 * i + 2] = e.peBlue;
  }
  AppendChunk(png, "PLTE", palette, sizeof palette);
  AppendChunk(png, "IDAT", idat.data(), idat.size());
  AppendChunk(png, "IEND", nullptr, 0);
  return png;
}

void WritePng(const std::string& file, const TDIB256& dib, int level, TDurability durability) {
  std::string bytes;
  try {
    bytes = EncodePng(dib, level);
  } catch (const std::exception& e) {
    Fail(file, e.what());
  }
  // Outside the try block, so the writer's own exceptions reach the caller unchanged instead of
  // being wrapped by Fail.
  WriteFileAtomically(file, bytes, durability);
}

void WriteRgbPng(const std::string& file, int32_t width, int32_t height, const uint8_t* rgb) {
  if (width <= 0 || height <= 0) Fail(file, "the picture is empty");
  // The row pointers lead straight into the caller's buffer, which must hold width * height * 3
  // bytes; at width 2, row 1 starts at byte 6. The cast only satisfies libpng's non-const
  // parameter type.
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y)
    rows[static_cast<size_t>(y)] = const_cast<png_bytep>(rgb + static_cast<size_t>(y) * static_cast<size_t>(width) * 3);
  WriteRows(file, width, height, PNG_COLOR_TYPE_RGB, rows);
}
