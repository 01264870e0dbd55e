/*
 * Checks how colour assets are computed, loaded and saved, from the light table in memory up to
 * whole start-ups on files. The table tests compare ComputeLightTable with a slow reference and
 * with hand-built palettes, then feed a made-up table to MarkFullLightTextures. The file tests
 * build on a scene directory fixture: they put files into the current directory, call the loaders,
 * and look at the loaded bytes, the files left behind, and the warning or EInOutError. Several of
 * them change permissions, file types or limits, and undo that before the next case runs.
 */
#include <sys/stat.h>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include <random>

#include "../files/file_size_limit.h"
#include "errors.h"
#include "scene_fixture.h"

namespace {

// The light table straight from its definition, without the double-precision pre-test.
void ReferenceLightTable(const std::array<uint8_t, kPaletteBytes>& p, uint8_t* table) {
  // Row s holds, for each colour c, the palette index nearest to c scaled by s / 254. Level 0
  // therefore scales everything to black, and level 254 leaves colours as they are.
  for (int s = 0; s < kLightLevels; ++s) {
    const auto f = static_cast<float>(s / 254.0);
    for (int c = 0; c < 256; ++c) {
      // Each product is rounded to float before it is widened, and the distance below is rounded
      // to float once, after the sum. The rounding is part of the definition, since it decides
      // which near-equal distances count as ties.
      const long double r = static_cast<float>(p[3 * c] * f), g = static_cast<float>(p[3 * c + 1] * f),
                        b = static_cast<float>(p[3 * c + 2] * f);
      // The largest possible distance is 3 * 255 * 255 = 195075, below this start value, so entry
      // 0 is always taken first and index never stays unset by accident.
      float best = 196605.0f;
      int index = 0;
      for (int k = 0; k < 256; ++k) {
        const long double dr = r - p[3 * k], dg = g - p[3 * k + 1], db = b - p[3 * k + 2];
        const auto d = static_cast<float>((dr * dr + dg * dg) + db * db);
        // The strict comparison keeps the earlier entry on equal distances, which gives the lowest
        // index the win.
        if (d < best) best = d, index = k;
      }
      table[s * 256 + c] = static_cast<uint8_t>(index);
    }
  }
}

TEST(LightTable, MatchesItsDefinitionOnVariedPalettes) {
  // A fixed seed, reduced with % rather than a library distribution, gives the same palettes on
  // every platform, so a failing trial can be repeated.
  std::mt19937 rng(7);
  for (int trial = 0; trial < 3; ++trial) {
    std::array<uint8_t, kPaletteBytes> pal;
    // Few distinct values make many ties, which the lowest index must win.
    const int range = trial == 0 ? 64 : trial == 1 ? 4 : 256;
    for (auto& v : pal) v = static_cast<uint8_t>(rng() % range);
    std::vector<uint8_t> fast(kLightTableBytes), ref(kLightTableBytes);
    ComputeLightTable(pal, fast.data());
    ReferenceLightTable(pal, ref.data());
    EXPECT_EQ(fast, ref) << "trial " << trial;
  }
}

TEST(LightTable, FullBrightnessAndDarkestRows) {
  std::array<uint8_t, kPaletteBytes> pal{};
  for (int c = 0; c < 256; ++c) {
    pal[3 * c] = static_cast<uint8_t>(c % 64);
    pal[3 * c + 1] = static_cast<uint8_t>(c / 64 * 20);
    pal[3 * c + 2] = static_cast<uint8_t>(c % 7);
  }
  // Entry 200 repeats entry 3; entries 9 and 17 are the only black ones.
  for (int i = 0; i < 3; ++i) pal[600 + i] = pal[9 + i];
  // The loop above made entry 0 black as well. It has to become another colour, or row 0 would
  // hold 0 instead of 9.
  pal[0] = pal[1] = pal[2] = 5;
  pal[27] = pal[28] = pal[29] = 0;
  pal[51] = pal[52] = pal[53] = 0;
  std::vector<uint8_t> t(kLightTableBytes);
  ComputeLightTable(pal, t.data());
  for (int c = 0; c < 256; ++c) {
    // At full brightness a colour is at distance 0 from itself, so the answer is the first entry
    // with the same three components: c itself, or an earlier twin. For c = 17 that is 9, for c =
    // 200 it is 3.
    int first = c;
    for (int k = 0; k < c; ++k)
      if (pal[3 * k] == pal[3 * c] && pal[3 * k + 1] == pal[3 * c + 1] && pal[3 * k + 2] == pal[3 * c + 2]) {
        first = k;
        break;
      }
    EXPECT_EQ(t[254 * 256 + c], first) << c;
    EXPECT_EQ(t[c], 9) << c;  // the lowest index among the entries nearest black
  }
  EXPECT_EQ(t[254 * 256 + 200], 3);
}

// A slot is marked when the brightest row maps every colour of its texture to itself: here
// every colour but 200, which full light turns into 3.
TEST(LightTable, TexturesThatFullLightLeavesAsTheyAreAreMarked) {
  // With neither a light table nor textures loaded, marking must leave every slot unmarked.
  TAssets assets;
  MarkFullLightTextures(assets);
  for (int n = 0; n < kTextureSlots; ++n) EXPECT_FALSE(assets.WallSameInFullLight[n] || assets.FlatSameInFullLight[n]);

  assets.LightTable.reset(new uint8_t[kLightTableBytes]);
  // Only the brightest row is the identity; the others map everything to 0, so a check against the
  // wrong row would fail.
  for (int s = 0; s < kLightLevels; ++s)
    for (int c = 0; c < 256; ++c) assets.LightTable[s * 256 + c] = static_cast<uint8_t>(s == kLightLevels - 1 ? c : 0);
  assets.LightTable[(kLightLevels - 1) * 256 + 200] = 3;
  struct TCase {
    int slot;
    int changedAt;  // the texel that holds colour 200, -1 for none
  };
  // The changed texel sits at the first byte, the last flat byte and the last wall byte, so a scan
  // that starts late or ends early is caught. In slot 3 the position lies past the end of a flat,
  // so only the wall loses its mark.
  const TCase cases[] = {{0, -1}, {1, 0}, {2, kFlatTextureBytes - 1}, {3, kWallTextureBytes - 1}, {99, -1}};
  for (const TCase& c : cases) {
    assets.WallTextures[c.slot].reset(new uint8_t[kWallTextureBytes]);
    assets.FlatTextures[c.slot].reset(new uint8_t[kFlatTextureBytes]);
    // Walls get colours 0 to 199 and flats 201 to 255, so 200 appears only where a case puts it.
    for (int b = 0; b < kWallTextureBytes; ++b) assets.WallTextures[c.slot][b] = static_cast<uint8_t>(b % 200);
    for (int b = 0; b < kFlatTextureBytes; ++b) assets.FlatTextures[c.slot][b] = static_cast<uint8_t>(255 - b % 55);
    if (c.changedAt >= 0) {
      assets.WallTextures[c.slot][c.changedAt] = 200;
      if (c.changedAt < kFlatTextureBytes) assets.FlatTextures[c.slot][c.changedAt] = 200;
    }
  }
  MarkFullLightTextures(assets);
  for (const TCase& c : cases) {
    EXPECT_EQ(assets.WallSameInFullLight[c.slot], c.changedAt < 0) << "slot " << c.slot;
    EXPECT_EQ(assets.FlatSameInFullLight[c.slot], c.changedAt < 0 || c.changedAt >= kFlatTextureBytes) << "slot " << c.slot;
  }
  EXPECT_FALSE(assets.WallSameInFullLight[5] || assets.FlatSameInFullLight[5]);  // an empty slot

  // Slot 0 was marked by the call before. Marking again without a table has to clear old results,
  // not just skip the work.
  assets.LightTable.reset();
  MarkFullLightTextures(assets);
  EXPECT_FALSE(assets.WallSameInFullLight[0] || assets.FlatSameInFullLight[0]);
}

TEST_F(SceneDirTest, PaletteComputesAndSavesTheTableOnceThenReadsIt) {
  TScene w;
  LoadPalette(w.Assets, TFileMode::ReadWrite);
  ASSERT_EQ(std::filesystem::file_size("PALTBL.DAT"), static_cast<uintmax_t>(kLightTableBytes));
  std::vector<uint8_t> expected(kLightTableBytes);
  ComputeLightTable(w.Assets.Palette, expected.data());
  EXPECT_EQ(std::vector<uint8_t>(w.Assets.LightTable.get(), w.Assets.LightTable.get() + kLightTableBytes), expected);
  EXPECT_EQ(Read("PALTBL.DAT"), std::string(expected.begin(), expected.end()));
  EXPECT_EQ(w.Assets.Palette[3], Read("TEXTURES.PAL")[3]);

  // A second start reads the file as it is, without comparing it with the palette.
  Write("PALTBL.DAT", std::string(kLightTableBytes, '\x07'));
  const auto before = std::filesystem::last_write_time("PALTBL.DAT");
  TScene again;
  LoadPalette(again.Assets, TFileMode::ReadWrite);
  // The palette would not give a table full of 7s, so this value can only have come from the file.
  EXPECT_EQ(again.Assets.LightTable[12345], 7);
  EXPECT_EQ(std::filesystem::last_write_time("PALTBL.DAT"), before);
  // Nothing but the table itself was left behind.
  int files = 0;
  // rfind with position 0 is a prefix test, so a temporary file whose name starts with PALTBL
  // would be counted too.
  for (auto& e : std::filesystem::directory_iterator(".")) files += e.path().filename().string().rfind("PALTBL", 0) == 0;
  EXPECT_EQ(files, 1);
}

TEST_F(SceneDirTest, ShortPaletteRaisesCode100) {
  Write("TEXTURES.PAL", std::string(100, 'x'));
  TScene w;
  try {
    LoadPalette(w.Assets, TFileMode::ReadWrite);
    ADD_FAILURE() << "loaded";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Code(), 100);
    EXPECT_EQ(e.File(), "TEXTURES.PAL");
  }
}

