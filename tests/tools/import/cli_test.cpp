// The command line of o2vrax-import: what it writes, what it prints, and how it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../signal_run.h"
#include "../tool_run.h"
#include "level_views.h"
#include "test_wad.h"
#include "version.h"

using namespace wad_test;

namespace {

// Runs the built importer in a temporary directory of its own for each test, starting with a good
// test.wad there, and checks exit code, both streams and what is left on disk. Most tests alter a
// copy of the test WAD, write it under a new name and run the program on it. Leftovers are found
// by listing the working directory without .wad and .txt names, so an input under another
// extension would count as something the importer made.
class ImportCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // The old directory is kept so that TearDown can go back to it before dir_ is destroyed, which
    // happens after TearDown.
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.Path());
    Write("test.wad", TestWad().Bytes());
  }
  void TearDown() override { std::filesystem::current_path(old_); }

  static void Write(const std::string& name, const TBytes& bytes) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement
    // and complete before a run reads it.
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static TRun Run(const std::string& args) { return RunCommand(std::string(O2VRAX_IMPORT_EXE) + " " + args); }
  // The names in the working directory besides the tool's output files and the test WADs.
  static std::vector<std::string> Made() {
    std::vector<std::string> names;
    // Hidden names are listed too, so a temporary directory left by the importer shows up here.
    // The iterator promises no order, hence the sort below.
    for (const auto& e : std::filesystem::directory_iterator("."))
      if (e.path().extension() != ".wad" && e.path().extension() != ".txt") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // A refused run: its exit code, nothing on stdout, stderr beginning with `message`, and
  // nothing written.
  static void ExpectRefused(const std::string& args, int code, const std::string& message) {
    SCOPED_TRACE(args);
    const TRun r = Run(args);
    EXPECT_EQ(r.Code, code);
    EXPECT_EQ(r.Out, "");
    // Only the beginning is compared. A stderr shorter than the message gives a shorter substring
    // and fails the comparison.
    EXPECT_EQ(r.Err.substr(0, message.size()), message);
    // This looks at the whole working directory, so a test can call ExpectRefused only while no
    // successful import has left its output there.
    EXPECT_EQ(Made(), std::vector<std::string>{});
  }

  TTempDir dir_;
  std::filesystem::path old_;
};

TEST_F(ImportCommand, MakesALevelDirectoryAndSaysWhatItDid) {
  const TRun r = Run("test.wad -o out");
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  // Records, cuts, tree depth and time are looked for by their labels alone; the other lines are
  // checked with their values.
  for (const char* text : {"o2vrax-import: test.wad E1M1 -> out\n", "  sectors        5\n", "  lines          24\n",
                           "  records        ", "  cuts           ", "  tree depth     ", "  wall 1  TWOPATCH\n",
                           "  flat 2  sky SKY1\n", "  weapon         sprite PISGA0\n",
                           "  start          128 64, eye 41, heading 0\n", "  time           "})
    EXPECT_NE(r.Out.find(text), std::string::npos) << text << "\nin\n" << r.Out;
  EXPECT_EQ(Made(), std::vector<std::string>{"out"});
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator("out")) files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  // Five single files and two series of ten pictures make 25 names, and the comparison allows no
  // other file in the directory.
  std::vector<std::string> expected = {"E1M1.bsp", "GUN.BMP", "SKY.BMP", "TEXTURES.PAL", "level1.bsp"};
  for (int i = 0; i < 10; ++i) {
    expected.push_back("FLOOR0" + std::to_string(i) + ".BMP");
    expected.push_back("WALL0" + std::to_string(i) + ".BMP");
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(files, expected);
  // The level is present under the map's name and as level1.bsp, with the same content in both.
  EXPECT_EQ(ReadRunOutput("out/level1.bsp"), ReadRunOutput("out/E1M1.bsp"));
  // The directory must also load, with the start at the X of 128 that the import printed.
  EXPECT_EQ(StartUpIn("out")->Level.Start.X, 128);

  // The map is named in lower case and must still be found as E1M1. Without --force this run would
  // be refused, since out exists from the first one.
  const TRun again = Run("test.wad e1m1 -o out --open-doors --force");
  EXPECT_EQ(again.Code, 0) << again.Err;
  EXPECT_NE(again.Out.find("  doors opened   1\n"), std::string::npos) << again.Out;
}

