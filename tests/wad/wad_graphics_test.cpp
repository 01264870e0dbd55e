// Pictures from a WAD: patches composited into textures, flats, the palette, sprites, and the
// pictures made of them for the slots.
#include <gtest/gtest.h>

#include "slot_pictures.h"
#include "test_wad.h"
#include "things_format.h"
#include "wad_graphics.h"

using namespace wad_test;

namespace {

// wad_ is declared before graphics_ and so destroyed after it, since graphics_ is built on a
// pointer to *wad_. A test that needs another WAD calls Load() again, which replaces both.
class WadGraphics : public ::testing::Test {
 protected:
  void Load(const TWadWriter& w) {
    wad_ = std::make_unique<TWadFile>(TWadFile::FromBytes("t.wad", w.Bytes()));
    graphics_ = std::make_unique<TWadGraphics>(std::vector<const TWadFile*>{wad_.get()});
  }
  void SetUp() override { Load(TestWad()); }

  std::unique_ptr<TWadFile> wad_;
  std::unique_ptr<TWadGraphics> graphics_;
};

TEST_F(WadGraphics, ThePaletteIsPlaypalsFirstInSixBits) {
  const TPalette p = graphics_->Palette();
  // Components are cut, not rounded: the blue 7 is 1.75 in 6 bits and must come out as 1.
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(p[3 * i], i & 63);
    EXPECT_EQ(p[3 * i + 1], i >> 6);
    EXPECT_EQ(p[3 * i + 2], 1);
  }
}

TEST_F(WadGraphics, ATextureIsItsPatchesDrawnAtTheirPlaces) {
  const TComposite t = graphics_->Texture("TWOPATCH");
  EXPECT_TRUE(t.Notes.empty());
  ASSERT_EQ(t.Picture.Width, 64);
  ASSERT_EQ(t.Picture.Height, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 64; ++x) {
      // PRIGHT lies at (32, 8), so its rows count from 8: at y = 39 the left half is already 11
      // while the right is still 20, and at y = 40 the right becomes 21. Above row 8 no patch
      // covers the right half, which leaves 0.
      const int expected = x < 32 ? kLeftColour + y / 32 : y < 8 ? 0 : kRightColour + (y - 8) / 32;
      ASSERT_EQ(t.Picture.At(x, y), expected) << x << ", " << y;
    }
  EXPECT_EQ(graphics_->TextureHeight("DOORTEX"), 72);
  EXPECT_EQ(graphics_->TextureHeight("NOSUCH"), 0);
}

// As a see-through texture: the pixels no patch covers (TWOPATCH's right half above row 8) are
// the see-through index, and a patch's own pixels of that index the nearest other colour; the
// opaque composite of the same texture keeps 0 and 255.
TEST_F(WadGraphics, ASeeThroughTextureKeepsItsHoles) {
  TWadWriter w = TestWad();
  for (auto& [name, bytes] : w.Lumps)
    if (name == "PRIGHT") bytes = PatchLump(32, 120, [](int x, int y) { return x == 3 && y == 5 ? 255 : kRightColour; });
  Load(w);
  const TComposite holes = graphics_->SeeThroughTexture("TWOPATCH"), plain = graphics_->Texture("TWOPATCH");
  EXPECT_TRUE(holes.Notes.empty());
  // Colour 255 is (63, 3, 1), one step from both 254 (62, 3, 1) and 191 (63, 2, 1), so the test
  // asks the function instead of fixing which one stands in.
  const uint8_t stand = NearestOtherColour(graphics_->Palette(), kSpriteTransparent);
  EXPECT_NE(stand, kSpriteTransparent);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 64; ++x) {
      // Pixel (3, 5) of PRIGHT lands on (35, 13), as the patch is drawn at (32, 8).
      const bool hole = x >= 32 && y < 8, own255 = x == 35 && y == 13;
      ASSERT_EQ(holes.Picture.At(x, y), hole ? kSpriteTransparent : own255 ? stand : plain.Picture.At(x, y)) << x << ", " << y;
      if (hole || own255) ASSERT_EQ(plain.Picture.At(x, y), hole ? 0 : 255) << x << ", " << y;
    }
  // In its slot it repeats across and is see-through below its height.
  const TPicture shortGrate = PaintPicture(48, 72, [](int x, int y) { return static_cast<uint8_t>(x + y); });
  // Unlike FitWallTexture(), this does not repeat downwards: slot column 100 reads texture column
  // 100 - 2 * 48 = 4, but the rows from 72 on are transparent.
  const TPicture slot = FitMiddleTexture(shortGrate);
  ASSERT_EQ(slot.Width, 128);
  ASSERT_EQ(slot.Height, 128);
  for (const auto& [u, v] : {std::pair{0, 0}, {47, 71}, {48, 0}, {100, 71}})
    EXPECT_EQ(slot.At(u, v), shortGrate.At(u % 48, v)) << u << ", " << v;
  for (const auto& [u, v] : {std::pair{0, 72}, {100, 127}}) EXPECT_EQ(slot.At(u, v), kSpriteTransparent) << u << ", " << v;
}

