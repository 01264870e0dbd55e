// o2vrax-render: the viewer's start-up without a window, for dumps, pictures and benchmarks.
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "batch.h"
#include "cli_convention.h"
#include "errors.h"
#include "headless.h"
#include "headless_scene.h"
#include "png_write.h"
#include "temporary_paths.h"
#include "video.h"
#include "view_text.h"
#include "startup.h"

namespace {

// The ranges in this text are written out by hand, while ParseOptions takes several of them from
// constants such as kMaxPngLevel and kMaxVideoScale, so a change there has to be repeated here.
constexpr const char* kHelp =
    "Usage: o2vrax-render [LEVEL] [--dump-level] [--view X,Y,Z,HEADING,SHIFT]... [--png FILE]\n"
    "                     [--views-file FILE] [--raw FILE] [--bench FRAMES] [--map FILE]\n"
    "                     [--map-things]\n"
    "       o2vrax-render [LEVEL] --views-file FILE --png-pattern P [--raw-pattern P] [--jobs N]\n"
    "                     [--shard K/N] [--png-level LEVEL]\n"
    "       o2vrax-render [LEVEL] --play WALK [--png-pattern P] [--raw-pattern P] [--jobs N]\n"
    "                     [--bench [FRAMES]] [--video FILE [--fps N] [--scale K]] [--png FILE]\n"
    "                     [--raw FILE] [--map FILE]\n"
    "       o2vrax-render WAD [MAP] [--open-doors] [--iwad IWAD] [any of the options above]\n"
    "\n"
    "Runs the viewer's start-up in the current directory on LEVEL (default level1.bsp;\n"
    "\".bsp\" is added to a name without a dot), then renders frames into a 640 x 400 frame\n"
    "buffer that starts all zero, with the level's palette. LEVEL may be a level's directory,\n"
    "or a level file in a directory of its own, whose pictures are then read. A WAD file\n"
    "(IWAD or PWAD) is imported first, its map MAP (any case; the first without MAP) into a\n"
    "temporary directory, as o2vrax-import would; a MAP it does not hold lists those it does.\n"
    "\n"
    "  --dump-level       print the header as 'SegCount PlayerX PlayerY EyeZ Heading', then one\n"
    "                     line per record with its 18 fields\n"
    "  --view X,Y,Z,HEADING,SHIFT\n"
    "                     render one frame with the viewer at (X, Y), eye height Z, HEADING\n"
    "                     (low 8 bits; 128 steps per turn) and horizon shift SHIFT; repeatable,\n"
    "                     the frames are drawn in order into the same buffer. Without --view one\n"
    "                     frame is drawn from the level's start position\n"
    "  --views-file FILE  views, one X,Y,Z,HEADING,SHIFT a line (blank lines and lines starting\n"
    "                     with '#' are skipped), drawn in order after the --view ones; a walk\n"
    "                     file is read as it is, its passes being the views\n"
    "  --png FILE         write the final frame as an indexed PNG with the palette\n"
    "  --raw FILE         write the final frame as 256000 palette indices, top row first\n"
    "  --bench FRAMES     render FRAMES frames along a fixed path from the start position (or\n"
    "                     the last --view): a full turn in place, then a walk forward and back;\n"
    "                     or over the --views-file views round-robin; print the median, p90 and\n"
    "                     maximum frame time, nodes entered, a fill baseline and the ratio, and\n"
    "                     warn when frames are mostly background\n"
    "  --png-pattern P, --raw-pattern P\n"
    "                     render every view (--view ones first, then the --views-file ones, or the\n"
    "                     passes of --play) to\n"
    "                     its own PNG or raw file, named by P with the view's number from 0 in\n"
    "                     place of its %d (such as out-%04d.png); each frame starts from a buffer\n"
    "                     of zeros; prints the time taken\n"
    "  --jobs N           render the patterns' views on N threads (default 1)\n"
    "  --png-level LEVEL  compress the PNG files at LEVEL, 0 (stored) to 12 (smallest), default 6\n"
    "  --shard K/N        render only every N-th of the patterns' views, starting at view K\n"
    "                     (counted from 0), each to the files the whole batch names it by, so\n"
    "                     that N runs with K = 0 .. N-1 make the whole batch between them\n"
    "  --map FILE         write the whole level's map as an RGB PNG that fits 1024 x 1024, with\n"
    "                     the viewer's arrow at the final view\n"
    "  --map-things       mark the level's things (THINGS.TXT) on the --map picture\n"
    "  --play WALK        play a recorded walk: each pass is drawn on its own, as --view alone\n"
    "                     would draw it, and the final frame is the last pass's; a walk recorded\n"
    "                     on a level file of another name is played with a warning\n"
    "  --bench [FRAMES]   with --play, time FRAMES frames (default: one a pass) over the walk\n"
    "  --video FILE       with --play, write a video through ffmpeg, one frame a pass: H.264 in\n"
    "                     FILE.mp4 or FILE.mkv, VP9 in FILE.webm\n"
    "  --fps N            the video's frame rate (default the walk's pass rate); the video keeps\n"
    "                     the walk's speed, repeating or skipping passes\n"
    "  --scale K          enlarge the video K times (1 to 8), pixels kept sharp\n"
    "  --open-doors       (with a WAD) raise every door to 4 below the lowest ceiling beside it\n"
    "  --iwad IWAD        (with a WAD) take the textures, flats, sprites and palette it lacks\n"
    "                     from IWAD\n"
    "  -h, --help         show this help\n"
    "  --version          show the version\n"
    "\n"
    "Exit codes: 0 success, 1 start-up or output failure, 2 usage error.\n";

constexpr TCommandLine kCli{"o2vrax-render", kHelp};

// ParseOptions fills this and main uses it up: levelArgs, wadMap and wadImport decide how the
// scene is loaded, and job goes to RunHeadless as it is. The three "given" flags are needed
// because a value may equal its default: "--jobs 1" without a pattern is still a usage error.
struct TOptions {
  std::vector<std::string> levelArgs;  // the level name, as the viewer takes it
  std::string wadMap;                  // MAP after a WAD file
  TWadOpenOptions wadImport;           // --iwad, --open-doors
  THeadlessJob job;
  std::string answer;  // --help or --version
  bool jobsGiven = false, shardGiven = false, pngLevelGiven = false;
};

// Not derived from std::exception, so it passes through handlers for that type and reaches the one
// in main that gives exit code 2.
struct TUsageError {
  std::string message;
};

// Turns ParseView's error text into a usage error that repeats the argument, which helps when
// several --view options are given.
TViewer ParseViewOption(const std::string& text) {
  std::string error;
  const std::optional<TViewer> v = ParseView(text, error);
  if (!v) throw TUsageError{"--view " + text + ": " + error};
  return *v;
}

// Checks the rules that tie --play, --video and --bench to each other. It runs after the whole
// command line has been read, so the order of the options does not matter.
void CheckCombinations(const TOptions& opt) {
  const bool play = !opt.job.PlayFile.empty();
  if (play && (!opt.job.Views.empty() || !opt.job.ViewsFile.empty()))
    throw TUsageError{"--play takes its views from the walk: leave out --view and --views-file"};
  if (!play && !opt.job.Video.File.empty()) throw TUsageError{"--video needs --play"};
  // The container is chosen by the file's ending, so an unknown ending is refused here, before a
  // level is loaded or a frame drawn.
  if (!opt.job.Video.File.empty() && !VideoContainerOf(opt.job.Video.File))
    throw TUsageError{"--video " + opt.job.Video.File + ": the name must end in " + kVideoExtensions +
                      ", the container to write"};
  // A scale of 1 changes nothing and counts as not given.
  if (opt.job.Video.File.empty() && (opt.job.Video.Fps || opt.job.Video.Scale != 1)) throw TUsageError{"--fps and --scale need --video"};
  // BenchFrames has three states: no value without --bench, 0 for --bench without a count, and
  // otherwise the count. The 0 is allowed only with a walk, which supplies the number of frames
  // itself. An absent value does not compare equal to 0, so a run without --bench passes.
  if (!play && opt.job.BenchFrames == 0) throw TUsageError{"--bench needs a frame count, or --play"};
}

// "K/N" with 0 <= K < N.
void ParseShard(const std::string& text, THeadlessJob& job) {
  // N is parsed first because it sets the upper limit for K. "2/4" gives N = 4, lets K be 0 to 3
  // and takes 2; "4/4" is refused. A missing slash or a bad N leaves k without a value too, so the
  // one test below covers all the mistakes.
  const size_t slash = text.find('/');
  const std::optional<int64_t> n =
      slash == std::string::npos ? std::nullopt : ParseWholeNumber(text.substr(slash + 1), 1, INT32_MAX);
  const std::optional<int64_t> k = n ? ParseWholeNumber(text.substr(0, slash), 0, *n - 1) : std::nullopt;
  if (!k) throw TUsageError{"--shard " + text + ": expected K/N with N of 1 or more and K from 0 to N-1"};
  job.ShardIndex = *k;
  job.ShardCount = *n;
}

// Goes through the arguments once, checking each value by itself, then checks which options go
// together. Throws TUsageError at the first mistake, so what it returns is either a consistent set
// of options or a request for help or the version in answer.
TOptions ParseOptions(int argc, char** argv) {
  TOptions opt;
  // Moves the caller's i on to the value, so the loop does not read it again as an argument. A
  // value that starts with a dash is accepted as it is.
  auto valueOf = [&](int& i, const std::string& name) {
    if (i + 1 >= argc) throw TUsageError{name + " needs a value"};
    return std::string(argv[++i]);
  };
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (IsHelpOrVersion(a)) {
      // Returns without the checks at the end, since "--help" has to work beside an otherwise
      // incomplete command line. A mistake in an earlier argument has already thrown.
      opt.answer = a;
      return opt;
    } else if (a == "--dump-level") {
      opt.job.DumpLevel = true;
    } else if (a == "--view") {
      // Appended, so repeated --view options keep their order, which matters because the frames
      // may be drawn over each other in one buffer.
      opt.job.Views.push_back(ParseViewOption(valueOf(i, a)));
    } else if (a == "--views-file") {
      opt.job.ViewsFile = valueOf(i, a);
    } else if (a == "--png-pattern" || a == "--raw-pattern") {
      // Only a bad pattern is translated here. A missing value throws TUsageError from within the
      // same try block and passes this handler by.
      try {
        (a == "--png-pattern" ? opt.job.Batch.Png : opt.job.Batch.Raw) = TNamePattern(valueOf(i, a));
      } catch (const std::invalid_argument& e) {
        throw TUsageError{a + ": " + e.what()};
      }
    } else if (a == "--jobs") {
      const std::string v = valueOf(i, a);
      const std::optional<int64_t> jobs = ParseWholeNumber(v, 1, 256);
      if (!jobs) throw TUsageError{"--jobs " + v + ": expected 1 to 256 threads"};
      // The limit of 256 above means that the value fits an int.
      opt.job.Batch.Jobs = static_cast<int>(*jobs);
      opt.jobsGiven = true;
    } else if (a == "--png-level") {
      const std::string v = valueOf(i, a);
      const std::optional<int64_t> level = ParseWholeNumber(v, kMinPngLevel, kMaxPngLevel);
      if (!level) throw TUsageError{"--png-level " + v + ": expected 0 (stored) to 12 (smallest)"};
      opt.job.Batch.PngLevel = static_cast<int>(*level);
      opt.pngLevelGiven = true;
    } else if (a == "--shard") {
      ParseShard(valueOf(i, a), opt.job);
      opt.shardGiven = true;
    } else if (a == "--png") {
      opt.job.PngFile = valueOf(i, a);
    } else if (a == "--raw") {
      opt.job.RawFile = valueOf(i, a);
    } else if (a == "--bench") {
      // The count may be left out after a walk, which brings its own.
      const bool counted = i + 1 < argc && argv[i + 1][0] >= '0' && argv[i + 1][0] <= '9';
      // Stands for "no count given" until one is read. Only an argument that starts with a digit
      // is taken as the count, so in "--bench --png FILE" the next option is left for the loop.
      opt.job.BenchFrames = 0;
      if (counted) {
        // Once the argument starts with a digit it must be a valid count: "--bench 0" and "--bench
        // 10x" are refused, not taken for a level name.
        opt.job.BenchFrames = ParseWholeNumber(argv[++i], 1, INT32_MAX);
        if (!opt.job.BenchFrames) throw TUsageError{std::string("--bench ") + argv[i] + ": expected a frame count of 1 or more"};
      }
    } else if (a == "--open-doors") {
      opt.wadImport.OpenDoors = true;
    } else if (a == "--iwad") {
      opt.wadImport.Iwad = valueOf(i, a);
    } else if (a == "--map") {
      opt.job.MapFile = valueOf(i, a);
    } else if (a == "--map-things") {
      opt.job.MapThings = true;
    } else if (a == "--play") {
      opt.job.PlayFile = valueOf(i, a);
    } else if (a == "--video") {
      opt.job.Video.File = valueOf(i, a);
    } else if (a == "--fps" || a == "--scale") {
      const std::string v = valueOf(i, a);
      // The two options share this branch and differ only in their upper limit and in the field
      // that receives the number.
      const int64_t most = a == "--fps" ? kMaxWalkRate : kMaxVideoScale;
      const std::optional<int64_t> n = ParseWholeNumber(v, 1, most);
      if (!n) throw TUsageError{a + " " + v + ": expected a whole number of 1 to " + std::to_string(most)};
      (a == "--fps" ? opt.job.Video.Fps : opt.job.Video.Scale) = static_cast<int32_t>(*n);
    } else if (a.rfind("--", 0) == 0) {
      throw TUsageError{"unknown option " + a};
    } else if (opt.levelArgs.empty()) {
      // The first plain argument is the level or the WAD. Which of the two it is gets decided by
      // IsWadFile, not by its place on the line.
      opt.levelArgs.push_back(a);
    } else if (opt.wadMap.empty() && IsWadFile(opt.levelArgs.front())) {
      // A second plain argument makes sense only after a WAD, where it names the map. After a
      // level file, or as a third argument, it is an error.
      opt.wadMap = a;
    } else {
      throw TUsageError{"more than one level name: " + a};
    }
  }
  // From here on "batch" means that each view gets a file of its own, through either pattern or
  // both.
  const bool batch = !opt.job.Batch.Png.Empty() || !opt.job.Batch.Raw.Empty();
  // A batch names its files by view number, so it needs a list of views and does not fall back on
  // the start position as a single frame does.
  if (batch && (opt.job.Views.empty() && opt.job.ViewsFile.empty() && opt.job.PlayFile.empty()))
    throw TUsageError{"--png-pattern and --raw-pattern need --views-file, --view or --play"};
  // BenchFrames is tested for having a value, so a --bench without a count conflicts with a batch
  // as well.
  if (batch && (opt.job.BenchFrames || !opt.job.PngFile.empty() || !opt.job.RawFile.empty()))
    throw TUsageError{"--png-pattern and --raw-pattern do not go with --bench, --png or --raw"};
  if (opt.jobsGiven && !batch) throw TUsageError{"--jobs needs --png-pattern or --raw-pattern"};
  // The level applies to a single picture and to a batch, so either kind of PNG output is enough.
  if (opt.pngLevelGiven && opt.job.Batch.Png.Empty() && opt.job.PngFile.empty())
    throw TUsageError{"--png-level needs --png or --png-pattern"};
  if (opt.shardGiven && !batch) throw TUsageError{"--shard needs --png-pattern or --raw-pattern"};
  // Tested only after the loop, since --iwad and --open-doors may come before the WAD on the
  // command line.
  const bool wad = !opt.levelArgs.empty() && IsWadFile(opt.levelArgs.front());
  if (!wad && (opt.wadImport.OpenDoors || !opt.wadImport.Iwad.empty()))
    throw TUsageError{std::string(opt.wadImport.OpenDoors ? "--open-doors" : "--iwad") + " needs a WAD file to render"};
  CheckCombinations(opt);
  return opt;
}

}  // namespace

