#include <sys/stat.h>

#include <gtest/gtest.h>

#include "level_errors.h"
#include "scene_fixture.h"

namespace {

class LevelLoad : public SceneDirTest {
 protected:
  // Loads `text` as level1.bsp; returns the error report, or "" on success.
  std::string Load(const std::string& text) {
    Write("level1.bsp", text);
    scene_.LevelName = "level1.bsp";
    try {
      LoadLevel(scene_, TFileMode::ReadWrite);
      return "";
    } catch (const EStartupError& e) {
      return e.what();
    }
  }
  static std::string Rec(const std::string& fields) { return fields + "\r\n"; }
  TScene scene_;
};

TEST_F(LevelLoad, OneSolidWall) {
  ASSERT_EQ(Load("1 0 0 32 0\r\n-10 100 10 100 0 0 0 64 0 0 0 0 0 0 0 0 0\r\n"), "");
  ASSERT_EQ(scene_.Level.Segs.size(), 1u);
  const TSeg& s = scene_.Level.Segs[0];
  EXPECT_EQ(s.X1, -10);
  EXPECT_EQ(s.Y2, 100);
  EXPECT_EQ(s.FrontCeiling, 64);
  EXPECT_EQ(s.Length, 20);
  EXPECT_EQ(scene_.Level.Start.X, 0);
  EXPECT_EQ(scene_.Level.Start.EyeZ, 32);
  EXPECT_EQ(scene_.Level.Start.Heading, 0);
  EXPECT_EQ(scene_.Level.Start.HorizonShift, 0);
  ASSERT_NE(scene_.Assets.WallTextures[0], nullptr);
  ASSERT_NE(scene_.Assets.FlatTextures[0], nullptr);
  EXPECT_EQ(scene_.Assets.WallTextures[0][0], 10);  // pixels from byte 1078 on
  EXPECT_EQ(scene_.Assets.FlatTextures[0][5], 25);
  EXPECT_EQ(scene_.Assets.GunImage[0], 1);
  for (int i = 1; i < 10; ++i) {
    EXPECT_EQ(scene_.Assets.WallTextures[i], nullptr);
    EXPECT_EQ(scene_.Assets.FlatTextures[i], nullptr);
  }
}

TEST_F(LevelLoad, LengthIsTheRoundedEuclideanLength) {
  const struct {
    const char* ends;
    int32_t length;
  } cases[] = {{"0 0 3 4", 5}, {"0 0 1 1", 1}, {"0 0 2 3", 4}, {"7 7 7 7", 0},
               {"0 0 -3 0", 3},
               {"-2147483647 0 2147483647 0", 2},  // the differences wrap at 32 bits
               {"0 0 2147483647 2147483647", -1}};
  for (const auto& c : cases) {
    const std::string report = Load(Rec("1 0 0 0 0") + Rec(std::string(c.ends) + " 0 0 0 0 0 0 0 0 0 0 0 0 0"));
    if (c.length < 0) {
      // The length does not fit a 32-bit integer.
      EXPECT_NE(report.find("Invalid floating point operation"), std::string::npos) << report;
    } else {
      ASSERT_EQ(report, "") << c.ends;
      EXPECT_EQ(scene_.Level.Segs[0].Length, c.length) << c.ends;
    }
  }
}

TEST_F(LevelLoad, HeadingKeepsItsLowEightBits) {
  for (auto [text, heading] : {std::pair{"300", 44}, {"-1", 255}, {"$1FF", 255}, {"128", 128}}) {
    ASSERT_EQ(Load(Rec(std::string("1 0 0 0 ") + text) + Rec("0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0")), "");
    EXPECT_EQ(scene_.Level.Start.Heading, heading) << text;
  }
}

TEST_F(LevelLoad, RefusesFilesThatEndBeforeTheirRecords) {
  const std::string rec = Rec("1 2 3 4 0 0 0 0 2 3 0 0 0 0 0 0 0");
  const std::string lineFeedsAlone =
      "; its lines end in a line feed alone, but only a carriage return ends a line of a level file:"
      " end every line with CR LF";
  const struct {
    const char* what;
    std::string level;
    std::string report;  // "" when the level loads
  } cases[] = {
      {"two records missing", Rec("3 5 6 7 8") + rec, "Invalid level: level1.bsp: the file ends in record 1 of 3"},
      {"a record cut short", Rec("2 0 0 0 0") + rec + "1 2 3 4 0 0 0",
       "Invalid level: level1.bsp: the file ends in record 1 of 2"},
      {"byte 26 before the last record", Rec("2 0 0 0 0") + rec + "\x1a" + rec,
       "Invalid level: level1.bsp: the file ends in record 1 of 2"},
      {"lines ended by LF alone", "2 5 6 7 8\n1 2 3 4 0 0 0 0 2 3 0 0 0 0 0 0 0\n",
       "Invalid level: level1.bsp: the file ends in record 0 of 2" + lineFeedsAlone},
      {"a header cut short", "4 0 0", "Invalid level: level1.bsp: the file ends in record 0 of 4"},
      {"more records than bytes", Rec("20 0 0 0 0"),
       "Invalid level: level1.bsp: SegCount is 20, more records than the file has bytes (12)"},
      {"the last line without its line end", Rec("1 0 0 0 0") + "0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0", ""},
      {"lines ended by CR alone", "1 0 0 0 0\r0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0\r", ""},
      {"text after the last record", Rec("1 0 0 0 0") + Rec("0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0") + "junk\n", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Load(c.level), c.report) << c.what;
  // The level is read whole before any texture: a refused level loads none, not even those of
  // the records before the one refused.
  Load(Rec("2 0 0 0 0") + Rec("0 0 1 0 0 0 0 0 4 4 4 4 4 0 0 0 0") + "0 0 1 0 0 0 0 0 6 6 6 6");
  EXPECT_EQ(scene_.Assets.WallTextures[4], nullptr);
  EXPECT_EQ(scene_.Assets.WallTextures[6], nullptr);
}

// The files that fuzzing found, kept as they were found among the fuzzer's seeds.
TEST_F(LevelLoad, RefusesTheFuzzedFilesAtOnce) {
  const struct {
    const char* file;
    const char* report;
  } cases[] = {
      {"level-three-of-one.bsp", "Invalid level: level-three-of-one.bsp: the file ends in record 1 of 3"},
      {"level-huge-header.bsp",
       "Invalid level: level-huge-header.bsp: SegCount is 29826161, more records than the file has bytes (21)"},
  };
  for (const auto& c : cases) {
    std::filesystem::copy_file(std::string(O2VRAX_SOURCE_DIR) + "/fuzz/corpus/level_startup/" + c.file, c.file);
    scene_.LevelName = c.file;
    try {
      LoadLevel(scene_, TFileMode::ReadWrite);
      ADD_FAILURE() << c.file << " loaded";
    } catch (const EInvalidLevel& e) {
      EXPECT_EQ(std::string(e.what()), c.report);
    }
    EXPECT_TRUE(scene_.Level.Segs.size() <= 3) << "a table was allocated from the header of " << c.file;
  }
}

// Anything but a regular file is refused at once, and opening it never waits.
TEST_F(LevelLoad, RefusesLevelsThatAreNotRegularFiles) {
  ASSERT_EQ(mkfifo("fifo.bsp", 0644), 0);
  std::filesystem::create_symlink("/dev/zero", "zero.bsp");
  std::filesystem::create_directory("dir.bsp");
  const struct {
    const char* file;
    const char* report;
  } cases[] = {
      {"fifo.bsp", "I/O error 5: File access denied: fifo.bsp is a FIFO, not a regular file"},
      {"zero.bsp", "I/O error 5: File access denied: zero.bsp is a character device, not a regular file"},
      {"dir.bsp", "I/O error 5: File access denied: dir.bsp"},
  };
  for (const auto& c : cases) {
    scene_.LevelName = c.file;
    try {
      LoadLevel(scene_, TFileMode::ReadWrite);
      ADD_FAILURE() << c.file << " loaded";
    } catch (const EInOutError& e) {
      EXPECT_EQ(std::string(e.what()), c.report);
    }
  }
}

TEST_F(LevelLoad, EachSlotIsReadOnceAtItsFirstRecord) {
  ASSERT_EQ(Load(Rec("3 0 0 0 0") + Rec("0 0 1 0 0 0 0 0 3 1 1 1 1 0 0 0 0") +
                 Rec("0 0 2 0 0 0 0 0 3 1 1 1 1 0 0 0 0") + Rec("0 0 3 0 0 0 0 0 0 1 1 1 1 0 0 0 0")),
            "");
  // Replacing the file after loading shows whether the slot is read again: it is not.
  WriteImage("WALL03.BMP", kWallTextureBytes, 99);
  LoadWallTexture(scene_.Assets, 3, TFileMode::ReadWrite);
  EXPECT_EQ(scene_.Assets.WallTextures[3][0], 13);
  EXPECT_NE(scene_.Assets.WallTextures[0], nullptr);
  EXPECT_EQ(scene_.Assets.WallTextures[1], nullptr);
  EXPECT_EQ(scene_.Assets.FlatTextures[0], nullptr);
  EXPECT_NE(scene_.Assets.FlatTextures[1], nullptr);
}

TEST_F(LevelLoad, FailuresAndWhenTheyArise) {
  // Malformed number in a record: raised after its line, before any texture is loaded.
  EXPECT_EQ(Load(Rec("2 0 0 0 0") + Rec("0 0 1 0 0 0 0 0 1 1 1 1 1 0 0 0 0") +
                 Rec("0 0 1 0 0 0 0 0 2 2 2 2 2 0 0 0 17;x")),
            "I/O error 106: Invalid numeric format: level1.bsp");
  EXPECT_EQ(scene_.Assets.WallTextures[1], nullptr);
  EXPECT_EQ(scene_.Assets.WallTextures[2], nullptr);
  // The level's problem comes before a missing texture of an earlier record.
  std::filesystem::remove("WALL01.BMP");
  EXPECT_EQ(Load(Rec("2 0 0 0 0") + Rec("0 0 1 0 0 0 0 0 1 0 0 0 0 0 0 0 0") +
                 Rec("0 0 1 0 0 0 0 0 2 0 0 0 0 0 0 0 17;x")),
            "I/O error 106: Invalid numeric format: level1.bsp");
  WriteImage("WALL01.BMP", kWallTextureBytes, 11);

  // A missing texture is reported in the order of the records, after earlier textures.
  std::filesystem::remove("FLOOR04.BMP");
  EXPECT_EQ(Load(Rec("3 0 0 0 0") + Rec("0 0 1 0 0 0 0 0 1 1 1 1 1 0 0 0 0") +
                 Rec("0 0 1 0 0 0 0 0 2 3 4 3 3 0 0 0 0") + Rec("0 0 1 0 0 0 0 0 5 5 5 5 5 0 0 0 0")),
            "I/O error 2: File not found: FLOOR04.BMP");
  EXPECT_NE(scene_.Assets.WallTextures[2], nullptr);
  EXPECT_NE(scene_.Assets.FlatTextures[3], nullptr);
  EXPECT_EQ(scene_.Assets.WallTextures[5], nullptr);

  // Malformed header: raised after the header line.
  EXPECT_EQ(Load(Rec("1 0 0 0 x") + Rec("0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0")),
            "I/O error 106: Invalid numeric format: level1.bsp");

  // A texture shorter than 1078 + its pixels.
  Write("WALL07.BMP", std::string(2000, 'x'));
  EXPECT_EQ(Load(Rec("1 0 0 0 0") + Rec("0 0 1 0 0 0 0 0 7 0 0 0 0 0 0 0 0")),
            "I/O error 100: Read past end of file (file too short): WALL07.BMP");
}

TEST_F(LevelLoad, MissingGunIsReportedBeforeTheMissingLevel) {
  std::filesystem::remove("GUN.BMP");
  scene_.LevelName = "absent.bsp";
  try {
    LoadLevel(scene_, TFileMode::ReadWrite);
    FAIL() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Code(), 2);
    EXPECT_EQ(e.File(), "GUN.BMP");
  }
  WriteImage("GUN.BMP", kGunImageBytes, 1);
  try {
    LoadLevel(scene_, TFileMode::ReadWrite);
    FAIL() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_EQ(std::string(e.what()), "I/O error 2: File not found: absent.bsp");
  }
}

TEST_F(LevelLoad, RefusesLevelsTheRendererCannotWalk) {
  const std::string ok = "0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 ";
  const struct {
    std::string level;
    const char* report;
  } cases[] = {
      {Rec("0 0 0 0 0"), "Invalid level: level1.bsp: SegCount is 0; a level needs at least one record"},
      {Rec("-4 0 0 0 0"), "Invalid level: level1.bsp: SegCount is -4; a level needs at least one record"},
      {Rec("29826162 0 0 0 0"),
       "Invalid level: level1.bsp: SegCount is 29826162; the segment table would not fit 2147483647 bytes"},
      {Rec("2 0 0 0 0") + Rec(ok + "0 0") + Rec("0 0 1 0 0 0 0 0 0 0 100 0 0 0 0 0 0"),
       "Invalid level: level1.bsp: record 1: FrontCeilTex is 100, must be 0..99"},
      {Rec("1 0 0 0 0") + Rec("0 0 1 0 0 0 0 0 -1 0 0 0 0 0 0 0 0"),
       "Invalid level: level1.bsp: record 0: WallTex is -1, must be 0..99"},
      {Rec("2 0 0 0 0") + Rec(ok + "0 2") + Rec(ok + "0 0"),
       "Invalid level: level1.bsp: record 0: FrontChild is 2, must be below SegCount 2"},
      {Rec("3 0 0 0 0") + Rec(ok + "1 2") + Rec(ok + "2 0") + Rec(ok + "0 0"),
       "Invalid level: level1.bsp: record 1: BackChild names record 2, which record 0 already names as a child"},
      {Rec("3 0 0 0 0") + Rec(ok + "0 0") + Rec(ok + "2 0") + Rec(ok + "0 1"),
       "Invalid level: level1.bsp: record 1 is its own descendant: the child links form a cycle"},
      {Rec("2 0 0 0 0") + Rec(ok + "0 0") + Rec(ok + "0 1"),
       "Invalid level: level1.bsp: record 1 is its own descendant: the child links form a cycle"},
  };
  for (const auto& c : cases) EXPECT_EQ(Load(c.level), c.report);

  // A slot refusal comes before any texture of its record is loaded.
  EXPECT_NE(Load(Rec("1 0 0 0 0") + Rec("0 0 1 0 0 0 0 0 4 0 0 120 0 0 0 0 0")), "");
  EXPECT_EQ(scene_.Assets.WallTextures[4], nullptr);

  // Negative children mean no subtree, down to the lowest number a level holds, and unreached
  // records are allowed. The values stay as they were read.
  EXPECT_EQ(Load(Rec("3 0 0 0 0") + Rec(ok + "-1 -5") + Rec(ok + "0 2") + Rec(ok + "0 0")), "");
  EXPECT_EQ(Load(Rec("2 0 0 0 0") + Rec(ok + "-2147483647 -1") + Rec(ok + "0 0")), "");
  EXPECT_EQ(scene_.Level.Segs[0].BackChild, -2147483647);
  EXPECT_EQ(scene_.Level.Segs[0].FrontChild, -1);
}

TEST_F(LevelLoad, SlotsAbove9LoadTheirOwnFilesAndOnlyTheNamedOnes) {
  for (int n : {10, 57, 99}) WriteImage(WallSlotFileName(n), kWallTextureBytes, n);
  for (int n : {42, 99}) WriteImage(FlatSlotFileName(n), kFlatTextureBytes, 100 + n);
  // Record 0: wall 57, flats 42 and 3; record 1: wall 99, flats 99 and 10 (FLOOR10 is missing).
  ASSERT_EQ(Load(Rec("2 0 0 32 0") + Rec("-10 100 10 100 0 0 0 64 57 42 3 42 42 0 0 0 0") +
                 Rec("-10 200 10 200 0 0 0 64 99 99 99 99 99 0 0 0 0")),
            "");
  for (int n = 0; n < kTextureSlots; ++n) {
    EXPECT_EQ(scene_.Assets.WallTextures[n] != nullptr, n == 57 || n == 99) << "wall slot " << n;
    EXPECT_EQ(scene_.Assets.FlatTextures[n] != nullptr, n == 42 || n == 3 || n == 99) << "flat slot " << n;
  }
  EXPECT_EQ(scene_.Assets.WallTextures[57][0], 57);
  EXPECT_EQ(scene_.Assets.WallTextures[99][1], 100);
  EXPECT_EQ(scene_.Assets.FlatTextures[42][0], 142);
  EXPECT_EQ(scene_.Assets.FlatTextures[99][0], 199);

  EXPECT_EQ(Load(Rec("1 0 0 32 0") + Rec("-10 100 10 100 0 0 0 64 0 10 0 0 0 0 0 0 0")),
            "I/O error 2: File not found: FLOOR10.BMP");
}

TEST_F(LevelLoad, LightFollowsTheSeventeenFieldsOnTheirLine) {
  const std::string wall = "-10 100 10 100 0 0 0 64 0 0 0 0 0 0 0 0 0";
  const struct {
    std::string after;
    int32_t front, back;
  } cases[] = {
      {"", 255, 255},
      {" 128 64", 128, 64},
      {"\t0  255", 0, 255},
      {" $80 $40", 128, 64},
      {" 12 34 a remark", 12, 34},
      {" 128 ;one number is a remark", 255, 255},
      {" ;remark 3 4", 255, 255},
      {" 12 x", 255, 255},
      {"\r\n5 6", 255, 255},  // a line of its own after the last record is never read
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Load(Rec("1 0 0 32 0") + Rec(wall + c.after)), "") << c.after;
    EXPECT_EQ(scene_.Level.Segs[0].FrontLight, c.front) << c.after;
    EXPECT_EQ(scene_.Level.Segs[0].BackLight, c.back) << c.after;
    EXPECT_EQ(scene_.Level.Segs[0].Length, 20);
  }
  // A second record on the next line keeps its own fields whatever the first one's light.
  ASSERT_EQ(Load(Rec("2 0 0 32 0") + Rec(wall + " 7 8") + Rec("-10 200 10 200 0 0 0 64 0 0 0 0 0 0 0 0 0")), "");
  EXPECT_EQ(scene_.Level.Segs[0].FrontLight, 7);
  EXPECT_EQ(scene_.Level.Segs[1].X1, -10);
  EXPECT_EQ(scene_.Level.Segs[1].BackLight, 255);

