#pragma once
#include <cstdint>
#include <iosfwd>

#include "renderer.h"
#include "world.h"

// Renders `frames` frames along a fixed path from the world's current viewer (a full turn in
// place, then walking forward and back along the start heading) and prints the frame times
// next to a fill baseline measured in the same run. Leaves the last frame in the buffer.
void RunBenchmark(TWorld& world, TRenderer& renderer, TDIB256& dib, int64_t frames, std::ostream& out);
