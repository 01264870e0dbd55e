// Levels opened for headless rendering read their directory's files without moving the
// process there, so opens from different directories may overlap.
#include "headless_scene.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

class HeadlessSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("o2vrax-headless-scene-" + std::to_string(::getpid()));
    fs::create_directories(Dir);
    // A copy of the demo whose level starts elsewhere: the same records after its first line.
    Copy = Dir / "copy";
    fs::copy(O2VRAX_DEMO_DIR, Copy, fs::copy_options::recursive);
    std::ifstream in(Copy / "level1.bsp", std::ios::binary);
    std::string level{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    // The header is "count x y eye heading": only x changes.
    std::istringstream header(level.substr(0, level.find('\r')));
    std::string count, x, rest;
    header >> count >> x;
    std::getline(header, rest);
    DemoX = std::stoi(x);
    MovedX = DemoX + 1;
    level.replace(0, level.find('\r'), count + " " + std::to_string(MovedX) + rest);
    std::ofstream(Copy / "level1.bsp", std::ios::binary) << level;
  }
  void TearDown() override { fs::remove_all(Dir); }

  fs::path Dir, Copy;
  int32_t DemoX = 0, MovedX = 0;
};

TEST_F(HeadlessSceneTest, LevelsOfTwoDirectoriesOpenAtOnceOnTwoThreads) {
  const fs::path here = fs::current_path();
  const std::string paths[] = {O2VRAX_DEMO_DIR, (Copy / "level1.bsp").string()};
  const int32_t expected[] = {DemoX, MovedX};
  std::vector<int32_t> seen[2];
  {
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
      threads.emplace_back([&, t] {
        for (int i = 0; i < 10; ++i) seen[t].push_back(THeadlessScene::Open(paths[t])->Start().X);
      });
    for (std::thread& thread : threads) thread.join();
  }
  for (int t = 0; t < 2; ++t) EXPECT_EQ(seen[t], std::vector<int32_t>(10, expected[t])) << paths[t];
  EXPECT_EQ(fs::current_path(), here);
}

// The usual mistakes are told as the tools tell them: a directory without a level as such,
// not as a picture missing from it.
TEST_F(HeadlessSceneTest, UsualMistakesAreToldAsTheToolsTellThem) {
  const fs::path empty = Dir / "empty";
  fs::create_directory(empty);
  const struct {
    std::string Path, Report;
  } cases[] = {
      {empty.string(), empty.string() + ": no level in this directory: looked for level1.bsp"},
      {(empty / "other.bsp").string(), (empty / "other.bsp").string() + ": no such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    try {
      THeadlessScene::Open(c.Path);
      ADD_FAILURE() << "opened";
    } catch (const EOpenError& e) {
      EXPECT_EQ(std::string(e.what()), c.Report);
    }
  }
}

TEST_F(HeadlessSceneTest, AFileMissingFromTheDirectoryIsNamedWithIt) {
  fs::remove(Copy / "GUN.BMP");
  try {
    THeadlessScene::Open(Copy.string());
    ADD_FAILURE() << "a level without its weapon opened";
  } catch (const EOpenError& e) {
    EXPECT_EQ(std::string(e.what()), (Copy / "GUN.BMP").string() + ": I/O error 2: File not found");
  }
}

}  // namespace