  EXPECT_EQ(Load(Rec("1 0 0 32 0") + Rec(wall + " 1024 0")),
            "Invalid level: level1.bsp: record 0: FrontLight is 1024, must be 0..1023");
  EXPECT_EQ(Load(Rec("1 0 0 32 0") + Rec(wall + " 0 -1")),
            "Invalid level: level1.bsp: record 0: BackLight is -1, must be 0..1023");
}

// A middle texture follows the two light fields on their line: MidTex, then MidTop, which is
// otherwise the lower of the two ceilings. Its slot loads after the record's four flats.
TEST_F(LevelLoad, AMiddleTextureFollowsTheLightOnItsLine) {
  // An opening: floors 0 and 16, ceilings 64 (front) and 48 (back).
  const std::string opening = "-10 100 10 100 0 16 48 64 0 0 0 0 0 0 0 0 0";
  WriteImage(WallSlotFileName(17), kWallTextureBytes, 70);
  const struct {
    std::string after;
    int32_t mid, top;
  } cases[] = {
      {"", kNoMidTex, 0},
      {" 255 255", kNoMidTex, 0},
      {" 255 255 17", 17, 48},
      {" 200 255 17 -40", 17, -40},
      {"\t255\t255\t$11\t100", 17, 100},
      {" 255 255 17 a remark", 17, 48},
      {" 255 255 -1 17", kNoMidTex, 0},
      {" 255 255 ;17 5", kNoMidTex, 0},
      {" 255 17", kNoMidTex, 0},  // two numbers are the light
      {" 255 ;255 17", kNoMidTex, 0},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Load(Rec("1 0 0 32 0") + Rec(opening + c.after)), "") << c.after;
    EXPECT_EQ(scene_.Level.Segs[0].MidTex, c.mid) << c.after;
    EXPECT_EQ(scene_.Level.Segs[0].MidTop, c.top) << c.after;
    ASSERT_EQ(scene_.Assets.WallTextures[17] != nullptr, c.mid == 17) << c.after;
    if (c.mid == 17) EXPECT_EQ(scene_.Assets.WallTextures[17][0], 70) << c.after;
  }

  EXPECT_EQ(Load(Rec("1 0 0 32 0") + Rec(opening + " 255 255 100")),
            "Invalid level: level1.bsp: record 0: MidTex is 100, must be -1 (none) or 0..99");
  EXPECT_EQ(Load(Rec("1 0 0 32 0") + Rec(opening + " 255 255 -2 0")),
            "Invalid level: level1.bsp: record 0: MidTex is -2, must be -1 (none) or 0..99");
  // The slot's file is opened after the record's flats (FLOOR15 exists; WALL18 and FLOOR16 do not).
  WriteImage(FlatSlotFileName(15), kFlatTextureBytes, 5);
  EXPECT_EQ(Load(Rec("1 0 0 32 0") + Rec("-10 100 10 100 0 16 48 64 0 0 0 15 0 0 0 0 0 255 255 18")),
            "I/O error 2: File not found: WALL18.BMP");
  EXPECT_EQ(Load(Rec("1 0 0 32 0") + Rec("-10 100 10 100 0 16 48 64 0 0 0 16 0 0 0 0 0 255 255 18")),
            "I/O error 2: File not found: FLOOR16.BMP");
}

