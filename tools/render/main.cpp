// o2vrax-render: the viewer's start-up without a window, for dumps, pictures and benchmarks.
#include <charconv>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "atomic_file.h"
#include "bench.h"
#include "cli_convention.h"
#include "dib256.h"
#include "errors.h"
#include "png_write.h"
#include "renderer.h"
#include "world.h"

namespace {

constexpr const char* kHelp =
    "Usage: o2vrax-render [LEVEL] [--dump-level] [--view X,Y,Z,HEADING,SHIFT]... [--png FILE]\n"
    "                     [--raw FILE] [--bench FRAMES]\n"
    "\n"
    "Runs the viewer's start-up in the current directory on LEVEL (default level1.bsp;\n"
    "\".bsp\" is added to a name without a dot), then renders frames into a 640 x 400 frame\n"
    "buffer that starts all zero, with the level's palette.\n"
    "\n"
    "  --dump-level       print the header as 'SegCount PlayerX PlayerY EyeZ Heading', then one\n"
    "                     line per record with its 18 fields\n"
    "  --view X,Y,Z,HEADING,SHIFT\n"
    "                     render one frame with the viewer at (X, Y), eye height Z, HEADING\n"
    "                     (low 8 bits; 128 steps per turn) and horizon shift SHIFT; repeatable,\n"
    "                     the frames are drawn in order into the same buffer. Without --view one\n"
    "                     frame is drawn from the level's start position\n"
    "  --png FILE         write the final frame as an indexed PNG with the palette\n"
    "  --raw FILE         write the final frame as 256000 palette indices, top row first\n"
    "  --bench FRAMES     render FRAMES frames along a fixed path from the start position (or\n"
    "                     the last --view): a full turn in place, then a walk forward and back;\n"
    "                     print the frame times, frames per second and a fill baseline\n"
    "  --help             show this help\n"
    "  --version          show the version\n"
    "\n"
    "Exit codes: 0 success, 1 start-up or output failure, 2 usage error.\n";

constexpr TCommandLine kCli{"o2vrax-render", kHelp};

struct TView {
  int32_t X, Y, Z, Heading, Shift;
};

struct TOptions {
  std::vector<std::string> levelArgs;  // the level name, as the viewer takes it
  bool dumpLevel = false;
  std::vector<TView> views;
  std::string pngFile, rawFile;
  std::optional<int64_t> benchFrames;
  std::string answer;  // --help or --version
};

struct TUsageError {
  std::string message;
};

bool ParseInt(const std::string& text, int64_t lo, int64_t hi, int64_t& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty() && value >= lo && value <= hi;
}

TView ParseView(const std::string& text) {
  std::vector<int32_t> parts;
  size_t begin = 0;
  while (true) {
    const size_t comma = text.find(',', begin);
    const std::string part = text.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin);
    int64_t v = 0;
    if (!ParseInt(part, INT32_MIN, INT32_MAX, v))
      throw TUsageError{"--view " + text + ": '" + part + "' is not a 32-bit integer"};
    parts.push_back(static_cast<int32_t>(v));
    if (comma == std::string::npos) break;
    begin = comma + 1;
  }
  if (parts.size() != 5)
    throw TUsageError{"--view " + text + ": expected five numbers X,Y,Z,HEADING,SHIFT, got " +
                      std::to_string(parts.size())};
  return {parts[0], parts[1], parts[2], parts[3], parts[4]};
}

TOptions ParseOptions(int argc, char** argv) {
  TOptions opt;
  auto valueOf = [&](int& i, const std::string& name) {
    if (i + 1 >= argc) throw TUsageError{name + " needs a value"};
    return std::string(argv[++i]);
  };
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (IsHelpOrVersion(a)) {
      opt.answer = a;
      return opt;
    } else if (a == "--dump-level") {
      opt.dumpLevel = true;
    } else if (a == "--view") {
      opt.views.push_back(ParseView(valueOf(i, a)));
    } else if (a == "--png") {
      opt.pngFile = valueOf(i, a);
    } else if (a == "--raw") {
      opt.rawFile = valueOf(i, a);
    } else if (a == "--bench") {
      const std::string v = valueOf(i, a);
      int64_t frames = 0;
      if (!ParseInt(v, 1, INT32_MAX, frames)) throw TUsageError{"--bench " + v + ": expected a frame count of 1 or more"};
      opt.benchFrames = frames;
    } else if (a.rfind("--", 0) == 0) {
      throw TUsageError{"unknown option " + a};
    } else if (opt.levelArgs.empty()) {
      opt.levelArgs.push_back(a);
    } else {
      throw TUsageError{"more than one level name: " + a};
    }
  }
  return opt;
}

