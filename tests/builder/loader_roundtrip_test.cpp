// Built levels through the real loader, and --check's verdict against the loader's.
#include <functional>

#include "../scene/scene_fixture.h"
#include "builder_test_util.h"
#include "errors.h"
#include "level_audit.h"

namespace {

// Builds levels in memory, writes them out as text and compares what comes back from startup and
// from the audit with what went in. The first tests follow good levels: fields, line ends and the
// optional light and middle texture must survive the trip. The later ones damage a level, either
// as records before it is written or as text afterwards, and hand the same file to AuditLevelFile
// and StartUp. Both must then agree on the refusal, word for word, and the audit must also list
// the problem. A file has to be written before either one reads it.
class LoaderRoundTrip : public SceneDirTest {};

// Writes `level` as `file` and loads it: every record's light and middle texture as written (a
// record without a middle texture reads MidTop 0).
void ExpectOptionalFieldsReadBack(const TLevel& level, const std::string& file) {
  // Callers change the light or texture of some records first; the records left alone are compared
  // as well, so a value that slips to a neighbouring record shows up.
  WriteLevelFile(file, level);
  const std::shared_ptr<const TScene> scene = StartUp({file}).Scene;
  ASSERT_NE(scene, nullptr);
  // Checked before the loop, which indexes both lists by the same i.
  ASSERT_EQ(scene->Level.Segs.size(), level.Segs.size());
  for (size_t i = 0; i < level.Segs.size(); ++i) {
    const TSeg &read = scene->Level.Segs[i], &written = level.Segs[i];
    EXPECT_EQ(read.FrontLight, written.FrontLight) << i;
    EXPECT_EQ(read.BackLight, written.BackLight) << i;
    EXPECT_EQ(read.MidTex, written.MidTex) << i;
    // Without a middle texture the written MidTop is lost on the way, so the comparison expects 0
    // there and not the value in memory.
    EXPECT_EQ(read.MidTop, HasMidTex(written) ? written.MidTop : 0) << i;
  }
}

// Line n (0: the header) of a level file's text, without its line end.
std::string line(const std::string& text, int n) {
  size_t at = 0;
  for (int i = 0; i < n; ++i) at = text.find("\r\n", at) + 2;
  return text.substr(at, text.find("\r\n", at) - at);
}

TEST_F(LoaderRoundTrip, LoaderReadsEveryBuiltLevelAsBuilt) {
  for (const TNamedMap& m : BuiltMaps()) {
    SCOPED_TRACE(m.Name);
    const TBuild b = BuildLevel(m.Text, m.Name);
    const std::string file = std::string(m.Name) + ".bsp";
    WriteLevelFile(file, b.Level);
    const std::shared_ptr<const TScene> scene = StartUp({file}).Scene;
    ASSERT_NE(scene, nullptr);
    const TScene& w = *scene;
    EXPECT_EQ(w.Level.Start.X, b.Map.Start.X);
    EXPECT_EQ(w.Level.Start.Y, b.Map.Start.Y);
    EXPECT_EQ(w.Level.Start.EyeZ, b.Map.Start.EyeZ);
    EXPECT_EQ(w.Level.Start.Heading, b.Map.Start.Heading);
    ASSERT_EQ(w.Level.Segs.size(), b.Level.Segs.size());
    // Goes through the fields by index, so a field added to the table is compared without a change
    // here. The first difference ends the test.
    for (size_t i = 0; i < w.Level.Segs.size(); ++i)
      for (int f = 0; f < kSegFieldCount; ++f)
        ASSERT_EQ(*SegField(w.Level.Segs[i], f), *SegField(b.Level.Segs[i], f)) << "record " << i << " " << kSegFieldNames[f];
    const TAudit a = AuditLevelFile(file);
    EXPECT_EQ(a.LoaderRefusal, "");
    // The message is evaluated only when the expectation fails, so Problems[0] is not read from an
    // empty list.
    EXPECT_TRUE(a.Problems.empty()) << a.Problems[0].Message;
    // The audit works from the file and the builder from its own result; equal figures mean the
    // tree kept its shape on disk.
    EXPECT_EQ(a.Stats.Records, b.Stats.Records);
    EXPECT_EQ(a.Stats.Depth, b.Stats.Depth);
    EXPECT_EQ(a.Stats.SplitPieces, b.Stats.SplitPieces);
  }
}

TEST_F(LoaderRoundTrip, LevelFileLinesEndWithCarriageReturnAndLineFeed) {
  const TBuild b = BuildLevel(DocumentedExampleMap(), "example");
  const std::string text = LevelText(b.Level);
  size_t lines = 0;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') {
      ++lines;
      // The i > 0 test keeps a line feed at the very start from reading before the text; it counts
      // as a failure.
      EXPECT_TRUE(i > 0 && text[i - 1] == '\r');
    }
  // One line for the header and one for each record.
  EXPECT_EQ(lines, b.Level.Segs.size() + 1);
  EXPECT_EQ(text.back(), '\n');
}

