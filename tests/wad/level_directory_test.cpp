// The level directory an import writes: its file names come from the importer, it is made whole
// beside its place, and what is already there is replaced only when it is a level directory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "level_directory.h"
#include "level_import.h"
#include "level_views.h"
#include "test_wad.h"

using namespace wad_test;
namespace fs = std::filesystem;

namespace {

// Directory iteration has no fixed order, so the names are sorted: lists can then be compared with
// == and searched with std::binary_search. Subdirectories are listed by name and not entered.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A file that cannot be opened reads as an empty text, not as an error.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), {}};
}

TImport ImportTestMap(const std::string& mapName = "E1M1") {
  TWadWriter w;
  AddTestGraphics(w);
  AddMap(w, mapName, TestMap());
  return ImportMap(TWadFile::FromBytes("test.wad", w.Bytes()), nullptr, {});
}

// Each unsafe character becomes one underscore, so the length stays: the two dots and the slash of
// ../E1 give ___E1, and the escape character and bracket after A give A__2J. The empty name, which
// would leave no stem, becomes MAP.
TEST(MapFileStem, KeepsLumpNamesAndNeverMakesAPath) {
  const std::pair<const char*, const char*> cases[] = {
      {"E1M1", "E1M1"}, {"MAP01", "MAP01"}, {"my_map-2", "my_map-2"}, {"../E1", "___E1"},
      {"/TMP/X", "_TMP_X"}, {"..", "__"}, {"A\x1b[2J", "A__2J"}, {"", "MAP"}, {"a b\\c", "a_b_c"}};
  for (const auto& [name, stem] : cases) EXPECT_EQ(MapFileStem(name), stem) << name;
}

// A map named like a path is written inside the directory under a name of safe characters.
TEST(LevelDirectory, AMapNamedLikeAPathStaysInsideTheDirectory) {
  TTempDir dir;
  for (const char* name : {"../E1", "/TMP/X"}) {
    SCOPED_TRACE(name);
    const TImport import = ImportTestMap(name);
    EXPECT_EQ(import.MapName, name);
    EXPECT_NE(std::find(import.Notes.begin(), import.Notes.end(),
                        "the map's name is no file name: its level copy is " + MapFileStem(name) + ".bsp"),
              import.Notes.end());
    // Neither level exists yet. Used as a path, ../E1 would land in sub, where the listing below
    // shows it. /TMP/X is absolute, and appending an absolute path to an fs::path replaces what
    // came before, hence the check of /TMP/X.bsp at the end.
    const fs::path out = dir.Path() / "sub" / "out";
    WriteImport(import, out);
    const std::vector<std::string> names = Names(out);
    EXPECT_TRUE(std::binary_search(names.begin(), names.end(), MapFileStem(name) + ".bsp"));
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"sub"});
    EXPECT_EQ(Names(dir.Path() / "sub"), std::vector<std::string>{"out"});
    // The second name must also start from a destination that does not exist.
    fs::remove_all(out);
  }
  EXPECT_FALSE(fs::exists("/TMP/X.bsp"));
}

TEST(LevelDirectory, ANewDirectoryGetsTheUsualPermissionsUnderTheUmask) {
  TTempDir dir;
  const TImport import = ImportTestMap();
  // The masks are octal but std::to_string writes decimal, so the directories are out18, out23 and
  // out63.
  for (const mode_t mask : {022, 027, 077}) {
    // The umask belongs to the whole process; the call returns the previous one, which is put back
    // before the checks.
    const mode_t old = ::umask(mask);
    const fs::path out = dir.Path() / ("out" + std::to_string(mask));
    WriteImport(import, out);
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat(out.c_str(), &st), 0);
    // Mask 027 leaves 0777 & ~027 = 0750. Comparing under 07777 also requires the set-id and
    // sticky bits to be clear.
    EXPECT_EQ(st.st_mode & 07777, 0777 & ~mask) << "umask " << mask;
  }
}

// What is at the destination before the import, and whether --force replaces it.
struct TExistingCase {
  const char* Name;
  std::function<void(const fs::path& out)> Make;  // out is a level directory when this is called
  TExistingDirectory Existing;
  const char* Refusal;  // the end of the message; nullptr: replaced
};

