/*
 * Builds in memory, through a TWadWriter, the WAD that the import tests read. The map is given as
 * sector outlines with wall textures, and the pictures as functions from a pixel to a colour
 * index, so a test can work out by hand what a reader must return. Map and graphics are added
 * separately, so the same content can be served whole or split into a PWAD and an IWAD. The order
 * of lumps, textures and patch names matters, because tests quote their indices.
 */
#include "test_wad.h"

namespace wad_test {

namespace {

// The patch of a one-patch texture: its name behind a P, cut to 8 letters.
std::string PatchName(const std::string& texture) {
  std::string name = "P";
  // DOORTEX becomes PDOORTEX and DOORTRAK becomes PDOORTRA, which stay distinct.
  name.append(texture, 0, 7);
  return name;
}

}  // namespace

std::array<uint8_t, 3> TestColour(int i) {
  // The low bits are set so that a cut to 6 bits has something to drop: colour 70 is (27, 4, 7)
  // here and (6, 1, 1) after a shift right by 2.
  return {static_cast<uint8_t>(((i & 63) << 2) | 3), static_cast<uint8_t>((i >> 6) << 2), 7};
}

TMapFixture TestMap() {
  TMapFixture m;
  TSectorFixture a;  // 0
  // Points run clockwise, and point i begins edge i. The extra points on y = 256 and at (256, 128)
  // split A's walls where W, D and B meet them, so that a shared edge has the same two ends in
  // both sectors.
  a.Points = {{0, 0}, {0, 256}, {96, 256}, {160, 256}, {192, 256}, {224, 256}, {256, 256}, {256, 128}, {256, 0}};
  a.Sides = {"DOORTEX", "STEPTEX", "TWOPATCH"};
  a.EdgeSides[0] = {"-", "-", "TWOPATCH", 5, 3};
  a.EdgeSides[2] = {"DOORTEX", "WINLOW", "-"};
  TSectorFixture b;  // 1
  b.Floor = 16;
  b.FloorFlat = "STEPFLAT";
  b.Points = {{256, 0}, {256, 128}, {384, 128}, {384, 0}};
  b.Sides.Middle = "BWALL";
  TSectorFixture w;  // 2
  w.Floor = 48, w.Ceiling = 96;
  w.Points = {{96, 256}, {96, 272}, {160, 272}, {160, 256}};
  w.Sides.Middle = "WINSIDE";
  TSectorFixture c;  // 3
  c.Ceiling = 160;
  c.CeilingFlat = "F_SKY1";
  c.Points = {{0, 272}, {0, 400}, {256, 400}, {256, 272}, {224, 272}, {192, 272}, {160, 272}, {96, 272}};
  c.Sides = {"DOORTEX", "-", "CWALL", 7, 0};
  // Edge 6 runs from (160, 272) to (96, 272), the window as seen from C.
  c.EdgeSides[6] = {"WINUP", "-", "-", 9, 0};
  TSectorFixture d;  // 4
  d.Ceiling = 0;
  d.Points = {{192, 256}, {192, 272}, {224, 272}, {224, 256}};
  d.Sides.Middle = "DOORTRAK";
  m.Sectors = {a, b, w, c, d};
  m.Things = {{300, 40, 0, 2001}, {128, 64, 90, 1}};
  m.Extras[{{256, 128}, {256, 0}}] = {0x10, 0, 0};  // the step's riser: lower unpegged
  m.Extras[{{192, 256}, {224, 256}}] = {0, 1, 0};   // the door, opened by hand from A
  return m;
}

void AddTestGraphics(TWadWriter& wad) {
  wad.Add("PLAYPAL", PaletteLump(TestColour));
  const std::vector<std::pair<std::string, int>> plain = {{"CWALL", 30}, {"BWALL", 40}, {"DOORTEX", 50},
                                                          {"WINUP", 60}, {"WINLOW", 70}, {"STEPTEX", 80},
                                                          {"WINSIDE", 90}, {"DOORTRAK", 95}};
  const std::map<std::string, std::pair<int, int>> sizes = {{"DOORTEX", {64, 72}}, {"WINUP", {64, 32}},
                                                            {"STEPTEX", {32, 16}}, {"WINSIDE", {16, 64}}};
  std::vector<std::string> names = {"PLEFT", "PRIGHT", "PSKY"};
  std::vector<TTextureFixture> textures = {{"TWOPATCH", 64, 128, {{0, 0, 0}, {32, 8, 1}}}, {"SKY1", 256, 128, {{0, 0, 2}}}};
  for (const auto& [name, colour] : plain) {
    const auto size = sizes.count(name) ? sizes.at(name) : std::pair<int, int>{64, 128};
    // The patch index is the length of names before the patch's own name is appended below: CWALL
    // gets 3, after PLEFT, PRIGHT and PSKY.
    textures.push_back({name, size.first, size.second, {{0, 0, static_cast<int>(names.size())}}});
    names.push_back(PatchName(name));
  }
  wad.Add("TEXTURE1", TextureLump(textures));
  wad.Add("PNAMES", PatchNamesLump(names));
  wad.Add("P_START");
  wad.Add("PLEFT", PatchLump(32, 128, [](int, int y) { return kLeftColour + y / 32; }));
  wad.Add("PRIGHT", PatchLump(32, 120, [](int, int y) { return kRightColour + y / 32; }));
  wad.Add("PSKY", PatchLump(256, 128, [](int x, int y) { return 200 + x / 64 + (y < 64 ? 0 : 8); }));
  for (const auto& [name, colour] : plain) {
    const auto size = sizes.count(name) ? sizes.at(name) : std::pair<int, int>{64, 128};
    wad.Add(PatchName(name), PatchLump(size.first, size.second, [c = colour](int, int) { return c; }));
  }
  wad.Add("P_END");
  wad.Add("S_START");
  // A weapon sprite with a transparent corner and one pixel of the colour kept for transparency.
  wad.Add("PISGA0", PatchLump(20, 10, [](int x, int y) { return x < 4 && y < 4 ? -1 : x == 10 && y == 5 ? 255 : 150 + x; }));
  wad.Add("S_END");
  wad.Add("F_START");
  wad.Add("FLOORA", FlatLump([](int u, int v) { return static_cast<uint8_t>(kFloorColour + (v < 32 ? 0 : 5) + (u < 32 ? 0 : 10)); }));
  wad.Add("CEILA", FlatLump([](int, int) { return uint8_t{120}; }));
  wad.Add("STEPFLAT", FlatLump([](int, int) { return uint8_t{125}; }));
  wad.Add("F_SKY1", FlatLump([](int, int) { return uint8_t{130}; }));
  wad.Add("F_END");
}

TWadWriter TestWad() {
  TWadWriter wad;
  // The map goes in first, so its marker is lump 0 and THINGS lump 1, the numbers the refusal
  // tests expect.
  AddMap(wad, "E1M1", TestMap());
  AddTestGraphics(wad);
  return wad;
}

TBytes MapOnlyPwad() {
  TWadWriter wad;
  AddMap(wad, "MAP01", TestMap());
  return wad.Bytes("PWAD");
}

TBytes GraphicsIwad() {
  TWadWriter wad;
  AddTestGraphics(wad);
  return wad.Bytes();
}

}  // namespace wad_test
