// o2vrax-make-icon: cuts a square out of a rendered frame and scales it to an icon, at build
// time. Each icon pixel is the area-weighted mean of the source pixels it covers, so the
// small sizes stay smooth rather than aliased.
#include <png.h>

#include <cmath>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "cli_convention.h"
#include "png_write.h"
#include "temporary_paths.h"

namespace {

constexpr const char* kHelp =
    "Usage: o2vrax-make-icon FRAME.png X Y SIDE SIZE ICON.png\n"
    "\n"
    "Writes ICON.png, SIZE x SIZE pixels in RGB, from the SIDE x SIDE square of FRAME.png\n"
    "whose top left corner is at X, Y. SIZE is at most 65535.\n"
    "\n"
    "Exit codes: 0 success, 1 a file could not be read or written, 2 usage error.\n";

constexpr TCommandLine kCli{"o2vrax-make-icon", kHelp};

// Keeps SIZE x SIZE x 3 bytes within size_t and SIZE within the int32_t the PNG writer takes.
constexpr uint32_t kMaxIconSize = 65535;

struct TImage {
  uint32_t Width = 0, Height = 0;
  std::vector<uint8_t> Rgb;
};

bool ParseCount(const char* text, uint32_t min, uint32_t& value) {
  const std::optional<int64_t> parsed = ParseWholeNumber(text, min, UINT32_MAX);
  if (parsed) value = static_cast<uint32_t>(*parsed);
  return parsed.has_value();
}

// Mean of the source over the square [x0, x0 + step) x [y0, y0 + step), in source pixels.
void AreaMean(const TImage& src, double x0, double y0, double step, uint8_t* out) {
  double sum[3] = {0, 0, 0};
  for (auto y = static_cast<uint32_t>(y0); y < src.Height && y < y0 + step; ++y) {
    const double wy = std::min<double>(y + 1, y0 + step) - std::max<double>(y, y0);
    for (auto x = static_cast<uint32_t>(x0); x < src.Width && x < x0 + step; ++x) {
      const double w = wy * (std::min<double>(x + 1, x0 + step) - std::max<double>(x, x0));
      for (int c = 0; c < 3; ++c) sum[c] += w * src.Rgb[(static_cast<size_t>(y) * src.Width + x) * 3 + c];
    }
  }
  for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(std::lround(sum[c] / (step * step)));
}

}  // namespace

int main(int argc, char** argv) {
  RemoveTemporariesOnSignals();
  if (argc >= 2 && IsHelpOrVersion(argv[1])) return AnswerHelpOrVersion(kCli, argv[1]);
  if (argc != 7) return ReportUsageError(kCli, "expected six arguments");
  uint32_t x = 0, y = 0, side = 0, size = 0;
  if (!ParseCount(argv[2], 0, x) || !ParseCount(argv[3], 0, y) || !ParseCount(argv[4], 1, side) ||
      !ParseCount(argv[5], 1, size))
    return ReportUsageError(kCli, "X and Y must be whole numbers, SIDE and SIZE above 0");
  if (size > kMaxIconSize) return ReportUsageError(kCli, "SIZE must be at most " + std::to_string(kMaxIconSize));

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, argv[1])) return ReportRuntimeError(kCli, argv[1], image.message);
  image.format = PNG_FORMAT_RGB;
  TImage src{image.width, image.height, std::vector<uint8_t>(PNG_IMAGE_SIZE(image))};
  if (!png_image_finish_read(&image, nullptr, src.Rgb.data(), 0, nullptr))
    return ReportRuntimeError(kCli, argv[1], image.message);
  if (uint64_t{x} + side > src.Width || uint64_t{y} + side > src.Height)
    return ReportRuntimeError(kCli, argv[1], "the square lies outside the picture");

  std::vector<uint8_t> icon(static_cast<size_t>(size) * size * 3);
  const double step = static_cast<double>(side) / size;
  for (uint32_t iy = 0; iy < size; ++iy)
    for (uint32_t ix = 0; ix < size; ++ix)
      AreaMean(src, x + ix * step, y + iy * step, step, &icon[(static_cast<size_t>(iy) * size + ix) * 3]);

  try {
    WriteRgbPng(argv[6], static_cast<int32_t>(size), static_cast<int32_t>(size), icon.data());
  } catch (const std::exception& e) {
    return ReportRuntimeError(kCli, e.what());
  }
  return 0;
}
