// interior_views: prints COUNT random views inside a WAD map, one X,Y,Z,HEADING,SHIFT a line,
// as the Freedoom tests pick them, for `o2vrax-render --views-file` and scripts/bench-maps.sh.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "level_views.h"
#include "wad_map.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: interior_views WAD MAP COUNT SEED\n");
    return 2;
  }
  try {
    const TWadFile wad = TWadFile::Open(argv[1]);
    const TWadMap map = ReadMap(wad, argv[2]);
    const int count = std::atoi(argv[3]);
    const auto seed = static_cast<uint32_t>(std::strtoul(argv[4], nullptr, 10));
    for (const TViewer& v : wad_test::RandomViews(map, count, seed)) std::printf("%s\n", FormatView(v).c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "interior_views: %s: %s\n", argv[1], e.what());
    return 1;
  }
  return 0;
}