TEST_F(ImportCommand, ListsTheMaps) {
  TWadWriter w = TestWad();
  AddMap(w, "E1M2", TestMap());
  Write("two.wad", w.Bytes());
  const TRun r = Run("two.wad --list");
  EXPECT_EQ(r.Code, 0) << r.Err;
  EXPECT_NE(r.Out.find("two.wad: 2 maps\n"), std::string::npos) << r.Out;
  // These numbers come from the map in the test WAD and the spacing from the columns of the list,
  // so a change to either has to be repeated here.
  EXPECT_NE(r.Out.find("  E1M1     classic     1720 bytes     24 lines     5 sectors     2 things\n"), std::string::npos)
      << r.Out;
  EXPECT_NE(r.Out.find("  E1M2     classic"), std::string::npos) << r.Out;
}

TEST_F(ImportCommand, TakesTexturesFromTheIwadWithIwad) {
  Write("maps.wad", MapOnlyPwad());
  Write("graphics.wad", GraphicsIwad());
  const TRun alone = Run("maps.wad -o out");
  EXPECT_EQ(alone.Code, 1);
  EXPECT_EQ(alone.Err, "o2vrax-import: maps.wad: there is no PLAYPAL lump (the palette); give the IWAD with --iwad\n");
  // This run has no --force, so it also fails if the refused run before it left a level directory
  // in out.
  const TRun both = Run("maps.wad -o out --iwad graphics.wad");
  EXPECT_EQ(both.Code, 0) << both.Err;
  EXPECT_NE(both.Out.find("  wall 1  TWOPATCH\n"), std::string::npos) << both.Out;
}

TEST_F(ImportCommand, AMissingPatchIsNotedAndTheImportGoesOn) {
  TWadWriter w = TestWad();
  // The lump is renamed, not removed, so the other lumps keep their numbers, and PNAMES still asks
  // for PRIGHT.
  for (auto& [name, bytes] : w.Lumps)
    if (name == "PRIGHT") name = "GONE";
  Write("patchless.wad", w.Bytes());
  const TRun r = Run("patchless.wad -o out");
  EXPECT_EQ(r.Code, 0) << r.Err;
  EXPECT_NE(r.Out.find("  note: texture TWOPATCH (TEXTURE1 entry 0): its patch PRIGHT (PNAMES entry 1) is missing; a "
                       "placeholder stands in for the texture\n"),
            std::string::npos)
      << r.Out;
}