TEST_F(WadGraphics, AMissingPatchLeavesAPlaceholderAndANote) {
  TWadWriter w = TestWad();
  for (auto& [name, bytes] : w.Lumps)
    if (name == "PRIGHT") name = "PGONE";
  Load(w);
  const TComposite t = graphics_->Texture("TWOPATCH");
  ASSERT_EQ(t.Notes.size(), 1u);
  EXPECT_EQ(t.Notes[0], "texture TWOPATCH (TEXTURE1 entry 0): its patch PRIGHT (PNAMES entry 1) is missing; a "
                        "placeholder stands in for the texture");
  const TPicture expected = Placeholder(graphics_->Palette(), 64, 128);
  EXPECT_EQ(t.Picture.Pixels, expected.Pixels);
  // A placeholder of one plain colour would fail here.
  EXPECT_NE(expected.At(0, 0), expected.At(8, 0));
  EXPECT_EQ(graphics_->Texture("NOSUCH").Notes.size(), 1u);
}

TEST_F(WadGraphics, FlatsAndSpritesComeFromBetweenTheirMarkers) {
  const std::optional<TPicture> flat = graphics_->Flat("FLOORA");
  ASSERT_TRUE(flat);
  // The column comes first: (40, 10) is right and top, 100 + 10, while (10, 40) is left and
  // bottom, 100 + 5, so swapped axes would show.
  EXPECT_EQ(flat->At(40, 10), kFloorColour + 10);
  EXPECT_EQ(flat->At(10, 40), kFloorColour + 5);
  EXPECT_FALSE(graphics_->Flat("PLEFT")) << "a patch is no flat";
  EXPECT_FALSE(graphics_->Flat("NOSUCH"));
  const std::optional<TPatch> sprite = graphics_->Sprite("PISGA0");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->At(0, 0), -1);
  EXPECT_EQ(sprite->At(5, 0), 155);
  EXPECT_FALSE(graphics_->Sprite("FLOORA"));
}

TEST_F(WadGraphics, APwadTakesWhatItLacksFromTheIwad) {
  TWadWriter iwadWriter;
  AddTestGraphics(iwadWriter);
  TWadWriter pwadWriter;
  AddMap(pwadWriter, "E1M1", TestMap());
  pwadWriter.Add("F_START");
  pwadWriter.Add("CEILA", FlatLump([](int, int) { return uint8_t{77}; }));
  pwadWriter.Add("F_END");
  const TWadFile iwad = TWadFile::FromBytes("i.wad", iwadWriter.Bytes());
  const TWadFile pwad = TWadFile::FromBytes("p.wad", pwadWriter.Bytes("PWAD"));
  // The order of the list is the order of preference: the PWAD's CEILA of 77 hides the IWAD's 120,
  // while FLOORA, absent from the PWAD's own flat range, is still found in the IWAD.
  const TWadGraphics g({&pwad, &iwad});
  EXPECT_EQ(g.Flat("CEILA")->At(0, 0), 77);
  EXPECT_EQ(g.Flat("FLOORA")->At(0, 0), kFloorColour);
  EXPECT_EQ(g.Texture("TWOPATCH").Picture.At(0, 0), kLeftColour);
  EXPECT_EQ(g.Palette()[3 * 5], 5);
  const TWadGraphics alone({&pwad});
  EXPECT_THROW(alone.Palette(), EWadError);
  EXPECT_FALSE(alone.HasTexture("TWOPATCH"));
}

