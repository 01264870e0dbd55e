// o2vrax-import-bench: imports every map of the WADs given and prints a table of what the
// tree came to and how long each import took, writing nothing.
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

#include "cli_convention.h"
#include "level_import.h"
#include "wad_map.h"

namespace {

constexpr const char* kHelp =
    "Usage: o2vrax-import-bench WAD...\n"
    "\n"
    "Imports every map of each WAD as o2vrax-import would, writing nothing, and prints a\n"
    "table of each map: sectors, lines, records against the map's own SEGS, cuts, cuts off\n"
    "the integer grid, the largest bend, tree depth and import time.\n"
    "\n"
    "  -h, --help  show this help\n"
    "  --version   show the version\n"
    "\n"
    "Exit codes: 0 success, 1 a WAD could not be read, 2 usage error.\n";

constexpr TCommandLine kCli{"o2vrax-import-bench", kHelp};

using Clock = std::chrono::steady_clock;

// Prints one row per map and raises slowest and worstRatio, which carry over from one WAD to the
// next. A map that fails to import gets a row of its own and the loop goes on, but an error from
// opening the WAD or listing its maps goes up to main.
void BenchWad(const std::string& path, int& slowest, double& worstRatio) {
  const TWadFile wad = TWadFile::Open(path);
  for (const TMapEntry& e : ListMaps(wad)) {
    TImportOptions options;
    options.Map = e.Name;
    try {
      // Only the import is timed; the WAD is already open.
      const auto t0 = Clock::now();
      const TImport im = ImportMap(wad, nullptr, options);
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      // A map without SEGS gets ratio 0 instead of a division by zero. 110 records against 100
      // SEGS give 1.10.
      const double ratio = im.MapSegs ? static_cast<double>(im.Stats.Records) / im.MapSegs : 0;
      std::printf("| %-5s | %7d | %5d | %7d | %5d | %5.2f | %4d | %8d | %5.2f | %5d | %7.1f |\n", im.MapName.c_str(),
                  im.Sectors, im.Lines, im.Stats.Records, im.MapSegs, ratio, im.Tree.Splits, im.Tree.InexactSplits,
                  im.Tree.MaxBend, im.Stats.Depth, ms);
      // Fractions are dropped: 7.9 ms counts as 7.
      slowest = std::max(slowest, static_cast<int>(ms));
      worstRatio = std::max(worstRatio, ratio);
    } catch (const std::exception& x) {
      std::printf("| %-5s | failed: %s\n", e.Name.c_str(), x.what());
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // All arguments are checked before the first WAD is opened. A lone "-" passes as a path.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (IsHelpOrVersion(arg)) return AnswerHelpOrVersion(kCli, arg);
    if (arg.size() > 1 && arg[0] == '-') return ReportUsageError(kCli, "unknown option: " + arg);
  }
  if (argc < 2) return ReportUsageError(kCli, "no WAD given");
  std::printf("| map   | sectors | lines | records |  SEGS | ratio | cuts | off grid | bend  | depth | time ms |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
  int slowest = 0;
  double worstRatio = 0;
  try {
    // The first unreadable WAD ends the run without the summary; rows already printed stay.
    for (int i = 1; i < argc; ++i) BenchWad(argv[i], slowest, worstRatio);
  } catch (const std::exception& e) {
    return ReportRuntimeError(kCli, e.what());
  }
  // The goals are only printed: missing one, or a map that failed, does not change the exit code.
  std::printf("slowest import %d ms (goal: under 1000), largest records / SEGS %.2f (goal: at most 1.2)\n", slowest, worstRatio);
  return 0;
}
