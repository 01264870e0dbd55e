// The builder on fuzzed map text, with the default heuristic and with "first". A map is either
// refused with the problems it has (EMapError) or built into a tree that is a proper
// partition and that the level checks accept; anything else is a fault of the builder.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "builder.h"
#include "level_checks.h"
#include "partition_check.h"

namespace {

void Build(const std::string& text, const TBspOptions& options) {
  TBuild b;
  try {
    b = BuildLevel(text, "fuzz.map", options);
  } catch (const EMapError&) {
    return;
  }
  if (!FindBadChildLinks("fuzz.bsp", b.Level.Segs).empty() ||
      !FindPartitionFaults("fuzz.bsp", b.Level.Segs, 1).empty()) {
    std::fprintf(stderr, "the builder made a level the checks refuse\n");
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Build(text, TBspOptions{});
  TBspOptions first;
  first.Choice = TSplitterChoice::First;
  Build(text, first);
  return 0;
}
