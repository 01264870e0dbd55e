// The WAD directory, the map lumps and their refusals: each names the file, the lump and the
// index of what is wrong.
#include <gtest/gtest.h>

#include "test_wad.h"
#include "wad_file.h"
#include "wad_map.h"

using namespace wad_test;

namespace {

// Turns the outcome into one string to compare: the text of the EWadError, or "(accepted)" if
// nothing was thrown. An exception of another type passes through and fails the test.
std::string Refusal(const std::function<void()>& read) {
  try {
    read();
  } catch (const EWadError& e) {
    return e.what();
  }
  return "(accepted)";
}

std::string ReadMapRefusal(const TBytes& bytes, const std::string& map = "E1M1") {
  // Parsing the directory and reading the map both happen inside the guarded call, so a refusal
  // from either is returned.
  return Refusal([&] { ReadMap(TWadFile::FromBytes("t.wad", bytes), map); });
}

// Writes v least significant byte first, as WAD integers are stored. The four bytes must already
// exist, since b is not grown.
void SetU32(TBytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Where lump `index`'s directory entry is.
size_t Entry(const TBytes& b, int index) {
  // Header bytes 8 to 11 hold the directory's offset, and an entry takes 16 bytes: offset, size,
  // name. The top byte is widened before its shift, as 128 or more shifted by 24 would not fit an
  // int.
  return (b[8] | b[9] << 8 | b[10] << 16 | static_cast<size_t>(b[11]) << 24) + 16 * static_cast<size_t>(index);
}

TEST(WadFile, ReadsTheDirectoryAndFindsTheLastLumpOfAName) {
  TWadWriter w;
  w.Add("ONE", {1, 2, 3});
  w.Add("two", {4});
  w.Add("ONE", {5, 6});
  const TWadFile wad = TWadFile::FromBytes("t.wad", w.Bytes("PWAD"));
  EXPECT_FALSE(wad.IsIwad());
  ASSERT_EQ(wad.LumpCount(), 3);
  EXPECT_EQ(wad.Name(1), "TWO");
  EXPECT_EQ(wad.FindLast("ONE"), 2);
  // The search range is half open: 2 is excluded, so the later ONE at index 2 is not seen.
  EXPECT_EQ(wad.FindLast("ONE", 0, 2), 0);
  EXPECT_EQ(wad.FindLast("THREE"), -1);
  const auto data = wad.Data(2);
  EXPECT_EQ(TBytes(data.begin(), data.end()), (TBytes{5, 6}));
}

TEST(WadFile, MarkersBoundFlatsInBothSpellings) {
  TWadWriter w;
  for (const char* name : {"A", "F_START", "F1_START", "X", "F1_END", "F_END", "B", "FF_START", "Y", "FF_END"}) w.Add(name);
  const std::vector<TLumpRange> flats = MarkedRanges(TWadFile::FromBytes("t.wad", w.Bytes()), 'F');
  ASSERT_EQ(flats.size(), 2u);
  // First is the lump after the start marker, End the index of the end marker. F_START is lump 1
  // and F_END lump 5, which gives 2 to 5 with the inner F1 markers left inside; FF_START at 7 and
  // FF_END at 9 give 8 to 9.
  EXPECT_EQ((std::vector<int>{flats[0].First, flats[0].End, flats[1].First, flats[1].End}), (std::vector<int>{2, 5, 8, 9}));
}

TEST(WadFile, RefusesWhatIsNoWadAndDirectoriesPastTheEnd) {
  const TBytes good = TestWad().Bytes();
  TBytes pastEnd = good;
  // With the directory moved to 20 bytes before the end, one 16-byte entry fits and the second
  // does not.
  SetU32(pastEnd, 8, static_cast<uint32_t>(good.size() - 20));
  TBytes negative = good;
  // The lump count is a signed 32-bit field at offset 4, so these bits read as -1.
  SetU32(negative, 4, 0xFFFFFFFF);
  const struct {
    const char* Name;
    TBytes Bytes;
    const char* Message;
  } cases[] = {
      {"text", TBytes{'h', 'e', 'l', 'l', 'o', '\n'},
       "t.wad: not a WAD file: it starts with \"hell\" instead of \"IWAD\" or \"PWAD\""},
      {"empty", TBytes{}, "t.wad: not a WAD file: it starts with \"\" instead of \"IWAD\" or \"PWAD\""},
      {"short header", TBytes{'P', 'W', 'A', 'D', 1, 0}, "t.wad: not a WAD file: 6 bytes are too few for the 12-byte header"},
      {"directory past the end", pastEnd,
       nullptr},
      {"negative count", negative, "t.wad: the header gives a negative lump count (-1)"},
  };
  // The signature is judged before the length: the text and the short header are both 6 bytes, yet
  // one is refused for its letters and the other for its size. A null Message marks the case whose
  // text depends on the size of the test WAD, which is checked in two pieces.
  for (const auto& c : cases) {
    const std::string refusal = Refusal([&] { TWadFile::FromBytes("t.wad", c.Bytes); });
    if (c.Message) {
      EXPECT_EQ(refusal, c.Message) << c.Name;
    } else {
      EXPECT_NE(refusal.find("t.wad: the directory (" + std::to_string(TestWad().Lumps.size()) + " entries at offset"),
                std::string::npos)
          << refusal;
      EXPECT_NE(refusal.find("runs past the end of the file (" + std::to_string(good.size()) + " bytes)"), std::string::npos)
          << refusal;
    }
  }
}

TEST(WadFile, OpeningAMissingFileNamesIt) {
  EXPECT_EQ(Refusal([] { TWadFile::Open("/nonexistent/x.wad"); }),
            "/nonexistent/x.wad: I/O error 3: Path not found");
}

TEST(WadMap, ListsTheMapsWithTheirFormats) {
  TWadWriter w = TestWad();
  AddMap(w, "E1M2", TestMap());
  w.Add("MAP07");
  w.Add("TEXTMAP", {'x'});
  w.Add("ENDMAP");
  AddMap(w, "MAP08", TestMap());
  w.Add("BEHAVIOR", {0});
  const std::vector<TMapEntry> maps = ListMaps(TWadFile::FromBytes("t.wad", w.Bytes()));
  ASSERT_EQ(maps.size(), 4u);
  const char* names[] = {"E1M1", "E1M2", "MAP07", "MAP08"};
  const TMapFormat formats[] = {TMapFormat::Classic, TMapFormat::Classic, TMapFormat::Udmf, TMapFormat::Hexen};
  for (size_t i = 0; i < maps.size(); ++i) {
    EXPECT_EQ(maps[i].Name, names[i]);
    EXPECT_EQ(maps[i].Format, formats[i]) << names[i];
  }
  // MAP07 spans its marker, TEXTMAP and ENDMAP; its one byte is TEXTMAP's.
  EXPECT_EQ(maps[2].End - maps[2].Marker, 3);
  EXPECT_EQ(maps[2].Bytes, 1u);
}

TEST(WadMap, CountsAMapsRecordsFromItsOwnLumpsSizes) {
  TWadWriter w = TestWad();
  w.Add("E1M2");
  // Two 10-byte things and half of a third; the 28 bytes below are exactly two 14-byte lines.
  w.Add("THINGS", TBytes(25, 0));
  w.Add("LINEDEFS", TBytes(28, 0));
  const TWadFile wad = TWadFile::FromBytes("t.wad", w.Bytes());
  const std::vector<TMapEntry> maps = ListMaps(wad);
  ASSERT_EQ(maps.size(), 2u);
  const TWadMap first = ReadMap(wad, "E1M1");
  EXPECT_EQ(ReadMap(wad, "e1M1").Name, "E1M1") << "a map is named in any case";
  EXPECT_EQ(MapLumpRecords(wad, maps[0], "THINGS", kThingBytes), first.Things.size());
  EXPECT_EQ(MapLumpRecords(wad, maps[0], "SECTORS", kSectorBytes), first.Sectors.size());
  EXPECT_EQ(MapLumpRecords(wad, maps[1], "THINGS", kThingBytes), 2u) << "a partial record is not counted";
  EXPECT_EQ(MapLumpRecords(wad, maps[1], "LINEDEFS", kLineBytes), 2u);
  EXPECT_EQ(MapLumpRecords(wad, maps[1], "SECTORS", kSectorBytes), 0u) << "E1M1's SECTORS are not E1M2's";
  EXPECT_EQ(first.SegCount, static_cast<int>(MapLumpRecords(wad, maps[0], "SEGS", kSegBytes)));
}

TEST(WadMap, RefusesOtherFormatsByNameAndListsTheMapsThereAre) {
  TWadWriter w = TestWad();
  w.Add("MAP07");
  w.Add("TEXTMAP", {'x'});
  w.Add("ENDMAP");
  AddMap(w, "MAP08", TestMap());
  w.Add("BEHAVIOR", {0});
  const TBytes bytes = w.Bytes();
  // Lump numbers start at 0, so the first lump appended to the test WAD is numbered by the old
  // lump count. MAP08 comes after MAP07, TEXTMAP and ENDMAP, thus 3 later.
  const int udmf = static_cast<int>(TestWad().Lumps.size()), hexen = udmf + 3;
  EXPECT_EQ(ReadMapRefusal(bytes, "MAP07"),
            "t.wad: lump " + std::to_string(udmf) +
                " (MAP07): the map is a UDMF text map (TEXTMAP); only classic binary maps can be imported");
  EXPECT_EQ(ReadMapRefusal(bytes, "MAP08"),
            "t.wad: lump " + std::to_string(hexen) +
                " (MAP08): the map is in the Hexen format (it has a BEHAVIOR lump); only classic binary maps can be imported");
  EXPECT_EQ(ReadMapRefusal(bytes, "E2M2"), "t.wad: has no map E2M2; its maps are E1M1 MAP07 MAP08");
  TWadWriter none;
  AddTestGraphics(none);
  EXPECT_EQ(ReadMapRefusal(none.Bytes(), ""), "t.wad: holds no maps");
}

// The test WAD with one map lump changed: lump 1 THINGS, 2 LINEDEFS, 3 SIDEDEFS, 4 VERTEXES, 8 SECTORS.
TBytes WithLump(int index, const std::function<void(TBytes&)>& change) {
  TWadWriter w = TestWad();
  // The change is made before the file is laid out, so the directory agrees with the new size and
  // it is the lump's content that gets refused.
  change(w.Lumps[static_cast<size_t>(index)].second);
  return w.Bytes();
}

// The edits go by record layout. A 14-byte line has its vertices at bytes 0 and 2 and its sidedefs
// at 10 and 12, where 0xFFFF means none; the bytes 0xE7, 0x03 are 0x03E7 = 999, and 0x2C, 0x01 are
// 300. A 30-byte sidedef has its sector at 28, and with five sectors 5 is the smallest number out
// of range.
TEST(WadMap, RefusesTruncatedLumpsAndDanglingIndices) {
  const struct {
    const char* Name;
    TBytes Bytes;
    const char* Message;
  } cases[] = {
      {"short LINEDEFS", WithLump(2, [](TBytes& b) { b.pop_back(); }),
       "t.wad: lump 2 (LINEDEFS of E1M1): truncated: 335 bytes are not a whole number of 14-byte lines"},
      {"short SECTORS", WithLump(8, [](TBytes& b) { b.resize(b.size() - 3); }),
       "t.wad: lump 8 (SECTORS of E1M1): truncated: 127 bytes are not a whole number of 26-byte sectors"},
      {"short THINGS", WithLump(1, [](TBytes& b) { b.resize(5); }),
       "t.wad: lump 1 (THINGS of E1M1): truncated: 5 bytes are not a whole number of 10-byte things"},
      {"vertex", WithLump(2, [](TBytes& b) { b[14 * 3 + 2] = 0xE7, b[14 * 3 + 3] = 0x03; }),
       "t.wad: lump 2 (LINEDEFS of E1M1): line 3 names vertex 999, but VERTEXES has only 19"},
      {"sidedef", WithLump(2, [](TBytes& b) { b[14 * 5 + 12] = 0x2C, b[14 * 5 + 13] = 0x01; }),
       "t.wad: lump 2 (LINEDEFS of E1M1): line 5 names sidedef 300, but SIDEDEFS has only 29"},
      {"no sides", WithLump(2, [](TBytes& b) { b[10] = b[11] = b[12] = b[13] = 0xFF; }),
       "t.wad: lump 2 (LINEDEFS of E1M1): line 0 has no sidedef on either side"},
      {"sector", WithLump(3, [](TBytes& b) { b[30 * 7 + 28] = 5, b[30 * 7 + 29] = 0; }),
       "t.wad: lump 3 (SIDEDEFS of E1M1): sidedef 7 names sector 5, but SECTORS has only 5"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadMapRefusal(c.Bytes), c.Message) << c.Name;
}

TEST(WadMap, RefusesALumpThatRunsPastTheEndOfTheFile) {
  TBytes b = TestWad().Bytes();
  // The size field is 4 bytes into a directory entry. The offset expected below is the 12-byte
  // header, two things of 10 bytes and 24 lines of 14; the map marker adds nothing, being empty.
  SetU32(b, Entry(b, 3) + 4, 30000000);  // SIDEDEFS
  EXPECT_EQ(ReadMapRefusal(b), "t.wad: lump 3 (SIDEDEFS of E1M1): truncated: its 30000000 bytes at offset " +
                                   std::to_string(12 + 20 + 336) + " run past the end of the file (" +
                                   std::to_string(b.size()) + " bytes)");
  TWadWriter w = TestWad();
  w.Lumps.erase(w.Lumps.begin() + 8);  // SECTORS
  EXPECT_EQ(ReadMapRefusal(w.Bytes()),
            "t.wad: lump 0 (E1M1): the map has no SECTORS lump among the lumps that follow its marker");
}

TEST(WadMap, ReadsTheTestMap) {
  const TWadMap m = ReadMap(TWadFile::FromBytes("t.wad", TestWad().Bytes()), "");
  EXPECT_EQ(m.Name, "E1M1");
  // The five outlines have 9 + 4 + 4 + 8 + 4 = 29 edges, one sidedef apiece. Five pairs of them
  // coincide and share a line, hence 24 lines.
  EXPECT_EQ(m.Lines.size(), 24u);
  EXPECT_EQ(m.Sides.size(), 29u);
  EXPECT_EQ(m.Vertices.size(), 19u);
  EXPECT_EQ(m.Sectors.size(), 5u);
  EXPECT_EQ(m.SegCount, 24);
  ASSERT_EQ(m.Things.size(), 2u);
  EXPECT_EQ((std::vector<int32_t>{m.Things[1].X, m.Things[1].Y, m.Things[1].Angle, m.Things[1].Type}),
            (std::vector<int32_t>{128, 64, 90, 1}));
  EXPECT_EQ(m.Sectors[3].CeilingFlat, "F_SKY1");
  EXPECT_EQ(m.Lines[7].Flags & kLowerUnpegged, kLowerUnpegged);
  EXPECT_EQ(m.Sides[0].XOffset, 5);
  EXPECT_EQ(m.Sides[0].Middle, "TWOPATCH");
}

}  // namespace