TEST(LevelDirectory, OnlyALevelDirectoryIsReplacedAndOnlyWhenAskedTo) {
  const auto write = [](const fs::path& file) { std::ofstream(file) << "mine"; };
  // The directory has to go first, since a file cannot be created at a path that a directory
  // holds.
  const auto asFile = [&](const fs::path& out) { fs::remove_all(out), write(out); };
  // MAP07.bsp is not of this import's map, yet it does not count as the user's file: the directory
  // is replaced, and the exact list of names checked afterwards shows that the stray copy went
  // with it.
  const TExistingCase cases[] = {
      {"a level directory, --force", [&](const fs::path& out) { write(out / "PALTBL.DAT"); }, TExistingDirectory::ReplaceLevel, nullptr},
      {"a level directory with another map's copy", [&](const fs::path& out) { write(out / "MAP07.bsp"); },
       TExistingDirectory::ReplaceLevel, nullptr},
      {"a level directory without --force", [](const fs::path&) {}, TExistingDirectory::Refuse,
       ": exists: add --force to replace this level directory"},
      {"a directory with the user's file", [&](const fs::path& out) { write(out / "notes.txt"); },
       TExistingDirectory::ReplaceLevel,
       ": exists and is not a level directory (it holds notes.txt, which no import wrote); nothing was written: give a"
       " new directory"},
      {"a directory with a subdirectory", [](const fs::path& out) { fs::remove(out / "WALL00.BMP"), fs::create_directory(out / "WALL00.BMP"); },
       TExistingDirectory::ReplaceLevel,
       ": exists and is not a level directory (it holds WALL00.BMP, which is no regular file); nothing was written: give"
       " a new directory"},
      {"a directory without a level", [](const fs::path& out) { fs::remove(out / "level1.bsp"); },
       TExistingDirectory::ReplaceLevel,
       ": exists and is not a level directory (it holds no level1.bsp); nothing was written: give a new directory"},
      {"an empty directory, without --force", [](const fs::path& out) { fs::remove_all(out), fs::create_directory(out); },
       TExistingDirectory::Refuse, nullptr},
      {"a file", asFile, TExistingDirectory::ReplaceLevel, ": exists and is not a directory"},
      {"a link to a level directory",
       [](const fs::path& out) { fs::rename(out, out.string() + "-real"), fs::create_directory_symlink(out.string() + "-real", out); },
       TExistingDirectory::ReplaceLevel, ": is a symbolic link; give the directory itself"},
  };
  const TImport import = ImportTestMap();
  std::vector<std::string> written;
  // The expected content is the importer's own list of files, sorted because Names sorts what it
  // finds on disk.
  for (const TAssetFile& f : ImportFiles(import)) written.push_back(f.Name);
  std::sort(written.begin(), written.end());
  for (const TExistingCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTempDir dir;
    const fs::path out = dir.Path() / "out";
    WriteImport(import, out);
    // Marks the copy on disk, so that a level1.bsp written anew can be told from one left alone.
    // The name stays, so the directory still passes as a level.
    std::ofstream(out / "level1.bsp") << "old";
    c.Make(out);
    // Taken after Make, because the link case adds out-real beside out.
    const std::vector<std::string> before = Names(dir.Path());
    // symlink_status does not follow links, so a link to a directory counts as no directory here.
    // Names would throw on a plain file, so the content is listed for real directories alone.
    const bool wasDirectory = fs::is_directory(fs::symlink_status(out));
    const std::vector<std::string> inside = wasDirectory ? Names(out) : std::vector<std::string>{};
    if (!c.Refusal) {
      WriteImport(import, out, c.Existing);
      EXPECT_EQ(Names(out), written);
      EXPECT_NE(ReadText(out / "level1.bsp"), "old");
      EXPECT_EQ(Names(dir.Path()), before) << "nothing is left beside the directory";
      continue;
    }
    try {
      WriteImport(import, out, c.Existing);
      // Records the failure without throwing, so the checks after the catch still run.
      ADD_FAILURE() << "not refused";
    } catch (const std::runtime_error& e) {
      // A filesystem_error is a runtime_error too and would be caught here; the exact text tells
      // the wanted refusal from a failed file operation.
      EXPECT_EQ(std::string(e.what()), out.string() + c.Refusal);
    }
    EXPECT_EQ(Names(dir.Path()), before) << "nothing is written beside it";
    if (wasDirectory) {
      EXPECT_EQ(Names(out), inside) << "nothing in it changes";
    }
  }
}

TEST(LevelDirectory, TheRootAndTheWorkingDirectoryAsDestinations) {
  const TImport import = ImportTestMap();
  EXPECT_THROW(WriteImport(import, "/", TExistingDirectory::ReplaceLevel), std::runtime_error);
  TTempDir dir;
  const fs::path old = fs::current_path();
  fs::create_directory(dir.Path() / "work");
  // The destination "." means whatever the working directory is, so the test moves into one it
  // owns, holding a file that forbids replacement. The old directory is restored before the checks
  // and before dir is removed.
  fs::current_path(dir.Path() / "work");
  std::ofstream("notes.txt") << "mine";
  try {
    WriteImport(import, ".", TExistingDirectory::ReplaceLevel);
    ADD_FAILURE() << "not refused";
  } catch (const std::runtime_error& e) {
    // Only the middle of the message is looked for, so the test does not depend on how the
    // destination is spelled in it.
    EXPECT_NE(std::string(e.what()).find("notes.txt, which no import wrote"), std::string::npos) << e.what();
  }
  fs::current_path(old);
  EXPECT_EQ(Names(dir.Path() / "work"), std::vector<std::string>{"notes.txt"});
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"work"});
}

}  // namespace