// Bad input: a message naming the file (and the lump and index where there is one), exit code 1,
// and nothing written.
TEST_F(ImportCommand, RefusesBadInputAndLeavesNoDirectory) {
  // The header survives the cut, but the directory it points to no longer fits in the file. The
  // expected message stops before the numbers, which depend on the size of the test WAD.
  TBytes truncated = TestWad().Bytes();
  truncated.resize(truncated.size() / 2);
  TWadWriter dangling = TestWad();
  // A line record begins with its start vertex, low byte first, so 0x63 in byte 0 makes it 99
  // where the map has 19 vertices.
  dangling.Lumps[2].second[0] = 0x63;  // line 0 starts at vertex 99
  TWadWriter hexen = TestWad();
  // The added lump stands after the map's marker, and the message names the marker, lump 0, as the
  // place of the fault.
  hexen.Lumps.insert(hexen.Lumps.begin() + 9, {"BEHAVIOR", TBytes{1}});
  Write("text.wad", {'#', ' ', 'n', 'o', 't', 'e', 's', '\n'});
  Write("truncated.wad", truncated);
  Write("dangling.wad", dangling.Bytes());
  Write("hexen.wad", hexen.Bytes());
  // Made() skips this directory because of its extension; otherwise each case below would seem to
  // have written something.
  std::filesystem::create_directory("maps.wad");  // a directory, named as a WAD would be
  const struct {
    const char* Args;
    std::string Message;
  } cases[] = {
      {"text.wad -o out", "o2vrax-import: text.wad: not a WAD file: it starts with \"# no\" instead of \"IWAD\" or \"PWAD\"\n"},
      {"truncated.wad -o out", "o2vrax-import: truncated.wad: the directory ("},
      {"test.wad E2M4 -o out", "o2vrax-import: test.wad: has no map E2M4; its maps are E1M1\n"},
      {"dangling.wad -o out", "o2vrax-import: dangling.wad: lump 2 (LINEDEFS of E1M1): line 0 names vertex 99, but VERTEXES has only 19\n"},
      {"hexen.wad -o out", "o2vrax-import: hexen.wad: lump 0 (E1M1): the map is in the Hexen format (it has a BEHAVIOR lump); "
                           "only classic binary maps can be imported\n"},
      {"missing.wad -o out", "o2vrax-import: missing.wad: I/O error 2: File not found\n"},
      {"maps.wad -o out", "o2vrax-import: maps.wad: a directory, not a WAD file\n"},
      {"/dev/null -o out", "o2vrax-import: /dev/null: I/O error 5: File access denied: a character device, not a regular file\n"},
      {"test.wad -o out --iwad text.wad", "o2vrax-import: text.wad: not a WAD file"},
  };
  // The runs share the destination out, which works because each must leave it absent. Where
  // test.wad is the input the fault lies elsewhere: in the map asked for, or in the file given
  // with --iwad, which is then the one named.
  for (const auto& c : cases) ExpectRefused(c.Args, 1, c.Message);
}

// An existing destination: a level directory is replaced with --force only, anything else never.
TEST_F(ImportCommand, ReplacesALevelDirectoryOnlyWithForce) {
  ASSERT_EQ(Run("test.wad -o out").Code, 0);
  const TRun again = Run("test.wad -o out");
  EXPECT_EQ(again.Code, 1);
  EXPECT_EQ(again.Err, "o2vrax-import: out: exists: add --force to replace this level directory\n");
  EXPECT_EQ(Run("test.wad -o out --force").Code, 0);
  // One file that no import writes is enough to make out something other than a level directory,
  // and --force does not override that.
  std::ofstream("out/notes.txt") << "mine";
  const TRun foreign = Run("test.wad -o out --force");
  EXPECT_EQ(foreign.Code, 1);
  EXPECT_EQ(foreign.Err, "o2vrax-import: out: exists and is not a level directory (it holds notes.txt, which no import "
                         "wrote); nothing was written: give a new directory\n");
  EXPECT_EQ(ReadRunOutput("out/notes.txt"), "mine");
  // The refused runs must not leave a temporary directory beside out either.
  EXPECT_EQ(Made(), std::vector<std::string>{"out"});
}

TEST_F(ImportCommand, UsageErrorsShowTheUsageAndHelpAndVersionGoToStdout) {
  const TRun help = Run("--help");
  EXPECT_EQ(help.Code, 0);
  EXPECT_EQ(help.Out.rfind("Usage: o2vrax-import WAD [MAP] -o DIR [--force] [--iwad IWAD] [--open-doors] [--skill 1..5] [--no-things]\n", 0), 0u) << help.Out;
  EXPECT_EQ(help.Err, "");
  const TRun version = Run("--version");
  EXPECT_EQ(version.Code, 0);
  EXPECT_EQ(version.Out, "o2vrax-import " O2VRAX_VERSION "\n");
  // For --skill, 6 is just above the range, and 0x starts with a digit without being a number. An
  // option that needs a value is also tried as the last word, where none follows.
  const struct {
    const char* Args;
    const char* Message;
  } cases[] = {
      {"", "o2vrax-import: no WAD file given\n"},
      {"test.wad", "o2vrax-import: no output directory given (-o DIR)\n"},
      {"test.wad -o", "o2vrax-import: -o needs a value\n"},
      {"test.wad --frobnicate -o out", "o2vrax-import: unknown option --frobnicate\n"},
      {"test.wad --skill 6 -o out", "o2vrax-import: --skill takes 1..5, not 6\n"},
      {"test.wad --skill 0x -o out", "o2vrax-import: --skill takes 1..5, not 0x\n"},
      {"test.wad -o out --skill", "o2vrax-import: --skill needs a value\n"},
      {"test.wad E1M1 E1M2 -o out", "o2vrax-import: too many arguments: E1M2\n"},
      {"test.wad --list -o out", "o2vrax-import: --list takes only the WAD file\n"},
      {"test.wad --list --force", "o2vrax-import: --list takes only the WAD file\n"},
  };
  // The message, then the whole usage.
  for (const auto& c : cases) ExpectRefused(c.Args, 2, c.Message + help.Out);
}