// Light fields of 256 and more mark a sky: the first record that marks one loads SKY.BMP after
// its own textures, once; a level without a mark never opens it.
TEST_F(LevelLoad, ASkyMarkLoadsTheSkyPanoramaOnce) {
  const std::string wall = "-10 100 10 100 0 0 0 64 0 0 0 0 0 0 0 0 0";
  ASSERT_EQ(Load(Rec("1 0 0 32 0") + Rec(wall + " 200 255")), "");
  EXPECT_EQ(scene_.Assets.Sky, nullptr);
  EXPECT_EQ(Load(Rec("1 0 0 32 0") + Rec(wall + " 255 767")), "I/O error 2: File not found: SKY.BMP");
  WriteImage(kSkyFile, kSkyBytes, 3);
  ASSERT_EQ(Load(Rec("2 0 0 32 0") + Rec(wall + " 456 255") + Rec(wall + " 255 512")), "");
  ASSERT_NE(scene_.Assets.Sky, nullptr);
  EXPECT_EQ(scene_.Assets.Sky[0], 3);
  EXPECT_EQ(scene_.Assets.Sky[kSkyBytes - 1], static_cast<uint8_t>(3 + kSkyBytes - 1));
  EXPECT_EQ(scene_.Level.Segs[0].FrontLight, 456);
  // A sky file too short for the panorama fails as a short texture does.
  WriteImage(kSkyFile, kSkyBytes - 1, 3);
  EXPECT_NE(Load(Rec("1 0 0 32 0") + Rec(wall + " 256 256")), "");
}

}  // namespace
