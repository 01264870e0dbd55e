// Small WADs that ask for huge pictures: each is refused at once with a message that names the
// texture or sprite and the limit, or decodes within its bounds.
#include <gtest/gtest.h>

#include "level_import.h"
#include "test_wad.h"
#include "wad_graphics.h"

using namespace wad_test;

namespace {

constexpr int kHuge = 4096;

// One post of `length` rows from the top, and the end of the column.
TBytes OnePostColumn(int length) {
  TBytes c(static_cast<size_t>(length) + 5, 7);
  c[0] = 0, c[1] = static_cast<uint8_t>(length), c[2] = 0;
  c[c.size() - 2] = 0, c[c.size() - 1] = 0xFF;
  return c;
}

// `posts` posts of no rows, each starting where the last did, and the end of the column.
TBytes EmptyPostsColumn(int posts) {
  TBytes c;
  for (int i = 0; i < posts; ++i) c.insert(c.end(), {0, 0, 0, 0});
  c.push_back(0xFF);
  return c;
}

// A WAD with the palette, a texture directory and the picture lumps given.
TWadFile HostileWad(const TBytes& textures, const std::vector<std::pair<std::string, TBytes>>& patches,
                    const std::vector<std::pair<std::string, TBytes>>& sprites = {}) {
  TWadWriter w;
  w.Add("PLAYPAL", PaletteLump(TestColour));
  w.Add("TEXTURE1", textures);
  w.Add("PNAMES", PatchNamesLump({"BIGPATCH"}));
  for (const auto& [name, bytes] : patches) w.Add(name, bytes);
  w.Add("S_START");
  for (const auto& [name, bytes] : sprites) w.Add(name, bytes);
  w.Add("S_END");
  return TWadFile::FromBytes("t.wad", w.Bytes());
}

TTextureFixture PlacedMany(int placements) {
  TTextureFixture t{"HUGE", kHuge, kHuge, {}};
  t.Patches.assign(static_cast<size_t>(placements), {0, 0, 0});
  return t;
}

const TBytes& BigPatch() {
  static const TBytes patch = SharedColumnPatchLump(kHuge, kHuge, OnePostColumn(200));
  return patch;
}

struct TRefusal {
  const char* Name;
  std::function<TWadFile()> Wad;
  std::function<void(const TWadGraphics&)> Ask;
  std::string Message;
};

TEST(PictureBudget, HugePicturesAreRefusedNamingWhatAndTheLimit) {
  const auto texture = [](const TWadGraphics& g) { g.Texture("HUGE"); };
  const auto sprite = [](const TWadGraphics& g) { g.Sprite("PISGA0"); };
  const TRefusal cases[] = {
      {"a texture of 32767 placements of a 4096 x 4096 patch",
       [] { return HostileWad(TextureLump({PlacedMany(32767)}), {{"BIGPATCH", BigPatch()}}); }, texture,
       "t.wad: lump 1 (TEXTURE1): texture HUGE (TEXTURE1 entry 0) has 32767 patch placements; the limit is 4096"},
      {"a million texture offsets at one entry of 32767 placements",
       [] { return HostileWad(RepeatedEntryTextureLump(1000000, PlacedMany(32767)), {{"BIGPATCH", BigPatch()}}); },
       texture,
       "t.wad: lump 1 (TEXTURE1): texture HUGE (TEXTURE1 entry 0) has 32767 patch placements; the limit is 4096"},
      {"a texture of 4096 placements of a 4096 x 4096 patch",
       [] { return HostileWad(TextureLump({PlacedMany(4096)}), {{"BIGPATCH", BigPatch()}}); }, texture,
       "t.wad: lump 1 (TEXTURE1): texture HUGE (TEXTURE1 entry 0) would take the pictures of this import past the "
       "limit of 268435456 pixels decoded, composited and drawn"},
      {"a sprite of 4096 x 4096",
       [] { return HostileWad(TextureLump({}), {}, {{"PISGA0", SharedColumnPatchLump(kHuge, kHuge, OnePostColumn(9))}}); },
       sprite, "t.wad: lump 4 (PISGA0): sprite PISGA0 claims 4096 x 4096 pixels; the limit is 1048576 pixels"},
      {"a 4 MB sprite whose columns share a million posts",
       [] { return HostileWad(TextureLump({}), {}, {{"PISGA0", SharedColumnPatchLump(1024, 1024, EmptyPostsColumn(1000000))}}); },
       sprite, "t.wad: lump 4 (PISGA0): column 0 has more than 2050 posts, more than a picture of 1024 rows can use"},
  };
  for (const TRefusal& c : cases) {
    SCOPED_TRACE(c.Name);
    const TWadFile wad = c.Wad();
    const TWadGraphics graphics({&wad});
    try {
      c.Ask(graphics);
      ADD_FAILURE() << "accepted";
    } catch (const EWadError& e) {
      EXPECT_EQ(e.what(), c.Message);
    }
  }
}

// Within the limits the same pictures decode: a large texture of one patch and its sprite.
TEST(PictureBudget, LargePicturesWithinTheLimitsAreMade) {
  const TWadFile wad = HostileWad(TextureLump({PlacedMany(3)}), {{"BIGPATCH", BigPatch()}},
                                  {{"PISGA0", SharedColumnPatchLump(1024, 1024, OnePostColumn(9))}});
  const TWadGraphics graphics({&wad});
  const TComposite t = graphics.Texture("HUGE");
  EXPECT_TRUE(t.Notes.empty());
  ASSERT_EQ(t.Picture.Width, kHuge);
  EXPECT_EQ(t.Picture.At(kHuge - 1, 199), 7);
  EXPECT_EQ(t.Picture.At(kHuge - 1, 200), 0);
  const std::optional<TPatch> s = graphics.Sprite("PISGA0");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->At(1023, 8), 7);
  EXPECT_EQ(s->At(1023, 9), -1);
}