// What start-up does with the light-table file: read a correct one, and otherwise compute the
// table and go on, warning when the file could not be saved or had to be replaced.
class LightTableFile : public SceneDirTest {
 protected:
  struct TOutcome {
    std::string Warning;              // stderr
    std::vector<uint8_t> Table;       // what start-up uses
    std::string File;                 // PALTBL.DAT afterwards, "" when it is no file
  };
  // This member hides the free function of the same name, which is why the call inside needs the
  // leading ::.
  TOutcome LoadPalette() {
    TScene w;
    ::testing::internal::CaptureStderr();
    ::LoadPalette(w.Assets, TFileMode::ReadWrite);
    TOutcome out;
    out.Warning = ::testing::internal::GetCapturedStderr();
    out.Table.assign(w.Assets.LightTable.get(), w.Assets.LightTable.get() + kLightTableBytes);
    // The result is read here, before a test undoes its arrangement. The check keeps Read away
    // from a directory that stands in the file's place.
    if (std::filesystem::is_regular_file("PALTBL.DAT")) out.File = Read("PALTBL.DAT");
    return out;
  }
  // Builds the expected table from the bytes of TEXTURES.PAL directly, without going through the
  // loader under test.
  std::vector<uint8_t> Computed() {
    std::vector<uint8_t> table(kLightTableBytes);
    std::array<uint8_t, kPaletteBytes> pal;
    const std::string bytes = Read("TEXTURES.PAL");
    std::copy(bytes.begin(), bytes.begin() + kPaletteBytes, pal.begin());
    ComputeLightTable(pal, table.data());
    return table;
  }
  // The dot that ends the prefix leaves PALTBL.DAT itself out of the count.
  static int TemporaryFilesLeft() {
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator(".")) n += e.path().filename().string().rfind("PALTBL.DAT.", 0) == 0;
    return n;
  }
};