// An import interrupted while it writes its temporary directory leaves neither that directory
// nor the level directory, and dies of the signal.
TEST_F(ImportCommand, AnInterruptedImportLeavesNoDirectory) {
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(signal));
    // The writing takes a few milliseconds; the moment may be missed, and is tried again.
    TInterrupted run{false, 0};
    // An attempt that comes too late lets the import finish. Caught starts as false so that the
    // first attempt is made, and the loop ends with the first one that succeeds.
    for (int attempt = 0; attempt < 100 && !run.Caught; ++attempt) {
      // A missed attempt leaves a finished out, and the next import, run without --force, would be
      // refused before it wrote anything.
      std::filesystem::remove_all("out");
      // The condition is a name with .out.import. in the working directory, which is there only
      // while the import is writing.
      run = InterruptWhen({O2VRAX_IMPORT_EXE, "test.wad", "-o", "out"}, ".", signal, [] { return HoldsNameWith(".", ".out.import."); });
    }
    // If all 100 attempts miss, the test fails here, as nothing about interruption would have been
    // shown.
    ASSERT_TRUE(run.Caught);
    // The status must say that the signal ended the process. A handler that cleaned up and then
    // called exit would not pass, whatever its exit code.
    EXPECT_TRUE(WIFSIGNALED(run.Status) && WTERMSIG(run.Status) == signal) << run.Status;
    EXPECT_EQ(Made(), std::vector<std::string>{});
  }
}

// A map's name comes from the WAD, and a terminal's escape sequence in it is shown escaped.
TEST_F(ImportCommand, MapNamesInMessagesAndListsAreEscaped) {
  TWadWriter wad = TestWad();
  // The new name is the terminal sequence that clears the screen. Only the marker is renamed, so
  // the map itself stays importable.
  for (auto& lump : wad.Lumps)
    if (lump.first == "E1M1") lump.first = "\x1b[2J";
  Write("escape.wad", wad.Bytes());
  const TRun list = Run("escape.wad --list");
  EXPECT_EQ(list.Code, 0) << list.Err;
  EXPECT_NE(list.Out.find("  \\x1b[2J "), std::string::npos) << list.Out;
  // Finding the escaped form is not enough, since the raw byte could still be printed in another
  // place.
  EXPECT_EQ(list.Out.find('\x1b'), std::string::npos) << list.Out;
  // E1M1 is the name the marker had before, so the lookup fails and the message has to list the
  // strange name on stderr.
  const TRun missing = Run("escape.wad E1M1 -o out");
  EXPECT_EQ(missing.Code, 1);
  EXPECT_EQ(missing.Err, "o2vrax-import: escape.wad: has no map E1M1; its maps are \\x1b[2J\n");
  // With no map named, the import takes the one in the file, and its report on stdout must not
  // carry the raw byte either.
  const TRun made = Run("escape.wad -o out");
  EXPECT_EQ(made.Code, 0) << made.Err;
  EXPECT_EQ(made.Out.find('\x1b'), std::string::npos) << made.Out;
}

}  // namespace
