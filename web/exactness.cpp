// o2vrax-exactness: prints a line of hashes for each of many seeded random palettes, levels,
// views and partition trees: the light table of the palette, the frames of the views and the
// records of the tree the builder makes of random walls, and a walk through rooms in walk mode. Built natively and to WebAssembly
// from this one source, the two programs must print the same lines; the random numbers come
// from mt19937 alone (no distribution, whose results differ between standard libraries).
//
//   o2vrax-exactness [SEEDS]     (default 200)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "builder.h"
#include "heading_trig.h"
#include "renderer.h"
#include "seg_length.h"
#include "viewer_motion.h"

namespace {

// FNV-1a over bytes: enough to tell two outputs apart, and the same everywhere.
uint64_t Hash(const void* data, size_t size, uint64_t h = 1469598103934665603ull) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

class TRandom {
 public:
  explicit TRandom(uint32_t seed) : Engine_(seed) {}
  // Uniform enough in lo..hi for tests; the same on every platform.
  int32_t Pick(int32_t lo, int32_t hi) {
    const uint64_t range = static_cast<uint64_t>(int64_t{hi} - lo) + 1;
    const uint64_t r = (uint64_t{Engine_()} << 32) | Engine_();
    return static_cast<int32_t>(lo + static_cast<int64_t>(r % range));
  }
  uint8_t Byte() { return static_cast<uint8_t>(Engine_()); }

 private:
  std::mt19937 Engine_;
};

void RandomPalette(TRandom& r, TAssets& w) {
  // Half of the palettes are smooth ramps with repeats, where ties between colours are common.
  const bool ramps = r.Pick(0, 1) == 0;
  for (int i = 0; i < kPaletteBytes; ++i)
    w.Palette[static_cast<size_t>(i)] = static_cast<uint8_t>(ramps ? (i / 3 * (1 + i % 3)) % 64 : r.Pick(0, 63));
  w.LightTable.reset(new uint8_t[kLightTableBytes]);
  ComputeLightTable(w.Palette, w.LightTable.get());
}

void RandomAssets(TRandom& r, TAssets& w) {
  for (int i = 0; i < kTextureSlots; ++i) {
    w.WallTextures[static_cast<size_t>(i)].reset(new uint8_t[kWallTextureBytes]);
    w.FlatTextures[static_cast<size_t>(i)].reset(new uint8_t[kFlatTextureBytes]);
    for (int b = 0; b < kWallTextureBytes; ++b) w.WallTextures[static_cast<size_t>(i)][b] = r.Byte();
    for (int b = 0; b < kFlatTextureBytes; ++b) w.FlatTextures[static_cast<size_t>(i)][b] = r.Byte();
  }
  for (auto& g : w.GunImage) g = r.Pick(0, 2) == 0 ? 255 : r.Byte();
}

// A random tree of n records within +-span (0: anywhere in 32 bits), lengths as the loader sets them.
void RandomLevel(TRandom& r, TLevel& w, int n, int32_t span) {
  const auto coord = [&] { return span ? r.Pick(-span, span) : r.Pick(INT32_MIN, INT32_MAX); };
  w.Segs.assign(static_cast<size_t>(n), TSeg{});
  for (TSeg& s : w.Segs) {
    s.X1 = coord(), s.Y1 = coord(), s.X2 = coord(), s.Y2 = coord();
    s.FrontFloor = r.Pick(-64, 64);
    s.FrontCeiling = s.FrontFloor + r.Pick(-16, 256);
    s.BackFloor = r.Pick(-64, 64);
    s.BackCeiling = r.Pick(0, 2) == 0 ? s.BackFloor : s.BackFloor + r.Pick(-16, 256);
    s.WallTex = r.Pick(0, 9), s.FrontFloorTex = r.Pick(0, 9), s.FrontCeilTex = r.Pick(0, 9);
    s.BackFloorTex = r.Pick(0, 9), s.BackCeilTex = r.Pick(0, 9);
    s.TexX = r.Pick(-300, 300), s.TexY = r.Pick(-300, 300);
    s.Length = LoaderSegmentLength(s).value_or(INT32_MAX);
  }
  for (int i = 1; i < n; ++i) {
    for (;;) {
      TSeg& p = w.Segs[static_cast<size_t>(r.Pick(0, i - 1))];
      int32_t& side = r.Pick(0, 1) ? p.FrontChild : p.BackChild;
      if (side == 0) {
        side = i;
        break;
      }
    }
  }
}

TViewer RandomView(TRandom& r, int32_t span) {
  TViewer v;
  v.X = span ? r.Pick(-span, span) : r.Pick(INT32_MIN, INT32_MAX);
  v.Y = span ? r.Pick(-span, span) : r.Pick(INT32_MIN, INT32_MAX);
  v.EyeZ = r.Pick(-100, 300);
  v.Heading = static_cast<uint8_t>(r.Pick(0, 255));
  v.HorizonShift = r.Pick(0, 3) == 0 ? r.Pick(-2000, 2000) : r.Pick(-200, 200);
  return v;
}

// Random crossing walls, some at odd angles so that cuts fall off the grid and bend them.
uint64_t RandomTreeHash(TRandom& r) {
  std::vector<TWallRecord> walls;
  const int n = r.Pick(2, 40);
  const int32_t span = r.Pick(0, 1) ? 300 : 30000;
  for (int i = 0; i < n; ++i) {
    TWallRecord w;
    do {
      w.Seg.X1 = r.Pick(-span, span), w.Seg.Y1 = r.Pick(-span, span);
      w.Seg.X2 = r.Pick(-span, span), w.Seg.Y2 = r.Pick(-span, span);
    } while (w.Seg.X1 == w.Seg.X2 && w.Seg.Y1 == w.Seg.Y2);
    w.Seg.TexX = r.Pick(0, 127);
    w.Line = i, w.Origin = i;
    walls.push_back(w);
  }
  TBspOptions options;
  options.Choice = static_cast<TSplitterChoice>(r.Pick(0, 2));
  const TBspResult tree = BuildBsp(walls, options);
  uint64_t h = Hash(tree.Segs.data(), tree.Segs.size() * sizeof(TSeg));
  h = Hash(&tree.MaxBend, sizeof tree.MaxBend, h);
  for (const auto& [line, bend] : tree.Bends) h = Hash(&bend, sizeof bend, Hash(&line, sizeof line, h));
  return h;
}

// Walk mode through a generated map of rooms with steps: random strides, key moves and turns,
// walls stopping the viewer and the eye following the floor.
uint64_t RandomWalkHash(TRandom& r, const TLevel& level) {
  TViewerMotion motion(level);
  TViewer v = motion.SetWalking(level.Start, true);
  uint64_t h = 1469598103934665603ull;
  for (int step = 0; step < 200; ++step) {
    TMotionRequest request;
    switch (r.Pick(0, 3)) {
      case 0: request.Stride = TStride{r.Pick(-40, 40), HeadingTrig(v.Heading).Sin, HeadingTrig(v.Heading).Cos}; break;
      case 1: request.Forward = r.Pick(-4000, 4000) / 100.0, request.Right = r.Pick(-2000, 2000) / 100.0; break;
      case 2: request.Turn = r.Pick(-800, 800) / 100.0; break;
      default: request.RaiseEye = r.Pick(-10, 10); break;
    }
    request.PassSeconds = r.Pick(0, 40) / 1000.0;
    v = motion.Step(v, request);
    h = Hash(&v, sizeof v, h);
  }
  return h;
}

}  // namespace

