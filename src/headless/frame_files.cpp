/*
 * Draws a view into a zeroed frame buffer and saves a buffer as a picture; WriteFrame hands Png to
 * the PNG writer and anything else to WriteRaw.
 */
#include "frame_files.h"

#include <cstring>

#include "atomic_file.h"
#include "png_write.h"
#include "renderer.h"

void RenderFreshFrame(TRenderer& renderer, TDIB256& dib, const TViewer& v) {
  std::memset(dib.Bits(), 0, static_cast<size_t>(dib.BufferSize()));
  renderer.RenderView(v);
}

namespace {

void WriteRaw(const std::string& file, const TDIB256& dib, TDurability durability) {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(dib.Width()) * static_cast<size_t>(dib.Height()));
  // Takes exactly Width() bytes of each row, so the file has no header or padding: 4 x 3 pixels
  // give 12 bytes.
  for (int32_t y = 0; y < dib.Height(); ++y)
    bytes.append(reinterpret_cast<const char*>(dib.Row(y)), static_cast<size_t>(dib.Width()));
  WriteFileAtomically(file, bytes, durability);
}

}  // namespace

void WriteFrame(const std::string& file, TFrameFormat format, const TDIB256& dib, int pngLevel,
                TDurability durability) {
  if (format == TFrameFormat::Png)
    WritePng(file, dib, pngLevel, durability);
  else
    WriteRaw(file, dib, durability);
}
