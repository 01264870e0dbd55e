#pragma once
#include <QImage>
#include <QPainter>
#include <QRgb>
#include <array>

#include "dib256.h"

// A device context that draws palettised pictures with a QPainter. The surface is true
// colour, so realising a palette only turns its entries into RGB values; each picture is
// converted into a QImage that the caller keeps between paints, so a paint allocates nothing
// once the picture's size is settled.
class TPainterDC : public TDeviceContext {
 public:
  TPainterDC(QPainter& painter, QImage& cache);

  void SelectPalette(const TPaletteObject* palette) override;
  void RealizePalette() override;
  void SetDIBitsToDevice(int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* bits,
                         int32_t rowBytes, const TDIBInfo& info) override;

 private:
  void ConvertRows(int32_t width, int32_t height, const uint8_t* bits, int32_t rowBytes,
                   const std::array<QRgb, 256>& colors);

  QPainter& Painter_;
  QImage& Cache_;
  const TPaletteObject* Selected_ = nullptr;
  std::array<QRgb, 256> Realized_{};  // RGB of each entry of the selected palette
};