// Correct means the right length here: the 7s do not match the palette, yet they are used
// unchanged.
TEST_F(LightTableFile, ACorrectFileIsReadAndNotRecomputed) {
  Write("PALTBL.DAT", std::string(kLightTableBytes, '\x07'));
  const auto before = std::filesystem::last_write_time("PALTBL.DAT");
  const TOutcome o = LoadPalette();
  EXPECT_EQ(o.Warning, "");
  EXPECT_EQ(o.Table, std::vector<uint8_t>(kLightTableBytes, 7));
  EXPECT_EQ(std::filesystem::last_write_time("PALTBL.DAT"), before);
}

TEST_F(LightTableFile, AFileOfTheWrongSizeIsReplaced) {
  const std::vector<uint8_t> computed = Computed();
  // An empty file, a short one, and one byte to either side of the exact size, so a table that is
  // too long is refused like one that is too short.
  for (size_t size : {size_t{0}, size_t{100}, size_t{kLightTableBytes - 1}, size_t{kLightTableBytes + 1}}) {
    SCOPED_TRACE(size);
    Write("PALTBL.DAT", std::string(size, '\x07'));
    const TOutcome o = LoadPalette();
    EXPECT_NE(o.Warning.find("warning: PALTBL.DAT holds " + std::to_string(size) + " bytes instead of 65280"),
              std::string::npos)
        << o.Warning;
    EXPECT_EQ(o.Table, computed);
    EXPECT_EQ(o.File, std::string(computed.begin(), computed.end()));
  }
}