// Three stages: read the options, load a scene in one of two ways, and let RunHeadless do the
// work. A usage error ends with 2 and a failure in the later stages with 1, each reported where it
// is caught.
int main(int argc, char** argv) {
  // Called before a WAD is imported, because the import works in a temporary directory.
  RemoveTemporariesOnSignals();
  TOptions opt;
  try {
    opt = ParseOptions(argc, argv);
  } catch (const TUsageError& e) {
    return ReportUsageError(kCli, e.message);
  }
  // Comes before the loading, so help and version work in a directory without a level.
  if (!opt.answer.empty()) return AnswerHelpOrVersion(kCli, opt.answer);

  // A WAD's map is imported and loaded by the headless library; anything else starts up as the
  // viewer does.
  std::unique_ptr<THeadlessScene> imported;
  // imported and loaded own the scene and scene merely points to it. Only one of the two is
  // filled, and both are declared out here so that the scene outlives the branch that loaded it
  // and lasts through RunHeadless.
  std::shared_ptr<const TScene> loaded;
  const TScene* scene = nullptr;
  if (!opt.levelArgs.empty() && IsWadFile(opt.levelArgs.front())) {
    try {
      // An empty wadMap means that no map was named on the command line.
      imported = THeadlessScene::Open(opt.levelArgs.front(), opt.wadMap, opt.wadImport);
    } catch (const std::exception& e) {
      return ReportRuntimeError(kCli, e.what());
    }
    // Points into the object that imported holds, so imported must not be reset or replaced before
    // the end.
    scene = &imported->Scene();
  } else {
    try {
      TStartup startup = StartUp(opt.levelArgs);
      // The start-up code is shared with the viewer and can itself ask for the usage text. That
      // counts as success, so the program ends with 0 and renders nothing.
      if (startup.UsageRequested) {
        std::cout << kUsageText << "\n";
        return 0;
      }
      // Takes the scene out of startup, which is destroyed at the end of this block.
      loaded = std::move(startup.Scene);
    } catch (const std::exception& e) {
      // The level's name worked out from the arguments is handed over beside the exception, so
      // that the message can name a file.
      return ReportRuntimeError(kCli, FailingFile(e, StartupLevelFile(opt.levelArgs)), FailureMessage(e));
    }
    scene = loaded.get();
  }
  // Progress is wanted only when standard error is a terminal; in a log file or a pipe it would
  // only be clutter.
  opt.job.Progress = isatty(STDERR_FILENO) != 0;
  try {
    // The job is moved away here, so opt.job must not be read afterwards. Checks that need it
    // belong before this call.
    RunHeadless(*scene, std::move(opt.job), std::cout, std::cerr);
  } catch (const std::exception& e) {
    return ReportRuntimeError(kCli, e.what());
  }
  return 0;
}