// Posts of a tall picture count from the one before; the rows they reach stay within the
// picture however many posts there are.
TEST(PictureBudget, PostsOfATallPictureCountOnFromTheLastOne) {
  TBytes column{254, 2, 0, 5, 6, 0};  // rows 254 and 255
  column.insert(column.end(), {100, 1, 0, 8, 0});  // 100 <= 254: from the last start, row 354
  column.insert(column.end(), {254, 1, 0, 9, 0});  // row 608, below the picture: not drawn
  column.push_back(0xFF);
  TWadWriter w;
  w.Add("TALL", SharedColumnPatchLump(2, 400, column));
  const TPatch p = DecodePatch(TWadFile::FromBytes("t.wad", w.Bytes()), 0);
  EXPECT_EQ(p.At(1, 253), -1);
  EXPECT_EQ(p.At(1, 254), 5);
  EXPECT_EQ(p.At(1, 255), 6);
  EXPECT_EQ(p.At(1, 354), 8);
  EXPECT_EQ(std::count(p.Pixels.begin(), p.Pixels.end(), 9), 0);
}

// The import stops with the texture's name instead of compositing for hours.
TEST(PictureBudget, AnImportOfAHugeTextureIsRefused) {
  TWadWriter w = TestWad();
  TTextureFixture huge = PlacedMany(32767);
  huge.Name = "TWOPATCH";
  for (auto& [name, bytes] : w.Lumps)
    if (name == "TEXTURE1") bytes = RepeatedEntryTextureLump(1000000, huge);
  const TWadFile wad = TWadFile::FromBytes("t.wad", w.Bytes());
  try {
    ImportMap(wad, nullptr, {});
    ADD_FAILURE() << "accepted";
  } catch (const EWadError& e) {
    EXPECT_NE(std::string(e.what()).find("texture TWOPATCH (TEXTURE1 entry 0) has 32767 patch placements; the limit is 4096"),
              std::string::npos)
        << e.what();
  }
}

}  // namespace
