// o2vrax-build: makes level files from hand-written maps and checks level files.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "atomic_file.h"
#include "builder.h"
#include "cli_convention.h"
#include "errors.h"
#include "file_layer.h"
#include "level_audit.h"
#include "temporary_paths.h"

namespace {

// The defaults named here (sampled, 64 records) are not set in this file but come from
// TBspOptions, so this text has to change along with it.
constexpr const char* kHelp =
    "Usage: o2vrax-build MAP -o LEVEL.bsp [--heuristic first|sampled|full] [--samples N]\n"
    "       o2vrax-build --check LEVEL.bsp\n"
    "       o2vrax-build --generate-grid N [-o MAP]\n"
    "       o2vrax-build --compare MAP\n"
    "\n"
    "Builds a level file with its partition tree from a map (see o2vrax-build(1)) and\n"
    "prints its statistics and the build time, or checks any level file.\n"
    "\n"
    "  -o FILE             where to write the level (or the generated map; default stdout)\n"
    "  --heuristic NAME    how partition lines are chosen: first (the first record that\n"
    "                      bends no wall by more than a unit),\n"
    "                      sampled (best score of --samples records, the default) or\n"
    "                      full (best score of all records)\n"
    "  --samples N         records scored per node by 'sampled' (default 64)\n"
    "  --check LEVEL       report what the loader would refuse, whether the tree is a\n"
    "                      proper partition, and the tree's statistics\n"
    "  --generate-grid N   write a benchmark map of N x N rooms (N = 41: about 10,000 edges)\n"
    "  --compare MAP       build MAP with each heuristic and compare the trees and times\n"
    "  -h, --help          show this help\n"
    "  --version           show the version\n"
    "\n"
    "Exit codes: 0 success, 1 a bad map or level, 2 usage error.\n";

constexpr TCommandLine kCli{"o2vrax-build", kHelp};

// Whichever of input, check, compare and generate is set picks the mode. An empty string or a
// generate of 0 means "not given", which is how main counts the modes.
struct TOptions {
  std::string input, output, check, compare;
  int generate = 0;
  TBspOptions bsp;
};

// Hands back the exit code, so that main can report and leave in one return statement.
int UsageError(const std::string& message) { return ReportUsageError(kCli, message); }

// Reads at most kMaxTextFileBytes. An EInOutError is rethrown with the file's name in front,
// because main prints only what() and would otherwise not say which file failed.
std::string ReadText(const std::string& file) {
  try {
    return ReadWholeFile(file, kMaxTextFileBytes);
  } catch (const EInOutError& e) {
    throw std::runtime_error(file + ": " + e.Message());
  }
}

// Shared by Build and Check, so a freshly built tree and an audited one are printed in the same
// form and can be compared line by line.
void PrintStats(const TTreeStats& st) {
  std::printf("  records        %d\n", st.Records);
  std::printf("  split pieces   %d\n", st.SplitPieces);
  std::printf("  tree depth     %d (a perfectly balanced tree: %d), mean depth %.2f\n", st.Depth, st.BalancedDepth,
              st.MeanDepth);
  std::printf("  balance        the root has %d records in front, %d behind\n", st.RootFront, st.RootBack);
}

// Every WAD begins with one of these; no map does.
bool IsWad(const std::string& text) { return text.rfind("IWAD", 0) == 0 || text.rfind("PWAD", 0) == 0; }

// Reads, builds and writes before it prints anything, so a bad map or a failed write leaves only
// the error message and no half report. Errors leave as exceptions, which main turns into the exit
// code.
int Build(const TOptions& opt) {
  const std::string map = ReadText(opt.input);
  // Tested before BuildLevel, so that someone who passes a WAD is pointed to the importer instead
  // of getting a complaint about map syntax.
  if (IsWad(map))
    throw std::runtime_error(opt.input + ": a WAD file, not a map: make its maps into level directories with o2vrax-import " +
                             opt.input + " -o DIR");
  const TBuild b = BuildLevel(map, opt.input, opt.bsp);
  // Only the writing is timed here. The build's own time comes from b.Seconds, so the two figures
  // printed at the end do not overlap.
  const auto t0 = std::chrono::steady_clock::now();
  WriteLevelFile(opt.output, b.Level);
  const double writeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  // Each loop adds one edge per point: a room with a four-point outline and a four-point pillar
  // adds 8.
  size_t edges = 0;
  for (const TSector& s : b.Map.Sectors)
    for (const TLoop& l : s.Loops) edges += l.Points.size();
  std::printf("o2vrax-build: %s -> %s\n", opt.input.c_str(), opt.output.c_str());
  std::printf("  sectors        %zu (%zu edges)\n", b.Map.Sectors.size(), edges);
  std::printf("  walls          %zu\n", b.Walls.size());
  PrintStats(b.Stats);
  std::printf("  cuts           %d", b.Tree.Splits);
  // The line is put together from up to three pieces. The bend is mentioned only when some cut
  // missed the integer grid, and the newline follows in either case.
  if (b.Tree.InexactSplits)
    std::printf(" (%d off the integer grid, bending walls by up to %.2f units)", b.Tree.InexactSplits,
                b.Tree.MaxBend);
  std::printf("\n");
  // Warnings are printed among the statistics and do not change the exit code, since the level is
  // already written.
  for (const std::string& w : BuildWarnings(b, opt.input)) std::printf("  %s\n", w.c_str());
  std::printf("  heuristic      %s", SplitterChoiceName(opt.bsp.Choice));
  if (opt.bsp.Choice == TSplitterChoice::Sampled) std::printf(" (%d samples)", opt.bsp.Samples);
  std::printf("\n  build time     %.1f ms (writing %.1f ms)\n", b.Seconds * 1e3, writeSeconds * 1e3);
  return 0;
}

// Prints only the parts of the audit that hold: the viewer needs a.Read, the partition and the
// statistics need a.TreeOk. A file that cannot be loaded therefore still gets a report of its
// problems.
int Check(const std::string& file) {
  const TAudit a = AuditLevelFile(file);
  std::printf("%s:\n", file.c_str());
  if (a.Read)
    std::printf("  viewer         at (%d, %d), eye height %d, heading %d\n", a.Level.Start.X, a.Level.Start.Y,
                a.Level.Start.EyeZ, a.Level.Start.Heading);
  // The joined string is a temporary that lives until the printf call ends, so its c_str() may be
  // used within this statement but must not be kept in a pointer for later.
  std::printf("  loader         %s\n", a.LoaderRefusal.empty() ? "loads it" : ("refuses it: " + a.LoaderRefusal).c_str());
  if (a.TreeOk)
    std::printf("  partition      %s\n", a.PartitionFaults == 0 ? "proper: every subtree lies on its side"
                                                                : (std::to_string(a.PartitionFaults) + " subtrees reach across their parent's line").c_str());
  for (const TLevelProblem& p : a.Problems) std::printf("  problem        %s\n", p.Message.c_str());
  for (const std::string& n : a.Notes) std::printf("  note           %s\n", n.c_str());
  if (a.TreeOk) PrintStats(a.Stats);
  // Success takes both a loader that accepts the file and an empty problem list: a level that
  // loads but has one problem gives 1. Notes are only printed.
  return a.LoaderRefusal.empty() && a.Problems.empty() ? 0 : 1;
}

// Builds the same text with six settings, one table row each, and writes no level. The text is
// read once, so file access stays out of the times.
int Compare(const std::string& file) {
  const std::string text = ReadText(file);
  std::printf("%-14s %8s %6s %6s %8s %10s\n", "heuristic", "records", "cuts", "depth", "mean", "time ms");
  // One row's setting. For First and Full the sample count is a filler: it is passed on as 0 and
  // left out of the row's name.
  struct TRun {
    TSplitterChoice choice;
    int samples;
  };
  for (const TRun run : {TRun{TSplitterChoice::First, 0}, TRun{TSplitterChoice::Sampled, 4},
                         TRun{TSplitterChoice::Sampled, 8}, TRun{TSplitterChoice::Sampled, 24},
                         TRun{TSplitterChoice::Sampled, 64}, TRun{TSplitterChoice::Full, 0}}) {
    TBspOptions o;
    o.Choice = run.choice;
    o.Samples = run.samples;
    // In seconds, and far above a real build time, so the first repeat replaces it.
    double best = 1e9;
    TBuild b;
    // The fastest of three builds is kept, which leaves out delays from other work on the machine.
    // As best can only fall, the early exit can only happen after the first repeat: 2.5 s stops
    // there, 1.9 s goes on to all three.
    for (int repeat = 0; repeat < 3; ++repeat) {
      b = BuildLevel(text, file, o);
      best = std::min(best, b.Seconds);
      if (best > 2) break;  // one run tells enough about a slow heuristic
    }
    std::string name = SplitterChoiceName(run.choice);
    if (run.choice == TSplitterChoice::Sampled) name.append(" ").append(std::to_string(run.samples));
    // The tree's figures are those of the last repeat, while the time is the best one, turned from
    // seconds into milliseconds.
    std::printf("%-14s %8d %6d %6d %8.2f %10.1f\n", name.c_str(), b.Stats.Records, b.Tree.Splits, b.Stats.Depth,
                b.Stats.MeanDepth, best * 1e3);
  }
  return 0;
}

// Without -o the map goes to standard output and nothing else is printed there, so it can be piped
// or redirected into a file.
int Generate(const TOptions& opt) {
  const std::string text = GridMapText(opt.generate);
  if (opt.output.empty()) {
    std::cout << text;
    return 0;
  }
  WriteFileAtomically(opt.output, text);
  return 0;
}

// Returns 1 if the whole text is a number from lo to hi, otherwise 0. stoi stops at the first
// character that does not fit, so "12x" gives used = 2 against a size of 3 and is refused; no
// digits or an overflow throw and give 0. An out-of-range number is still stored in value, so
// callers must not use it after a 0.
int ParseInt(const std::string& text, int lo, int hi, int& value) {
  try {
    size_t used = 0;
    value = std::stoi(text, &used);
    return used == text.size() && value >= lo && value <= hi;
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Comes first so that it is in place before a mode starts writing files.
  RemoveTemporariesOnSignals();
  TOptions opt;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument and moves i past it, so the loop does not see it again. It is taken
    // whatever it looks like: "-o --check" names an output file "--check".
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (IsHelpOrVersion(a)) {
      // Answers at once: later arguments are not looked at, while a mistake in an earlier one has
      // already been reported.
      return AnswerHelpOrVersion(kCli, a);
    } else if (a == "-o" || a == "--check" || a == "--compare" || a == "--heuristic" || a == "--samples" ||
               a == "--generate-grid") {
      // Fetched once for the whole group of options, because each call of value() uses up an
      // argument.
      const char* v = value();
      if (!v) return UsageError(a + " needs a value");
      if (a == "-o") opt.output = v;
      if (a == "--check") opt.check = v;
      if (a == "--compare") opt.compare = v;
      if (a == "--samples" && !ParseInt(v, 1, 100000, opt.bsp.Samples)) return UsageError("--samples takes 1..100000");
      if (a == "--generate-grid" && !ParseInt(v, 1, kMaxGridRooms, opt.generate))
        return UsageError("--generate-grid takes 1.." + std::to_string(kMaxGridRooms));
      if (a == "--heuristic") {
        // An unknown heuristic name is a usage error (2). Left to itself the exception would
        // escape, since the try block further down covers only the modes.
        try {
          opt.bsp.Choice = ParseSplitterChoice(v);
        } catch (const std::exception& e) {
          return UsageError(e.what());
        }
      }
    } else if (a.size() > 1 && a[0] == '-') {
      return UsageError("unknown option " + a);
    } else if (opt.input.empty()) {
      // A lone "-" also ends up here, as the option test wants more than one character, and is
      // taken as a file name.
      opt.input = a;
    } else {
      return UsageError("more than one map: " + a);
    }
  }
  // Each bool counts as 0 or 1. "MAP --check LEVEL" gives 2 and is refused as ambiguous; "-o FILE"
  // alone gives 0 and is reported as a missing map.
  const int modes = !opt.input.empty() + !opt.check.empty() + !opt.compare.empty() + (opt.generate > 0);
  if (modes != 1) return UsageError(modes ? "give one of MAP, --check, --compare or --generate-grid" : "no map given");
  // Only building needs -o, as Generate can fall back on standard output.
  if (!opt.input.empty() && opt.output.empty()) return UsageError("give the level file to write with -o LEVEL.bsp");
  try {
    // Exactly one mode is set by now, so the order of these tests does not matter and Build is
    // what remains.
    if (!opt.check.empty()) return Check(opt.check);
    if (!opt.compare.empty()) return Compare(opt.compare);
    if (opt.generate) return Generate(opt);
    return Build(opt);
  } catch (const std::exception& e) {
    return ReportRuntimeError(kCli, e.what());
  }
}
