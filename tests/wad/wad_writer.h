#pragma once
// A small WAD writer for tests: lumps from pictures, texture tables and maps drawn as sectors.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace wad_test {

using TBytes = std::vector<uint8_t>;

void Put16(TBytes& out, int64_t v);
void Put32(TBytes& out, int64_t v);
void PutName(TBytes& out, const std::string& name);

struct TWadWriter {
  std::vector<std::pair<std::string, TBytes>> Lumps;
  void Add(const std::string& name, TBytes bytes = {}) { Lumps.emplace_back(name, std::move(bytes)); }
  // Header, lumps, then the directory at the end.
  TBytes Bytes(const char* magic = "IWAD") const;
};

// A picture in the column format; a pixel of -1 is transparent.
TBytes PatchLump(int width, int height, const std::function<int(int x, int y)>& pixel, int left = 0, int top = 0);
// A picture whose columns all point at the same bytes of one column (posts and end marker), as
// a hostile WAD makes a large picture of a small lump.
TBytes SharedColumnPatchLump(int width, int height, const TBytes& column);
TBytes FlatLump(const std::function<uint8_t(int u, int v)>& pixel);
// 256 colours of 8-bit components.
TBytes PaletteLump(const std::function<std::array<uint8_t, 3>(int index)>& colour);

struct TTextureFixture {
  std::string Name;
  int Width, Height;
  struct TPlace {
    int X, Y, Patch;
  };
  std::vector<TPlace> Patches;
};
TBytes TextureLump(const std::vector<TTextureFixture>& textures);
// A texture directory of `entries` offsets that all point at the one entry of `texture`.
TBytes RepeatedEntryTextureLump(int64_t entries, const TTextureFixture& texture);
TBytes PatchNamesLump(const std::vector<std::string>& names);

// A sector drawn as a polygon with the sector on the right of every edge (clockwise, y up).
struct TSideFixture {
  std::string Upper = "-", Lower = "-", Middle = "-";
  int XOffset = 0, YOffset = 0;
};
struct TSectorFixture {
  int Floor = 0, Ceiling = 128;
  std::string FloorFlat = "FLOORA", CeilingFlat = "CEILA";
  std::vector<std::pair<int, int>> Points;
  // Every edge's sidedef, but a two-sided line's side takes no middle texture from it (the
  // two-sided lines of maps name one only for a grate or bars): EdgeSides gives those.
  TSideFixture Sides;
  std::map<size_t, TSideFixture> EdgeSides;  // edge i (from point i) when it differs
  int Tag = 0;
  int Light = 160;
};
struct TThingFixture {
  int X, Y, Angle, Type;
  int Flags = 7;  // every skill
};
struct TLineExtra {
  int Flags = 0, Special = 0, Tag = 0;
};
// An edge that two sectors share becomes one two-sided line, its front in the sector that came
// first. `extras` give lines flags and specials, keyed by the line's first vertex and second.
struct TMapFixture {
  std::vector<TSectorFixture> Sectors;
  std::vector<TThingFixture> Things;
  std::map<std::pair<std::pair<int, int>, std::pair<int, int>>, TLineExtra> Extras;
};
// Adds the marker and THINGS, LINEDEFS, SIDEDEFS, VERTEXES, SEGS (empty) and SECTORS.
void AddMap(TWadWriter& wad, const std::string& name, const TMapFixture& map);

}  // namespace wad_test
