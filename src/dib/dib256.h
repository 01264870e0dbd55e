#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

// An 8-bit palettised picture in memory with its own 256-colour table.
// Rows are stored bottom-up: picture row Y (counted from the top) is stored row MaxY - Y.

struct TPaletteEntry {
  uint8_t peRed, peGreen, peBlue, peFlags;
};

inline constexpr uint8_t PC_NOCOLLAPSE = 4;

struct TLogPalette {
  uint16_t palVersion = 0x300;
  uint16_t palNumEntries = 256;
  std::array<TPaletteEntry, 256> palPalEntry{};
};

struct TBitmapInfoHeader {
  uint32_t biSize = 40;
  int32_t biWidth = 0;
  int32_t biHeight = 0;  // positive: bottom-up rows
  uint16_t biPlanes = 1;
  uint16_t biBitCount = 8;
  uint32_t biCompression = 0;
  uint32_t biSizeImage = 0;
  int32_t biXPelsPerMeter = 0;
  int32_t biYPelsPerMeter = 0;
  uint32_t biClrUsed = 256;
  uint32_t biClrImportant = 0;
};

// Header plus a colour table of palette indices: pixel value i shows palette entry bmiColors[i].
struct TDIBInfo {
  TBitmapInfoHeader bmiHeader;
  std::array<uint16_t, 256> bmiColors{};
};

// The colours that drawing uses: what ApplyPalette last copied from the logical palette.
struct TPaletteObject {
  std::array<TPaletteEntry, 256> Entries{};
};

// Where a picture is drawn. The window system implements it.
class TDeviceContext {
 public:
  virtual ~TDeviceContext() = default;
  virtual void SelectPalette(const TPaletteObject* palette) = 0;
  virtual void RealizePalette() = 0;
  // Shows Width x Height pixels of bottom-up rows (rowBytes apart) with the top-left corner
  // at (x, y); each pixel value is looked up in info.bmiColors and then in the selected palette.
  virtual void SetDIBitsToDevice(int32_t x, int32_t y, int32_t width, int32_t height,
                                 const uint8_t* bits, int32_t rowBytes, const TDIBInfo& info) = 0;
};

class TDIB256 {
 public:
  // A 320 x 200 picture, all pixels 0. There is no system palette to copy, so the colour
  // table starts as a grey ramp: entry i is (i, i, i) with flags 0.
  TDIB256();
  TDIB256(const TDIB256&) = delete;
  TDIB256& operator=(const TDIB256&) = delete;

  int32_t Width() const { return Width_; }
  int32_t Height() const { return Height_; }
  int32_t MaxY() const { return MaxY_; }
  int32_t RowBytes() const { return RowBytes_; }
  int32_t BufferSize() const { return BufferSize_; }
  uint8_t* Bits() { return Bits_.get(); }
  const uint8_t* Bits() const { return Bits_.get(); }
  const TLogPalette& LogicalPalette() const { return LogicalPalette_; }
  const TPaletteObject& PaletteHandle() const { return PaletteHandle_; }
  const TDIBInfo& DIBInfo() const { return DIBInfo_; }

  // First byte of picture row y (counted from the top): rows are stored bottom-up. Only for
  // 0 <= y < Height with a buffer present.
  uint8_t* Row(int32_t y) { return Bits_.get() + static_cast<ptrdiff_t>(MaxY_ - y) * RowBytes_; }
  const uint8_t* Row(int32_t y) const { return Bits_.get() + static_cast<ptrdiff_t>(MaxY_ - y) * RowBytes_; }
  // Address step from a pixel to the one below it.
  ptrdiff_t DownStep() const { return -static_cast<ptrdiff_t>(RowBytes_); }

  // Setters: a new value makes a new zeroed buffer (unless loading). Negative sizes and
  // widths above 65532 are refused with std::invalid_argument, leaving the picture as it was.
  void SetWidth(int32_t value);
  void SetHeight(int32_t value);

  // Loading state: while set, the setters do not reallocate; Loaded ends it with one
  // reallocation for the final size.
  void BeginLoading() { Loading_ = true; }
  bool IsLoading() const { return Loading_; }
  void Loaded();

  void ReallocBits();

  // Colour in 0x00BBGGRR; changes the logical palette only (flags PC_NOCOLLAPSE).
  void SetColor(int32_t index, uint32_t color);
  // Copies the logical palette into the palette object that drawing uses.
  void ApplyPalette();

  void PutPixel(int32_t x, int32_t y, uint8_t color) {
    if (y < 0 || y >= Height_ || x < 0 || x >= Width_) return;
    Row(y)[x] = color;
  }

  void Draw(TDeviceContext& dc, int32_t x, int32_t y) const;

 private:
  static void CheckSize(const char* what, int32_t value, int32_t limit);

  int32_t Width_ = 320;
  int32_t Height_ = 200;
  int32_t MaxY_ = 199;
  int32_t RowBytes_ = 0;
  int32_t BufferSize_ = 0;
  std::unique_ptr<uint8_t[]> Bits_;
  TLogPalette LogicalPalette_;
  TPaletteObject PaletteHandle_;
  TDIBInfo DIBInfo_;
  bool Loading_ = false;
};

// Sets all 256 colours from a palette of 6-bit components (red, green, blue per entry): four
// times each component, kept to its low 8 bits. The colours take effect with ApplyPalette.
void SetSixBitColors(TDIB256& dib, const uint8_t* palette);