void DumpLevel(const TWorld& w) {
  std::printf("%d %d %d %d %d\n", w.SegCount, w.PlayerX, w.PlayerY, w.EyeZ, w.Heading);
  for (const TSeg& s : w.Segs) {
    for (int i = 0; i < kSegFieldCount; ++i) std::printf(i ? " %d" : "%d", *SegField(s, i));
    std::printf("\n");
  }
}

// The frame buffer as the window makes it: 640 x 400, all zero, the palette's 6-bit colours
// times 4.
void MakeFrameBuffer(const TWorld& w, TDIB256& dib) {
  dib.SetWidth(kScreenWidth);
  dib.SetHeight(kScreenHeight);
  SetSixBitColors(dib, w.Palette.data());
  dib.ApplyPalette();
}

void WriteRaw(const std::string& file, const TDIB256& dib) {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(dib.Width()) * static_cast<size_t>(dib.Height()));
  for (int32_t y = 0; y < dib.Height(); ++y)
    bytes.append(reinterpret_cast<const char*>(dib.Bits() + static_cast<size_t>(dib.MaxY() - y) * static_cast<size_t>(dib.RowBytes())),
                 static_cast<size_t>(dib.Width()));
  WriteFileAtomically(file, bytes);
}

// The file a start-up failure is about: the one a file operation failed on, else the level.
std::string FailingFile(const std::exception& e, const TWorld& w) {
  if (const auto* io = dynamic_cast<const EInOutError*>(&e)) return io->File();
  return w.LevelName;
}

std::string FailureMessage(const std::exception& e) {
  if (const auto* io = dynamic_cast<const EInOutError*>(&e))
    return "I/O error " + std::to_string(io->Code()) + ": " + EInOutError::Meaning(io->Code());
  return ErrorReport(e);
}

}  // namespace

int main(int argc, char** argv) {
  TOptions opt;
  try {
    opt = ParseOptions(argc, argv);
  } catch (const TUsageError& e) {
    return ReportUsageError(kCli, e.message);
  }
  if (!opt.answer.empty()) return AnswerHelpOrVersion(kCli, opt.answer);

  TWorld world;
  try {
    if (StartUp(world, opt.levelArgs) == TStartupResult::UsageRequested) {
      std::cout << kUsageText << "\n";
      return 0;
    }
  } catch (const std::exception& e) {
    return ReportRuntimeError(kCli, FailingFile(e, world), FailureMessage(e));
  }
  if (opt.dumpLevel) DumpLevel(world);
  const bool render = !opt.views.empty() || !opt.pngFile.empty() || !opt.rawFile.empty() || opt.benchFrames;
  if (!render) return 0;

  try {
    TDIB256 dib;
    MakeFrameBuffer(world, dib);
    TRenderer renderer(world, dib);
    if (opt.views.empty()) {
      world.HorizonShift = 0;
      renderer.RenderView();
    }
    for (const TView& v : opt.views) {
      world.PlayerX = v.X;
      world.PlayerY = v.Y;
      world.EyeZ = v.Z;
      world.Heading = static_cast<uint8_t>(v.Heading);
      world.HorizonShift = v.Shift;
      renderer.RenderView();
    }
    if (opt.benchFrames) RunBenchmark(world, renderer, dib, *opt.benchFrames, std::cout);
    if (!opt.rawFile.empty()) WriteRaw(opt.rawFile, dib);
    if (!opt.pngFile.empty()) WritePng(opt.pngFile, dib);
  } catch (const std::exception& e) {
    return ReportRuntimeError(kCli, e.what());
  }
  return 0;
}