TEST_F(LightTableFile, AFileThatCannotBeWrittenIsReportedAndStartUpGoesOn) {
  const std::vector<uint8_t> computed = Computed();
  struct TCase {
    const char* What;
    std::function<void()> Arrange, Restore;
    const char* Reason;
  };
  // Declared outside the cases because Arrange starts the limit and Restore ends it; the lambdas
  // hold it by reference.
  std::optional<TFileSizeLimit> sizeLimit;
  std::vector<TCase> cases = {
      {"a directory in its place", [] { std::filesystem::create_directory("PALTBL.DAT"); },
       [] { std::filesystem::remove("PALTBL.DAT"); },
       "I/O error 5: File access denied: PALTBL.DAT is a directory, not a regular file"},
      // A file size limit fails the write as a full disk does.
      {"no room for the file", [&] { sizeLimit.emplace(1000); }, [&] { sizeLimit.reset(); },
       "I/O error 27: File too large: PALTBL.DAT"},
  };
  // Mode 0555 still allows reading and searching the directory, so the palette loads and only
  // creating the table file fails.
  if (geteuid() != 0)  // root writes into read-only directories
    cases.push_back({"a read-only directory", [] { chmod(".", 0555); }, [] { chmod(".", 0755); },
                     "I/O error 5: File access denied: PALTBL.DAT"});
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    c.Arrange();
    TOutcome o;
    // A throw is recorded without leaving the loop body, so Restore still runs and the next case
    // starts from a usable directory.
    EXPECT_NO_THROW(o = LoadPalette());
    c.Restore();
    EXPECT_EQ(o.Warning, std::string("warning: cannot save the light table: ") + c.Reason +
                             "; it was computed for this run and will be computed again at the next start\n");
    EXPECT_EQ(o.Table, computed);
    EXPECT_EQ(o.File, "");
    EXPECT_EQ(TemporaryFilesLeft(), 0);
  }
}

TEST_F(SceneDirTest, AssetsThatAreNotRegularFilesAreRefusedAtOnce) {
  Write("level1.bsp", "1 0 0 0 0\r\n0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0\r\n");
  for (const char* name : {"GUN.BMP", "WALL00.BMP", "FLOOR00.BMP", "TEXTURES.PAL", "PALTBL.DAT"}) {
    SCOPED_TRACE(name);
    // An empty string stands for a file that was absent, and such a file is not written back at
    // the end of the loop.
    const std::string saved = std::filesystem::exists(name) ? Read(name) : "";
    std::filesystem::remove(name);
    // Reading from a FIFO without a writer can block, so the type has to be checked before any
    // data is asked for.
    ASSERT_EQ(mkfifo(name, 0644), 0);
    try {
      StartUp({"level1.bsp"});
      ADD_FAILURE() << "started";
    } catch (const EInOutError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("I/O error 5: File access denied: ") + name +
                                           " is a FIFO, not a regular file");
    }
    std::filesystem::remove(name);
    if (!saved.empty()) Write(name, saved);
  }
}

TEST_F(SceneDirTest, ImagesAreReadRawFromByte1078) {
  // A header that claims another size and depth is not looked at.
  std::string gun = "BM" + std::string(1076, '\xff');
  // The image starts with 0 while the header is filled with 0xff, so reading one byte too early
  // shows up in the first pixel. The last pixel catches a read that starts late or stops short.
  for (int i = 0; i < kGunImageBytes; ++i) gun += static_cast<char>(i % 251);
  Write("GUN.BMP", gun + "trailing bytes never read");
  TScene w;
  LoadGun(w.Assets, TFileMode::ReadWrite);
  EXPECT_EQ(w.Assets.GunImage[0], 0);
  EXPECT_EQ(w.Assets.GunImage[kGunImageBytes - 1], (kGunImageBytes - 1) % 251);
}

TEST_F(SceneDirTest, ReadOnlyAssetsLoadInReadOnlyMode) {
  Write("level1.bsp", "1 0 0 0 0\r\n0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0\r\n");
  TScene once;
  once.LevelName = "level1.bsp";
  // Has to run before the chmod calls: the read-only load further down needs a finished table on
  // disk.
  LoadPalette(once.Assets, TFileMode::ReadWrite);  // writes PALTBL.DAT
  for (const char* f : {"GUN.BMP", "WALL00.BMP", "FLOOR00.BMP", "TEXTURES.PAL", "PALTBL.DAT", "level1.bsp"})
    chmod(f, 0444);
  TScene w;
  w.LevelName = "level1.bsp";
  EXPECT_NO_THROW(LoadLevel(w, TFileMode::ReadOnly));
  EXPECT_NO_THROW(LoadPalette(w.Assets, TFileMode::ReadOnly));
  if (geteuid() != 0) {
    // Opening for writing would be refused (root is never refused, so this runs as a user only).
    TScene rw;
    rw.LevelName = "level1.bsp";
    try {
      LoadLevel(rw, TFileMode::ReadWrite);
      ADD_FAILURE() << "read/write open of a read-only file succeeded";
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.Code(), 5);
    }
  }
}

}  // namespace
