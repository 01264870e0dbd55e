/*
 * Turns 8-bit pictures into 32-bit ones and draws them with a QPainter. A palette takes effect in
 * two steps: selecting stores a pointer, and realizing copies its colours into a table that starts
 * out black. Drawing reads only that table, so later changes to the palette's entries show after
 * the next realize.
 */
#include "painter_dc.h"

TPainterDC::TPainterDC(QPainter& painter, QImage& cache) : Painter_(painter), Cache_(cache) {
  Realized_.fill(qRgb(0, 0, 0));
}

// Only the pointer is kept, so the palette must outlive its next realize.
void TPainterDC::SelectPalette(const TPaletteObject* palette) { Selected_ = palette; }

void TPainterDC::RealizePalette() {
  if (Selected_ == nullptr) return;
  for (int i = 0; i < 256; ++i) {
    const TPaletteEntry& e = Selected_->Entries[i];
    Realized_[i] = qRgb(e.peRed, e.peGreen, e.peBlue);
  }
}

void TPainterDC::SetDIBitsToDevice(int32_t x, int32_t y, int32_t width, int32_t height,
                                   const uint8_t* bits, int32_t rowBytes, const TDIBInfo& info) {
  if (width <= 0 || height <= 0 || bits == nullptr) return;
  // Pixel value -> colour-table entry -> realised palette colour, folded into one table.
  // An entry that names no palette colour shows black.
  std::array<QRgb, 256> colors;
  for (int i = 0; i < 256; ++i) {
    const uint16_t entry = info.bmiColors[i];
    // An entry of 7 takes Realized_[7]; one of 300 would index past the table, so it becomes
    // black.
    colors[i] = entry < 256 ? Realized_[entry] : qRgb(0, 0, 0);
  }
  ConvertRows(width, height, bits, rowBytes, colors);
  Painter_.drawImage(QPoint(x, y), Cache_);
}

void TPainterDC::ConvertRows(int32_t width, int32_t height, const uint8_t* bits, int32_t rowBytes,
                             const std::array<QRgb, 256>& colors) {
  if (Cache_.width() != width || Cache_.height() != height || Cache_.format() != QImage::Format_RGB32)
    Cache_ = QImage(width, height, QImage::Format_RGB32);
  // Stored rows run bottom-up; the image's run top-down.
  for (int32_t row = 0; row < height; ++row) {
    // With a height of 200, image row 0 reads stored row 199. Widening before the multiplication
    // keeps large offsets from overflowing 32 bits.
    const uint8_t* src = bits + static_cast<size_t>(height - 1 - row) * static_cast<size_t>(rowBytes);
    QRgb* dst = reinterpret_cast<QRgb*>(Cache_.scanLine(row));
    for (int32_t col = 0; col < width; ++col) dst[col] = colors[src[col]];
  }
}
