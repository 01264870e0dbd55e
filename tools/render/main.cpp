// o2vrax-render: the viewer's start-up without a window, for dumps, pictures and benchmarks.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "batch.h"
#include "bench.h"
#include "dib256.h"
#include "errors.h"
#include "frame_files.h"
#include "renderer.h"
#include "views_file.h"
#include "world.h"

namespace {

constexpr const char* kHelp =
    "Usage: o2vrax-render [LEVEL] [--dump-level] [--view X,Y,Z,HEADING,SHIFT]... [--png FILE]\n"
    "                     [--views-file FILE] [--raw FILE] [--bench FRAMES]\n"
    "       o2vrax-render [LEVEL] --views-file FILE --png-pattern P [--raw-pattern P] [--jobs N]\n"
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
    "  --views-file FILE  views, one X,Y,Z,HEADING,SHIFT a line (blank lines and lines starting\n"
    "                     with '#' are skipped), drawn in order after the --view ones\n"
    "  --png FILE         write the final frame as an indexed PNG with the palette\n"
    "  --raw FILE         write the final frame as 256000 palette indices, top row first\n"
    "  --bench FRAMES     render FRAMES frames along a fixed path from the start position (or\n"
    "                     the last --view): a full turn in place, then a walk forward and back;\n"
    "                     or over the --views-file views round-robin; print the median, p90 and\n"
    "                     maximum frame time, nodes entered, a fill baseline and the ratio, and\n"
    "                     warn when frames are mostly background\n"
    "  --png-pattern P, --raw-pattern P\n"
    "                     render every view (--view ones first, then the --views-file ones) to\n"
    "                     its own PNG or raw file, named by P with the view's number from 0 in\n"
    "                     place of its %d (such as out-%04d.png); each frame starts from a buffer\n"
    "                     of zeros; prints the time taken\n"
    "  --jobs N           render the patterns' views on N threads (default 1)\n"
    "  --help             show this help\n"
    "  --version          show the version\n"
    "\n"
    "Exit codes: 0 success, 1 start-up or output failure, 2 usage error.\n";

struct TOptions {
  std::vector<std::string> levelArgs;  // the level name, as the viewer takes it
  bool dumpLevel = false;
  std::vector<TViewer> views;
  std::string viewsFile;
  std::string pngFile, rawFile;
  std::optional<int64_t> benchFrames;
  TBatch batch;
  bool jobsGiven = false;
};

struct TUsageError {
  std::string message;
};

bool ParseInt(const std::string& text, int64_t lo, int64_t hi, int64_t& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty() && value >= lo && value <= hi;
}

TOptions ParseOptions(int argc, char** argv) {
  TOptions opt;
  auto valueOf = [&](int& i, const std::string& name) {
    if (i + 1 >= argc) throw TUsageError{name + " needs a value"};
    return std::string(argv[++i]);
  };
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--dump-level") {
      opt.dumpLevel = true;
    } else if (a == "--view") {
      const std::string v = valueOf(i, a);
      try {
        opt.views.push_back(ParseView(v, "--view " + v));
      } catch (const EViewsError& e) {
        throw TUsageError{e.what()};
      }
    } else if (a == "--views-file") {
      opt.viewsFile = valueOf(i, a);
    } else if (a == "--png-pattern" || a == "--raw-pattern") {
      try {
        (a == "--png-pattern" ? opt.batch.Png : opt.batch.Raw) = TNamePattern(valueOf(i, a));
      } catch (const std::invalid_argument& e) {
        throw TUsageError{a + ": " + e.what()};
      }
    } else if (a == "--jobs") {
      const std::string v = valueOf(i, a);
      int64_t jobs = 0;
      if (!ParseInt(v, 1, 256, jobs)) throw TUsageError{"--jobs " + v + ": expected 1 to 256 threads"};
      opt.batch.Jobs = static_cast<int>(jobs);
      opt.jobsGiven = true;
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
  const bool batch = !opt.batch.Png.Empty() || !opt.batch.Raw.Empty();
  if (batch && (opt.views.empty() && opt.viewsFile.empty()))
    throw TUsageError{"--png-pattern and --raw-pattern need --views-file or --view"};
  if (batch && (opt.benchFrames || !opt.pngFile.empty() || !opt.rawFile.empty()))
    throw TUsageError{"--png-pattern and --raw-pattern do not go with --bench, --png or --raw"};
  if (opt.jobsGiven && !batch) throw TUsageError{"--jobs needs --png-pattern or --raw-pattern"};
  return opt;
}

int UsageError(const std::string& message) {
  std::cerr << "o2vrax-render: " << message << "\nTry 'o2vrax-render --help'.\n";
  return 2;
}

void DumpLevel(const TWorld& w) {
  std::printf("%d %d %d %d %d\n", w.SegCount, w.PlayerX, w.PlayerY, w.EyeZ, w.Heading);
  for (const TSeg& s : w.Segs) {
    for (int i = 0; i < kSegFieldCount; ++i) std::printf(i ? " %d" : "%d", *SegField(s, i));
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::cout << kHelp;
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::cout << "o2vrax-render " O2VRAX_VERSION "\n";
      return 0;
    }
  }
  TOptions opt;
  try {
    opt = ParseOptions(argc, argv);
  } catch (const TUsageError& e) {
    return UsageError(e.message);
  }

  TWorld world;
  try {
    if (StartUp(world, opt.levelArgs) == TStartupResult::UsageRequested) {
      std::cout << kUsageText << "\n";
      return 0;
    }
  } catch (const std::exception& e) {
    std::cerr << ErrorReport(e) << "\n";
    return 1;
  }
  if (opt.dumpLevel) DumpLevel(world);
  std::vector<TViewer> listed;
  try {
    if (!opt.viewsFile.empty()) listed = ReadViewsFile(opt.viewsFile);
  } catch (const EViewsError& e) {
    std::cerr << "o2vrax-render: " << e.what() << "\n";
    return 1;
  }
  if (!opt.batch.Png.Empty() || !opt.batch.Raw.Empty()) {
    std::vector<TViewer> views = opt.views;
    views.insert(views.end(), listed.begin(), listed.end());
    try {
      RenderBatch(world, views, opt.batch, isatty(STDERR_FILENO) != 0, std::cout);
    } catch (const std::exception& e) {
      std::cerr << "o2vrax-render: " << e.what() << "\n";
      return 1;
    }
    return 0;
  }
  const bool render = !opt.views.empty() || !listed.empty() || !opt.pngFile.empty() || !opt.rawFile.empty() ||
                      opt.benchFrames;
  if (!render) return 0;

  try {
    TDIB256 dib;
    MakeFrameBuffer(world, dib);
    TRenderer renderer(world, dib);
    TViewer last = ViewerOf(world);
    last.HorizonShift = 0;
    if (opt.views.empty() && listed.empty()) renderer.RenderView(last);
    // Without --bench the listed views are drawn in order after the --view ones.
    std::vector<TViewer> drawn = opt.views;
    if (!opt.benchFrames) drawn.insert(drawn.end(), listed.begin(), listed.end());
    for (const TViewer& v : drawn) {
      renderer.RenderView(v);
      last = v;
    }
    if (opt.benchFrames) RunBenchmark(world, renderer, dib, *opt.benchFrames, last, listed, std::cout);
    if (!opt.rawFile.empty()) WriteFrame(opt.rawFile, TFrameFormat::Raw, dib);
    if (!opt.pngFile.empty()) WriteFrame(opt.pngFile, TFrameFormat::Png, dib);
  } catch (const std::exception& e) {
    std::cerr << "o2vrax-render: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