TEST_F(LoaderRoundTrip, LightIsWrittenAfterTheFieldsOnlyWhereASideIsNotFullyLit) {
  TBuild b = BuildLevel(DocumentedExampleMap(), "example");
  // Records 1 and 2 are edited below, so three must exist.
  ASSERT_GE(b.Level.Segs.size(), 3u);
  const std::string unlit = LevelText(b.Level);
  b.Level.Segs[1].FrontLight = 0;
  b.Level.Segs[2].BackLight = 144;
  const std::string lit = LevelText(b.Level);
  EXPECT_EQ(line(lit, 2), line(unlit, 2) + " 0 255");
  EXPECT_EQ(line(lit, 3), line(unlit, 3) + " 255 144");
  // The neighbours, records 0 and 3, must stay as they were: the extra fields belong to single
  // records, not to the whole file.
  EXPECT_EQ(line(lit, 1), line(unlit, 1));
  EXPECT_EQ(line(lit, 4), line(unlit, 4));

  ExpectOptionalFieldsReadBack(b.Level, "lit.bsp");
}

// A middle texture is written after the light, which then stands in front of it even where
// both sides are fully lit, and read back as written.
TEST_F(LoaderRoundTrip, AMiddleTextureIsWrittenAfterTheLight) {
  TBuild b = BuildLevel(DocumentedExampleMap(), "example");
  ASSERT_GE(b.Level.Segs.size(), 3u);
  const std::string plain = LevelText(b.Level);
  // Record 1 stays fully lit, which forces the light to be written just for the texture's sake.
  // Record 2 takes slot 0, which is a real texture because none is -1, and a negative top.
  b.Level.Segs[1].MidTex = 2, b.Level.Segs[1].MidTop = 140;
  b.Level.Segs[2].BackLight = 144, b.Level.Segs[2].MidTex = 0, b.Level.Segs[2].MidTop = -7;
  const std::string text = LevelText(b.Level);
  EXPECT_EQ(line(text, 2), line(plain, 2) + " 255 255 2 140");
  EXPECT_EQ(line(text, 3), line(plain, 3) + " 255 144 0 -7");
  EXPECT_EQ(line(text, 4), line(plain, 4));

  ExpectOptionalFieldsReadBack(b.Level, "mid.bsp");
}

// A corruption of the built demo level's file text.
struct TCorruption {
  const char* What;
  // Changes a copy of the level in memory; the text is written from it afterwards.
  std::function<void(TLevel&)> Edit;
  // Part of a message is enough, and it may be any problem in the list.
  const char* Problem;  // what --check must list
  // False where the loader accepts the file although the audit still lists a problem.
  bool LoaderRefuses;
};

TEST_F(LoaderRoundTrip, CheckReportsWhatTheLoaderRefuses) {
  const TBuild demo = BuildLevel(ReadSourceFile("data/demo.map"), "demo");
  const int32_t count = static_cast<int32_t>(demo.Level.Segs.size());
  // Finds a record with two children, 0 meaning no child, so that swapping them really puts
  // subtrees on the wrong sides. Falls back to record 0 if there is none.
  auto firstWithChild = [](TLevel& l) -> TSeg& {
    for (TSeg& s : l.Segs)
      if (s.FrontChild > 0 && s.BackChild > 0) return s;
    return l.Segs[0];
  };
  // The demo level has 103 records, 0 to 102, so a child of 103 is the first one past the end. The
  // case of two bad slots expects the second, at record 9, which shows that the audit goes on
  // after record 7. In the cycle, records 1 and 2 name each other and record 0 names nobody: no
  // record is named twice, so only a search for cycles can find it.
  const std::vector<TCorruption> cases = {
      {"wall slot 100", [](TLevel& l) { l.Segs[5].WallTex = 100; }, "record 5: WallTex is 100", true},
      {"two bad slots", [](TLevel& l) { l.Segs[7].BackCeilTex = -1, l.Segs[9].FrontFloorTex = 120; },
       "record 9: FrontFloorTex is 120", true},
      {"child past the end", [&](TLevel& l) { l.Segs[3].FrontChild = count; },
       "record 3: FrontChild is 103, must be below SegCount 103", true},
      {"record named twice", [](TLevel& l) { l.Segs[0].BackChild = l.Segs[0].FrontChild; }, "already names as a child", true},
      {"cycle", [](TLevel& l) { l.Segs.resize(3), l.Segs[0].FrontChild = 0, l.Segs[0].BackChild = 0, l.Segs[1].FrontChild = 2,
                                l.Segs[1].BackChild = 0, l.Segs[2].FrontChild = 1, l.Segs[2].BackChild = 0; },
       "is its own descendant", true},
      {"no records", [](TLevel& l) { l.Segs.clear(); }, "SegCount is 0", true},
      {"light past 1023", [](TLevel& l) { l.Segs[4].FrontLight = 1024; }, "record 4: FrontLight is 1024, must be 0..1023", true},
      {"middle texture slot 100", [](TLevel& l) { l.Segs[6].MidTex = 100; },
       "record 6: MidTex is 100, must be -1 (none) or 0..99", true},
      {"middle texture -5", [](TLevel& l) { l.Segs[2].MidTex = -5; }, "record 2: MidTex is -5, must be -1 (none) or 0..99",
       true},
      {"children swapped", [&](TLevel& l) { TSeg& s = firstWithChild(l); std::swap(s.FrontChild, s.BackChild); },
       "subtree of record", false},
  };
  for (const TCorruption& c : cases) {
    SCOPED_TRACE(c.What);
    // A fresh copy for each case, so that damage does not add up.
    TLevel level = demo.Level;
    c.Edit(level);
    WriteLevelFile("bad.bsp", level);
    const TAudit a = AuditLevelFile("bad.bsp");
    bool listed = false;
    for (const TLevelProblem& p : a.Problems) listed = listed || p.Message.find(c.Problem) != std::string::npos;
    EXPECT_TRUE(listed) << (a.Problems.empty() ? "no problems" : a.Problems[0].Message);
    std::string loaderSays;
    // An empty loaderSays means that the level loaded. An exception of another type is not caught
    // here and fails the test.
    try {
      StartUp({"bad.bsp"});
    } catch (const EStartupError& e) {
      loaderSays = e.what();
    }
    EXPECT_EQ(!loaderSays.empty(), c.LoaderRefuses);
    // Holds for accepted files too, where both strings are empty.
    EXPECT_EQ(a.LoaderRefusal, loaderSays);
  }
}

