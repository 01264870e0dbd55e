/*
 * Keeps the pixel buffer, bitmap header and colour tables of an 8-bit picture in step. The size
 * setters check a value, store it in the field and the header, and let ReallocBits derive the row
 * length and a zeroed buffer, a step put off while loading. SetColor changes the logical palette
 * but Draw selects the copy in PaletteHandle_, so ApplyPalette has to run in between for a new
 * colour to show.
 */
#include "dib256.h"

#include <stdexcept>
#include <string>

TDIB256::TDIB256() {
  for (int i = 0; i < 256; ++i) {
    const auto v = static_cast<uint8_t>(i);
    LogicalPalette_.palPalEntry[i] = {v, v, v, 0};
  }
  PaletteHandle_.Entries = LogicalPalette_.palPalEntry;
  DIBInfo_.bmiHeader.biWidth = Width_;
  DIBInfo_.bmiHeader.biHeight = Height_;
  for (int i = 0; i < 256; ++i) DIBInfo_.bmiColors[i] = static_cast<uint16_t>(i);
  ReallocBits();
}

void TDIB256::CheckSize(const char* what, int32_t value, int32_t limit) {
  if (value < 0 || value > limit)
    throw std::invalid_argument(std::string("frame buffer ") + what + " " + std::to_string(value) +
                                " is outside 0.." + std::to_string(limit));
}

void TDIB256::SetWidth(int32_t value) {
  // RowBytes is rounded up within 16 bits, so wider pictures would wrap it.
  CheckSize("width", value, 65532);
  // Setting the same width again keeps the pixels; a new one discards them.
  if (value == Width_) return;
  Width_ = value;
  DIBInfo_.bmiHeader.biWidth = value;
  if (!Loading_) ReallocBits();
}

void TDIB256::SetHeight(int32_t value) {
  CheckSize("height", value, INT32_MAX);
  if (value == Height_) return;
  Height_ = value;
  MaxY_ = value - 1;
  DIBInfo_.bmiHeader.biHeight = value;
  if (!Loading_) ReallocBits();
}

void TDIB256::Loaded() {
  Loading_ = false;
  ReallocBits();
}

// An empty picture has no buffer, and its size says so: code that walks BufferSize() bytes
// from Bits() must find none.
void TDIB256::ReallocBits() {
  Bits_.reset();
  BufferSize_ = 0;
  // Rounds up to a multiple of four: 321 gives 324. 65532 stays as it is, but 65533 would give 0,
  // hence the limit in SetWidth.
  RowBytes_ = (Width_ + 3) & 0xFFFC;
  if (Width_ == 0 || Height_ == 0) return;
  // Multiplied in 64 bits, because SetHeight admits heights whose product with the row length
  // overflows 32.
  const int64_t size = int64_t{Height_} * RowBytes_;
  if (size > INT32_MAX) throw std::bad_alloc();  // BufferSize is a 32-bit count
  BufferSize_ = static_cast<int32_t>(size);
  Bits_.reset(new uint8_t[static_cast<size_t>(BufferSize_)]());
}

void TDIB256::SetColor(int32_t index, uint32_t color) {
  if (index < 0 || index > 255)
    throw std::out_of_range("colour index " + std::to_string(index) + " is outside 0..255");
  // Red is the lowest byte: 0x00FF8000 gives red 0, green 0x80 and blue 0xFF.
  LogicalPalette_.palPalEntry[index] = {static_cast<uint8_t>(color), static_cast<uint8_t>(color >> 8),
                                        static_cast<uint8_t>(color >> 16), PC_NOCOLLAPSE};
}

void TDIB256::ApplyPalette() { PaletteHandle_.Entries = LogicalPalette_.palPalEntry; }

void TDIB256::Draw(TDeviceContext& dc, int32_t x, int32_t y) const {
  dc.SelectPalette(&PaletteHandle_);
  dc.RealizePalette();
  dc.SetDIBitsToDevice(x, y, Width_, Height_, Bits_.get(), RowBytes_, DIBInfo_);
}

void SetSixBitColors(TDIB256& dib, const uint8_t* palette) {
  for (int i = 0; i < 256; ++i) {
    // 63 becomes 252, the brightest result; 64 would wrap to 0. The loop reads 768 bytes from
    // palette.
    const uint32_t red = (palette[3 * i] * 4u) & 0xFFu;
    const uint32_t green = (palette[3 * i + 1] * 4u) & 0xFFu;
    const uint32_t blue = (palette[3 * i + 2] * 4u) & 0xFFu;
    dib.SetColor(i, red | green << 8 | blue << 16);
  }
}
