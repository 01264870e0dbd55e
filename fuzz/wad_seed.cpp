// Writes the seed inputs of the WAD reader's fuzzer: the import tests' small WAD (a step, a
// window, a door, a two-patch texture, flats, a palette, a sky and a sprite), as an IWAD and as
// a PWAD, and an empty WAD; and two larger ones the fuzzer would not reach by mutation alone:
// one whose texture directory has thousands of entries pointing at one entry of thousands of
// placements, and a convex room of many corners, whose tree is a chain as long as its walls.
// They are made here rather than kept in the corpus, so that the repository holds no WAD file.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "deep_maps.h"
#include "test_wad.h"

namespace {

bool Write(const std::filesystem::path& file, const wad_test::TBytes& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// The test WAD with TEXTURE1 replaced: `entries` offsets at one TWOPATCH of `placements` patches.
wad_test::TWadWriter LargeTextureDirectory(int entries, int placements) {
  wad_test::TWadWriter wad = wad_test::TestWad();
  wad_test::TTextureFixture twoPatch{"TWOPATCH", 64, 128, {}};
  for (int i = 0; i < placements; ++i) twoPatch.Patches.push_back({i % 64 - 32, i % 128 - 64, i % 2});
  for (auto& [name, bytes] : wad.Lumps)
    if (name == "TEXTURE1") bytes = wad_test::RepeatedEntryTextureLump(entries, twoPatch);
  return wad;
}

// The test WAD's graphics with one map: a convex room of `corners` corners.
wad_test::TWadWriter ConvexRoom(int corners) {
  wad_test::TWadWriter wad;
  wad_test::AddTestGraphics(wad);
  wad_test::TMapFixture map;
  wad_test::TSectorFixture room;
  room.Points = deep_maps::ConvexPolygon(corners);
  room.Sides.Middle = "CWALL";
  map.Sectors = {room};
  map.Things = {{0, 0, 90, 1}};
  wad_test::AddMap(wad, "E1M1", map);
  return wad;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: wad_seed DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  const wad_test::TWadWriter wad = wad_test::TestWad();
  const bool ok = Write(dir / "test-iwad.bin", wad.Bytes("IWAD")) && Write(dir / "test-pwad.bin", wad.Bytes("PWAD")) &&
                  Write(dir / "empty.bin", wad_test::TWadWriter{}.Bytes("PWAD")) &&
                  Write(dir / "texture-directory.bin", LargeTextureDirectory(5000, 2000).Bytes()) &&
                  Write(dir / "convex-room.bin", ConvexRoom(800).Bytes());
  if (!ok) std::fprintf(stderr, "wad_seed: %s: cannot write the seeds\n", dir.string().c_str());
  return ok ? 0 : 1;
}
