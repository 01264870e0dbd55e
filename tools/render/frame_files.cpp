/*
 * Prepares the frame buffer with a level's palette and writes finished frames, either as PNG or as
 * bare palette indices.
 */
#include "frame_files.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "png_write.h"
#include "renderer.h"

void MakeFrameBuffer(const TWorld& w, TDIB256& dib) {
  dib.SetWidth(kScreenWidth);
  dib.SetHeight(kScreenHeight);
  SetSixBitColors(dib, w.Palette.data());
  dib.ApplyPalette();
}

namespace {

void WriteRaw(const std::string& file, const TDIB256& dib) {
  std::ofstream out(file, std::ios::binary);
  // Writes Width() bytes a row, leaving out any padding in the buffer.
  for (int32_t y = 0; y < dib.Height() && out; ++y) out.write(reinterpret_cast<const char*>(dib.Row(y)), dib.Width());
  out.close();
  // Tested after close(), so that a failure to flush the last bytes is noticed too.
  if (!out) throw std::runtime_error("cannot write raw frame file " + file + ": " + std::strerror(errno));
}

}  // namespace

void WriteFrame(const std::string& file, TFrameFormat format, const TDIB256& dib) {
  if (format == TFrameFormat::Png)
    WritePng(file, dib);
  else
    WriteRaw(file, dib);
}
