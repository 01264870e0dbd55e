// o2vrax-world-bench: times the light table computation, the loading of a large level and its
// partition check.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "cli_convention.h"
#include "errors.h"
#include "partition_check.h"
#include "scene.h"

namespace {

constexpr const char* kHelp =
    "Usage: o2vrax-world-bench [RECORDS]\n"
    "\n"
    "Times the light table computation, the loading of a generated level of RECORDS\n"
    "records (default 1000000) in a temporary directory, each the front child of the one\n"
    "before, and the partition check of o2vrax-build --check on that chain.\n"
    "\n"
    "  -h, --help  show this help\n"
    "  --version   show the version\n"
    "\n"
    "Exit codes: 0 success, 1 the level could not be written or loaded, 2 usage error.\n";

constexpr TCommandLine kCli{"o2vrax-world-bench", kHelp};

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Times runs computations on the same palette; runs must be at least 1, since the median and
// extremes read from the list of times.
void BenchLightTable(int runs) {
  std::array<uint8_t, kPaletteBytes> pal;
  // The fixed seed gives the same palette on every start, so timings can be compared.
  std::mt19937 rng(1);
  // Keeps the components within 0 to 63.
  for (auto& v : pal) v = static_cast<uint8_t>(rng() % 64);
  // Allocated once, outside the timed part.
  std::vector<uint8_t> table(kLightTableBytes);
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = Clock::now();
    ComputeLightTable(pal, table.data());
    times.push_back(Ms(Clock::now() - t0));
  }
  std::sort(times.begin(), times.end());
  // After sorting, the middle entry is the median: for 9 runs, index 4.
  std::printf("light table: %d runs, median %.1f ms, min %.1f ms, max %.1f ms\n", runs, times[times.size() / 2],
              times.front(), times.back());
}

// A level of `records` random records in a temporary directory with minimal asset files.
std::filesystem::path WriteLargeLevel(int records) {
  // An array and not a pointer to the literal, because mkdtemp writes the chosen name over the X
  // characters.
  char templ[] = "/tmp/o2vrax-bench-XXXXXX";
  if (!mkdtemp(templ)) throw std::runtime_error(std::string(templ) + ": cannot create the directory: " + std::strerror(errno));
  const std::filesystem::path dir = templ;
  // Every byte is 1, header included; only the size of the file is made to fit.
  auto image = [&](const std::string& name, size_t pixels) {
    std::ofstream(dir / name, std::ios::binary) << std::string(kBmpPixelOffset + pixels, '\1');
  };
  image("GUN.BMP", kGunImageBytes);
  for (int i = 0; i < 10; ++i) {
    image("WALL0" + std::to_string(i) + ".BMP", kWallTextureBytes);
    image("FLOOR0" + std::to_string(i) + ".BMP", kFlatTextureBytes);
  }
  std::ofstream out(dir / "big.bsp", std::ios::binary);
  out << records << " 0 0 32 0\r\n";
  std::mt19937 rng(2);
  // Gives -32767 to 32767. The cast must come before the subtraction, which would otherwise wrap
  // in unsigned arithmetic.
  auto coord = [&] { return static_cast<int>(rng() % 65535) - 32767; };
  // With three records the last field reads 1, 2, 0: the final 0 ends the chain.
  for (int i = 0; i < records; ++i) {
    // A chain: each record's front child is the next one.
    out << coord() << ' ' << coord() << ' ' << coord() << ' ' << coord() << " 0 16 112 128 " << rng() % 10
        << ' ' << rng() % 10 << ' ' << rng() % 10 << ' ' << rng() % 10 << ' ' << rng() % 10 << ' ' << rng() % 128
        << ' ' << rng() % 128 << " 0 " << (i + 1 < records ? i + 1 : 0) << "\r\n";
  }
  return dir;
}

// The partition check of o2vrax-build --check on the loaded chain: a tree as deep as it has
// records, the worst case for a check that tests each record against all its ancestors.
void BenchPartitionCheck(const std::vector<TSeg>& segs, int runs) {
  std::vector<double> times;
  size_t faults = 0;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = Clock::now();
    // The records are random, so faults are expected and are counted for the output, not treated
    // as a failure.
    FindPartitionFaults("big.bsp", segs, 20, &faults);
    times.push_back(Ms(Clock::now() - t0));
  }
  std::sort(times.begin(), times.end());
  std::printf("partition check: %zu-record chain, median %.1f ms over %d runs (%zu faulty subtrees)\n", segs.size(),
              times[times.size() / 2], runs, faults);
}

// Removes the large level's directory, also when a load throws, so that no ~100 MB directory
// is left behind.
struct TLevelDirGuard {
  std::filesystem::path Dir;
  ~TLevelDirGuard() {
    // With an error code remove_all reports a failed removal without throwing; an exception
    // leaving a destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(Dir, ignored);
  }
};

// Writes the level once and loads it runs times. The scene is declared outside the inner block, so
// the last loaded records are still there for the partition check after the guard has deleted the
// directory.
void BenchLoad(int records, int runs) {
  double mb = 0;
  std::vector<double> times;
  TScene w;
  {
    const TLevelDirGuard guard{WriteLargeLevel(records)};
    mb = static_cast<double>(std::filesystem::file_size(guard.Dir / "big.bsp")) / 1e6;
    for (int i = 0; i < runs; ++i) {
      // Each run starts from an empty scene, so nothing is reused from the load before. The reset
      // stays outside the timed part.
      w = TScene();
      w.Dir = guard.Dir;
      w.LevelName = "big.bsp";
      const auto t0 = Clock::now();
      LoadLevel(w, TFileMode::ReadOnly);
      times.push_back(Ms(Clock::now() - t0));
    }
  }
  std::sort(times.begin(), times.end());
  const double median = times[times.size() / 2];
  // The median is in milliseconds, hence the division by 1000: 100 MB and a million records in 500
  // ms give 200 MB/s and 2.0 M records/s.
  std::printf("level load: %d records, %.1f MB, median %.1f ms over %d runs: %.0f MB/s, %.1f M records/s\n",
              records, mb, median, runs, mb / (median / 1000), records / (median / 1000) / 1e6);
  BenchPartitionCheck(w.Level.Segs, 3);
}

}  // namespace

int main(int argc, char** argv) {
  // Help is answered before the argument count is checked, so further arguments do not matter.
  if (argc >= 2 && IsHelpOrVersion(argv[1])) return AnswerHelpOrVersion(kCli, argv[1]);
  if (argc > 2) return ReportUsageError(kCli, std::string("more than one record count: ") + argv[2]);
  int records = 1000000;
  if (argc == 2) {
    // The upper limit makes the cast to int below lossless.
    const std::optional<int64_t> count = ParseWholeNumber(argv[1], 1, INT32_MAX);
    if (!count) return ReportUsageError(kCli, "expected a record count of 1 or more, not '" + std::string(argv[1]) + "'");
    records = static_cast<int>(*count);
  }
  BenchLightTable(9);
  try {
    BenchLoad(records, 5);
  } catch (const std::exception& e) {
    return ReportRuntimeError(kCli, ErrorReport(e));
  }
  return 0;
}
