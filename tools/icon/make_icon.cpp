// o2vrax-make-icon: draws the program's icon at build time: a corridor in perspective, two
// walls, floor and ceiling leading to a lit doorway, inside a dark frame. The shapes are few
// and large so that they still read at 16 and 48 pixels; each pixel takes the mean of 4 x 4
// samples, so the edges stay smooth at every size.
#include <array>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "cli_convention.h"
#include "errors.h"
#include "png_write.h"
#include "temporary_paths.h"

namespace {

constexpr const char* kHelp =
    "Usage: o2vrax-make-icon SIZE ICON.png\n"
    "\n"
    "Draws the program's icon, SIZE x SIZE pixels in RGB (SIZE 1 to 1024), into ICON.png.\n"
    "\n"
    "  -h, --help  show this help\n"
    "  --version   show the version\n"
    "\n"
    "Exit codes: 0 success, 1 the file could not be written, 2 usage error.\n";

constexpr TCommandLine kCli{"o2vrax-make-icon", kHelp};
constexpr int64_t kMaxIconSize = 1024;
constexpr int kSamples = 4;  // per side of a pixel

struct TPoint {
  double X, Y;
};
using TRgb = std::array<uint8_t, 3>;

// A convex quadrilateral of the drawing, corners in order, on the unit square (Y down).
struct TShape {
  std::array<TPoint, 4> Corners;
  TRgb Colour;
  bool Holds(TPoint p) const {
    bool left = false, right = false;
    for (size_t i = 0; i < 4; ++i) {
      const TPoint a = Corners[i], b = Corners[(i + 1) % 4];
      const double cross = (b.X - a.X) * (p.Y - a.Y) - (b.Y - a.Y) * (p.X - a.X);
      left |= cross < 0;
      right |= cross > 0;
    }
    return !(left && right);
  }
};

constexpr TRgb kFrame = {28, 32, 46};
constexpr double kIn = 0.1, kOut = 0.9;                           // the corridor's mouth
constexpr double kDoorLeft = 0.4, kDoorRight = 0.6, kDoorTop = 0.34, kDoorBottom = 0.62;  // its far end

// Later shapes are drawn over earlier ones.
const std::array<TShape, 5>& Drawing() {
  static const std::array<TShape, 5> shapes = {{
      {{{{kIn, kIn}, {kOut, kIn}, {kDoorRight, kDoorTop}, {kDoorLeft, kDoorTop}}}, {52, 58, 80}},           // ceiling
      {{{{kIn, kOut}, {kDoorLeft, kDoorBottom}, {kDoorRight, kDoorBottom}, {kOut, kOut}}}, {96, 104, 112}},  // floor
      {{{{kIn, kIn}, {kDoorLeft, kDoorTop}, {kDoorLeft, kDoorBottom}, {kIn, kOut}}}, {176, 84, 44}},         // left wall
      {{{{kOut, kIn}, {kOut, kOut}, {kDoorRight, kDoorBottom}, {kDoorRight, kDoorTop}}}, {128, 58, 30}},     // right wall
      {{{{kDoorLeft, kDoorTop}, {kDoorRight, kDoorTop}, {kDoorRight, kDoorBottom}, {kDoorLeft, kDoorBottom}}},
       {255, 214, 96}},  // the lit doorway
  }};
  return shapes;
}

TRgb ColourAt(TPoint p) {
  TRgb colour = kFrame;
  for (const TShape& shape : Drawing())
    if (shape.Holds(p)) colour = shape.Colour;
  return colour;
}

// The pixel's colour: the mean of its samples, rounded.
void DrawPixel(int64_t size, int64_t x, int64_t y, uint8_t* out) {
  int sum[3] = {0, 0, 0};
  for (int sy = 0; sy < kSamples; ++sy)
    for (int sx = 0; sx < kSamples; ++sx) {
      const TPoint p{(static_cast<double>(x) + (sx + 0.5) / kSamples) / static_cast<double>(size),
                     (static_cast<double>(y) + (sy + 0.5) / kSamples) / static_cast<double>(size)};
      const TRgb c = ColourAt(p);
      for (int i = 0; i < 3; ++i) sum[i] += c[static_cast<size_t>(i)];
    }
  constexpr int n = kSamples * kSamples;
  for (int i = 0; i < 3; ++i) out[i] = static_cast<uint8_t>((sum[i] + n / 2) / n);
}

}  // namespace

int main(int argc, char** argv) {
  RemoveTemporariesOnSignals();
  if (argc >= 2 && IsHelpOrVersion(argv[1])) return AnswerHelpOrVersion(kCli, argv[1]);
  if (argc != 3) return ReportUsageError(kCli, "expected two arguments");
  const std::optional<int64_t> size = ParseWholeNumber(argv[1], 1, kMaxIconSize);
  if (!size) return ReportUsageError(kCli, "SIZE must be a whole number from 1 to " + std::to_string(kMaxIconSize));

  std::vector<uint8_t> icon(static_cast<size_t>(*size * *size * 3));
  for (int64_t y = 0; y < *size; ++y)
    for (int64_t x = 0; x < *size; ++x) DrawPixel(*size, x, y, &icon[static_cast<size_t>((y * *size + x) * 3)]);
  try {
    WriteRgbPng(argv[2], static_cast<int32_t>(*size), static_cast<int32_t>(*size), icon.data());
  } catch (const std::exception& e) {
    return ReportRuntimeError(kCli, FailingFile(e, argv[2]), FailureMessage(e));
  }
  return 0;
}
