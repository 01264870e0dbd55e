// o2vrax-render: the viewer's start-up without a window, for dumps, pictures and benchmarks.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "errors.h"
#include "world.h"

namespace {

constexpr const char* kHelp =
    "Usage: o2vrax-render [LEVEL] [--dump-level]\n"
    "Runs the viewer's start-up in the current directory on LEVEL (default level1.bsp;\n"
    "\".bsp\" is added to a name without a dot).\n"
    "\n"
    "  --dump-level  print the header as 'SegCount PlayerX PlayerY EyeZ Heading', then one\n"
    "                line per record with its 18 fields\n"
    "  --help        show this help\n"
    "  --version     show the version\n"
    "\n"
    "Exit codes: 0 success, 1 start-up failure, 2 usage error.\n";

struct TOptions {
  std::vector<std::string> levelArgs;  // the level name, as the viewer takes it
  bool dumpLevel = false;
};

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
  TOptions opt;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help") {
      std::cout << kHelp;
      return 0;
    } else if (a == "--version") {
      std::cout << "o2vrax-render " O2VRAX_VERSION "\n";
      return 0;
    } else if (a == "--dump-level") {
      opt.dumpLevel = true;
    } else if (a.rfind("--", 0) == 0) {
      return UsageError("unknown option " + a);
    } else if (opt.levelArgs.empty()) {
      opt.levelArgs.push_back(a);
    } else {
      return UsageError("more than one level name: " + a);
    }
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
  return 0;
}