int main(int argc, char** argv) {
  const int seeds = argc > 1 ? std::atoi(argv[1]) : 200;
  const TLevel rooms = BuildLevel(GridMapText(4), "rooms.map").Level;
  for (int seed = 1; seed <= seeds; ++seed) {
    TRandom r(static_cast<uint32_t>(seed));
    TScene w;
    RandomPalette(r, w.Assets);
    RandomAssets(r, w.Assets);
    const int32_t spans[] = {20, 400, 5000, 0};
    const int32_t span = spans[seed % 4];
    RandomLevel(r, w.Level, r.Pick(1, 40), span);
    std::printf("%d light %016llx", seed, static_cast<unsigned long long>(Hash(w.Assets.LightTable.get(), kLightTableBytes)));
    TDIB256 dib;
    MakeFrameBuffer(w, dib);
    TRenderer renderer(w, dib);
    for (int frame = 0; frame < 6; ++frame) {
      std::memset(dib.Bits(), 0, static_cast<size_t>(dib.BufferSize()));
      renderer.RenderView(RandomView(r, span));
      std::printf(" %016llx", static_cast<unsigned long long>(Hash(dib.Bits(), static_cast<size_t>(dib.BufferSize()))));
    }
    std::printf(" tree %016llx", static_cast<unsigned long long>(RandomTreeHash(r)));
    std::printf(" walk %016llx\n", static_cast<unsigned long long>(RandomWalkHash(r, rooms)));
  }
  return 0;
}
