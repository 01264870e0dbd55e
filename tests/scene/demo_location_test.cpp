// The installed viewer's fall-back to the demo beside it, and the start-up rules it leaves alone.
#include "demo_location.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

// Checks which demo directory is chosen, using real files in a scratch tree. Each test gets its
// own tree with an install prefix and a separate working directory, and the process runs inside
// the latter. A bare level1.bsp therefore means the user's level, while paths under the prefix
// stand for the installed program and its demo. The working directory is process-wide, so it is
// put back after each test.
class DemoLocation : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    char templ[] = "/tmp/o2vrax-demo-location-XXXXXX";
    root_ = mkdtemp(templ);
    fs::create_directories(root_ / "prefix" / "bin");
    fs::create_directories(root_ / "work");
    fs::current_path(root_ / "work");
  }
  void TearDown() override {
    // Leave the tree before deleting it; otherwise the process would stand in a removed directory
    // and the next SetUp could not read its current path.
    fs::current_path(old_);
    fs::remove_all(root_);
  }
  static void Touch(const fs::path& file) {
    // A bare name such as level1.bsp has an empty parent path and needs no directory.
    if (file.has_parent_path()) fs::create_directories(file.parent_path());
    std::ofstream(file) << "1 0 0 32 0\r\n";
  }
  fs::path Bin() const { return root_ / "prefix" / "bin"; }
  fs::path Demo() const { return root_ / "prefix" / "share" / "o2vrax" / "demo"; }

  fs::path old_, root_;
};

TEST_F(DemoLocation, TheDemoLiesInTheShareDirectoryBesideTheProgramsDirectory) {
  EXPECT_EQ(InstalledDemoDirectory("/usr/bin"), fs::path("/usr/share/o2vrax/demo"));
  // With the trailing slash, parent_path() alone would give /opt/o2vrax/bin, one level too deep.
  EXPECT_EQ(InstalledDemoDirectory("/opt/o2vrax/bin/"), fs::path("/opt/o2vrax/share/o2vrax/demo"));
  EXPECT_EQ(InstalledDemoDirectory(Bin()), Demo());
}

TEST_F(DemoLocation, OnlyANamelessStartWithoutALevelHereOpensTheDemo) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Args;
    bool LevelHere;      // a level1.bsp in the working directory
    bool DemoInstalled;  // PREFIX/share/o2vrax/demo/level1.bsp
    bool OpensDemo;
  };
  const TCase cases[] = {
      {"no level anywhere but the demo", {}, false, true, true},
      {"a level1.bsp here comes first", {}, true, true, false},
      {"a level named on the command line comes first", {"level2"}, false, true, false},
      {"even a level named that is missing", {"missing.bsp"}, false, true, false},
      {"the usage request is a level name here", {"/?"}, false, true, false},
      {"no demo installed", {}, false, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The cases share one tree, so clear what the previous one left; removing an absent file or
    // directory is no error.
    fs::remove_all(root_ / "prefix" / "share");
    fs::remove("level1.bsp");
    if (c.LevelHere) Touch("level1.bsp");
    if (c.DemoInstalled) Touch(Demo() / "level1.bsp");
    const std::optional<fs::path> dir = DemoDirectoryToOpen(c.Args, Bin());
    EXPECT_EQ(dir.has_value(), c.OpensDemo);
    if (dir) {
      EXPECT_EQ(*dir, Demo());
    }
  }
}

TEST_F(DemoLocation, ADirectoryNamedLikeTheLevelIsNoLevel) {
  Touch(Demo() / "level1.bsp");
  fs::create_directory("level1.bsp");
  // A mere existence check would take the directory here for a level and return nullopt.
  EXPECT_EQ(DemoDirectoryToOpen({}, Bin()), Demo());
  fs::remove(Demo() / "level1.bsp");
  fs::create_directory(Demo() / "level1.bsp");
  EXPECT_EQ(DemoDirectoryToOpen({}, Bin()), std::nullopt);
}

}  // namespace