// Names given more than once: a lump name means its last lump (a flat or sprite its last in
// the last range holding it, a patch its last outside those ranges), a texture its first
// definition.
TEST_F(WadGraphics, ALumpNameMeansItsLastLumpAndATextureNameItsFirstDefinition) {
  TWadWriter w = TestWad();
  // DOORTEX is defined again with height 40, and TEXTURE1's 72 must win. NEWTEX is in TEXTURE2
  // alone, which shows that this lump is read as well.
  w.Add("TEXTURE2", TextureLump({{"DOORTEX", 64, 40, {{0, 0, 0}}}, {"NEWTEX", 32, 24, {{0, 0, 0}}}}));
  w.Add("PLEFT", PatchLump(32, 128, [](int, int) { return 33; }));
  w.Add("FF_START");
  w.Add("FLOORA", FlatLump([](int, int) { return uint8_t{44}; }));
  // A flat with a patch's name, placed later in the file: taking it for the patch would spoil
  // TWOPATCH's right half.
  w.Add("PRIGHT", FlatLump([](int, int) { return uint8_t{55}; }));
  w.Add("FF_END");
  w.Add("S_START");
  w.Add("PISGA0", PatchLump(3, 2, [](int, int) { return 66; }));
  w.Add("S_END");
  Load(w);
  EXPECT_EQ(graphics_->TextureHeight("DOORTEX"), 72);
  EXPECT_EQ(graphics_->Texture("DOORTEX").Picture.Height, 72);
  EXPECT_TRUE(graphics_->HasTexture("NEWTEX"));
  EXPECT_EQ(graphics_->TextureHeight("NEWTEX"), 24);
  const TComposite t = graphics_->Texture("TWOPATCH");
  EXPECT_TRUE(t.Notes.empty());
  EXPECT_EQ(t.Picture.At(0, 0), 33);
  EXPECT_EQ(t.Picture.At(40, 8), kRightColour) << "a flat is no patch";
  EXPECT_EQ(graphics_->Flat("FLOORA")->At(0, 0), 44);
  EXPECT_EQ(graphics_->Flat("CEILA")->At(0, 0), 120);
  EXPECT_EQ(graphics_->Sprite("PISGA0")->Width, 3);
  EXPECT_FALSE(graphics_->Flat("PLEFT"));
}

// A patch lump, cut or broken in each way a reader must catch.
TEST_F(WadGraphics, RefusesBrokenPictures) {
  // The lump is 32 bytes: an 8-byte header, two 4-byte column offsets, then two 8-byte columns
  // (top row, length, pad, 3 pixels, pad, end marker). The edits aim at these places: byte 1 is
  // the high byte of the width, making it 0x7F02 = 32514, byte 8 starts column 0's offset, and
  // byte 17 is the length of its post.
  const TBytes good = PatchLump(2, 3, [](int x, int) { return x; });
  TBytes hugeWidth = good;
  hugeWidth[1] = 0x7F;
  TBytes columnPastEnd = good;
  columnPastEnd[8] = 200;
  TBytes postPastEnd = good;
  postPastEnd[8 + 8 + 1] = 250;  // the first post of column 0 claims 250 rows
  TBytes noEnd = good;
  noEnd.pop_back();  // column 1 loses its end marker
  const struct {
    const char* Name;
    TBytes Bytes;
    const char* Message;
  } cases[] = {
      {"header", TBytes{1, 0, 1}, "truncated: 3 bytes are too few for a picture header"},
      {"size", hugeWidth, "the picture claims a size of 32514 x 3"},
      {"column offsets", TBytes(good.begin(), good.begin() + 12), "truncated: the offsets of 2 columns do not fit its 12 bytes"},
      {"column", columnPastEnd, "truncated: column 0 runs past the lump's end (32 bytes)"},
      {"post", postPastEnd, "truncated: a post of column 0 runs past the lump's end (32 bytes)"},
      {"end marker", noEnd, "truncated: column 1 runs past the lump's end (31 bytes)"},
  };
  for (const auto& c : cases) {
    TWadWriter w;
    // An empty lump ahead of the bad one gives that one index 1, so a message with a fixed 0 would
    // fail.
    w.Add("X");
    w.Add("BAD", c.Bytes);
    const TWadFile wad = TWadFile::FromBytes("t.wad", w.Bytes());
    try {
      DecodePatch(wad, 1);
      ADD_FAILURE() << c.Name << ": accepted";
    } catch (const EWadError& e) {
      EXPECT_EQ(e.what(), std::string("t.wad: lump 1 (BAD): ") + c.Message) << c.Name;
    }
  }
  TWadWriter w;
  w.Add("GOOD", good);
  const TPatch p = DecodePatch(TWadFile::FromBytes("t.wad", w.Bytes()), 0);
  // The lump stores columns, the decoded patch rows: with each pixel equal to its x, a width of 2
  // gives 0, 1 three times.
  EXPECT_EQ(p.Pixels, (std::vector<int16_t>{0, 1, 0, 1, 0, 1}));
}

TEST(SlotPictures, WallTexturesKeepTheirTexelsInTheSlot) {
  const TPicture narrow = PaintPicture(48, 72, [](int x, int y) { return static_cast<uint8_t>(x + 2 * y); });
  const TPicture slot = FitWallTexture(narrow);
  ASSERT_EQ(slot.Width, 128);
  ASSERT_EQ(slot.Height, 128);
  // The texture is repeated, not stretched: (127, 127) reads column 127 mod 48 = 31 and row 127
  // mod 72 = 55, value 31 + 110 = 141.
  for (const auto& [u, v] : {std::pair{0, 0}, {47, 71}, {48, 0}, {100, 72}, {127, 127}})
    EXPECT_EQ(slot.At(u, v), narrow.At(u % 48, v % 72)) << u << ", " << v;
  const TPicture wide = PaintPicture(256, 200, [](int x, int y) { return static_cast<uint8_t>(x ^ y); });
  const TPicture cut = FitWallTexture(wide);
  EXPECT_EQ(cut.At(127, 127), wide.At(127, 127));
  EXPECT_EQ(cut.At(5, 100), wide.At(5, 100));
}