TEST_F(LoaderRoundTrip, CheckReportsAMalformedNumberAsTheLoaderDoes) {
  const TBuild b = BuildLevel(DocumentedExampleMap(), "example");
  std::string text = LevelText(b.Level);
  // Joins ".5" to the last number of record 1, on the file's third line.
  size_t at = 0;
  // The first two rounds step past a line end to the start of the next line; the third adds
  // nothing and stops on the line end of record 1. An insertion there extends the last number, as
  // 7 would become 7.5.
  for (int line = 0; line < 3; ++line) at = text.find("\r\n", at) + (line < 2 ? 2 : 0);
  text.insert(at, ".5");
  Write("bad.bsp", text);
  const TAudit a = AuditLevelFile("bad.bsp");
  try {
    StartUp({"bad.bsp"});
    ADD_FAILURE() << "loaded";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Code(), 106);
  }
  EXPECT_EQ(a.LoaderRefusal, "I/O error 106: Invalid numeric format: bad.bsp");
  ASSERT_FALSE(a.Problems.empty());
  // The listed problem adds the record to the loader's words, which name only the file.
  EXPECT_EQ(a.Problems[0].Message, "I/O error 106: Invalid numeric format: bad.bsp, record 1");
}

// Files that end before their records: --check refuses them with the loader's own words.
TEST_F(LoaderRoundTrip, CheckRefusesFilesThatEndBeforeTheirRecordsAsTheLoaderDoes) {
  const TBuild b = BuildLevel(DocumentedExampleMap(), "example");
  const std::string text = LevelText(b.Level);
  std::string lineFeedsAlone;
  for (char c : text)
    if (c != '\r') lineFeedsAlone += c;
  // Cutting 10 characters takes the last line end and eight characters of record 12. The header
  // alone is 13 bytes long, too few for 900 records.
  const struct {
    const char* What;
    std::string Text;
    const char* Refusal;
  } cases[] = {
      {"lines ended by LF alone", lineFeedsAlone, "the file ends in record 0 of 13; its lines end in a line feed alone"},
      {"cut in its last record", text.substr(0, text.size() - 10), "the file ends in record 12 of 13"},
      {"a header of more records than bytes", "900 0 0 0 0\r\n", "SegCount is 900, more records than the file has"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    Write("cut.bsp", c.Text);
    std::string loaderSays;
    try {
      StartUp({"cut.bsp"});
    } catch (const EStartupError& e) {
      loaderSays = e.what();
    }
    // Searches for a part, as the full message may say more than the refusal given here.
    EXPECT_NE(loaderSays.find(c.Refusal), std::string::npos) << loaderSays;
    const TAudit a = AuditLevelFile("cut.bsp");
    EXPECT_EQ(a.LoaderRefusal, loaderSays);
    ASSERT_FALSE(a.Problems.empty());
    EXPECT_NE(a.Problems[0].Message.find(c.Refusal), std::string::npos) << a.Problems[0].Message;
  }
}

}  // namespace
