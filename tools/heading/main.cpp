// o2vrax-heading-table: prints the table of the headings' sines and cosines that
// src/scene/heading_table.inc holds, computed with this machine's long double. Run it on x86
// to generate the table: o2vrax-heading-table > src/scene/heading_table.inc
#include <cstdio>

#include "heading_trig.h"

int main() {
  std::printf("// Cos, Sin, MoveSin, MoveCos of each heading, written by o2vrax-heading-table.\n");
  for (int h = 0; h < 256; ++h) {
    const THeadingTrig t = ComputeHeadingTrig(static_cast<uint8_t>(h));
    std::printf("{%af, %af, %a, %a},\n", static_cast<double>(t.Cos), static_cast<double>(t.Sin), t.MoveSin, t.MoveCos);
  }
  return 0;
}