TEST(SlotPictures, AFlatTurnsSoThatNorthStaysNorth) {
  // The WAD's row r covers the world's y = -r; the slot's row v covers y = v.
  const TPicture flat = PaintPicture(64, 64, [](int u, int v) { return static_cast<uint8_t>(u + 64 * (v % 4)); });
  const TPicture slot = FlatSlot(flat);
  // Row 0 stays and the others are mirrored: slot row 1 reads flat row 63, and slot row 63 reads
  // row 1. The picture's v mod 4 tells neighbouring rows apart while its values stay within a
  // byte, at most 63 + 192 = 255.
  for (const auto& [u, v] : {std::pair{0, 0}, {3, 1}, {9, 63}, {63, 32}}) EXPECT_EQ(slot.At(u, v), flat.At(u, (64 - v) % 64));
}

TEST(SlotPictures, TheSkyFlatIsTheSkysUpperHalfAndItsMirror) {
  // Four sky columns share a value, so 256 columns shrunk to 64 must give u itself. The 100 added
  // from row 64 down would reveal a row taken from the lower half.
  const TPicture sky = PaintPicture(256, 128, [](int x, int y) { return static_cast<uint8_t>(x / 4 + (y < 64 ? 0 : 100)); });
  const TPicture flat = SkyFlat(sky);
  for (int v = 0; v < 64; ++v)
    for (int u = 0; u < 64; ++u) {
      ASSERT_EQ(flat.At(u, v), u) << u << ", " << v;
    }
  // With pixels equal to their row, the expected values follow 2v up to v = 31 and 2 * (63 - v)
  // after it, so 32 repeats 62 and 63 returns to 0. First and last row are equal, so tiled copies
  // join without a step.
  const TPicture rows = SkyFlat(PaintPicture(64, 128, [](int, int y) { return static_cast<uint8_t>(y); }));
  EXPECT_EQ(rows.At(0, 0), 0);
  EXPECT_EQ(rows.At(0, 31), 62);
  EXPECT_EQ(rows.At(0, 32), 62);
  EXPECT_EQ(rows.At(0, 63), 0);
}

TEST(SlotPictures, TheWeaponStandsOnTheBottomEdgeCentredAndScaledToFit) {
  TPalette palette{};
  // Colour i is (i / 4, i mod 4, 0), so 255 is (63, 3, 0), one step from both 254 (63, 2, 0) and
  // 251 (62, 3, 0); the lower index is expected below.
  for (int i = 0; i < 256; ++i) palette[3 * i] = static_cast<uint8_t>(i / 4), palette[3 * i + 1] = static_cast<uint8_t>(i % 4);
  TPatch small;
  small.Width = 21, small.Height = 10;
  small.Pixels.assign(210, 7);
  small.Pixels[0] = -1;
  small.Pixels[5] = 255;
  // A sprite that fits is not enlarged: this one starts at column (79 - 21) / 2 = 29 and row 60 -
  // 10 = 50, covers columns 29 to 49, and has its pixel 5 at (34, 50).
  const TPicture gun = FitWeapon(small, palette);
  ASSERT_EQ(gun.Width, 79);
  ASSERT_EQ(gun.Height, 60);
  EXPECT_EQ(gun.At(29, 50), 255) << "transparent stays transparent";
  EXPECT_EQ(gun.At(30, 50), 7);
  EXPECT_EQ(gun.At(34, 50), 251) << "a 255 becomes the nearest other colour";
  EXPECT_EQ(gun.At(28, 59), 255);
  EXPECT_EQ(gun.At(49, 59), 7);
  EXPECT_EQ(gun.At(50, 59), 255);
  EXPECT_EQ(gun.At(30, 49), 255);

  TPatch tall;
  tall.Width = 30, tall.Height = 120;
  tall.Pixels.resize(3600);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 30; ++x) tall.Pixels[static_cast<size_t>(y) * 30 + x] = static_cast<int16_t>(y);
  // 120 rows exceed the 60 there are, so both sides are halved. Column 46 is the last of the 15,
  // and row 59 reads sprite row 118.
  const TPicture halved = FitWeapon(tall, palette);  // 15 x 60, from column 32
  EXPECT_EQ(halved.At(32, 0), 0);
  EXPECT_EQ(halved.At(46, 59), 118);
  EXPECT_EQ(halved.At(31, 30), 255);
  EXPECT_EQ(halved.At(47, 30), 255);
}

}  // namespace
