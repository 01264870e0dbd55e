// One headless run over the demo level, called as a library.
#include "headless.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>

#include "dib256.h"
#include "frame_files.h"
#include "renderer.h"
#include "startup.h"

namespace {

namespace fs = std::filesystem;

// Calls RunHeadless in process on the demo scene and checks its printed dump, its raw frame file
// and its failure on a malformed views file. The fixture loads a scene and makes a scratch
// directory for each test; a test then fills a THeadlessJob, passes it to Run, and inspects the
// returned text or the files left in the directory.
class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path old = fs::current_path();
    // StartUp({}) is given no path, so the working directory selects the demo. It is process-wide,
    // hence the restore afterwards.
    fs::current_path(O2VRAX_DEMO_DIR);
    Scene = StartUp({}).Scene;
    fs::current_path(old);
    // The process id keeps test processes running at the same time out of each other's files.
    Dir = fs::temp_directory_path() / ("o2vrax-headless-" + std::to_string(::getpid()));
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }

  std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::string Run(const THeadlessJob& job) {
    std::ostringstream out, warnings;
    RunHeadless(*Scene, job, out, warnings);
    return out.str();
  }

  std::shared_ptr<const TScene> Scene;
  fs::path Dir;
};

TEST_F(HeadlessTest, DumpLevelPrintsTheHeaderAndEveryRecord) {
  THeadlessJob job;
  job.DumpLevel = true;
  const std::string out = Run(job);
  std::istringstream lines(out);
  std::string header;
  std::getline(lines, header);
  const TLevel& level = Scene->Level;
  EXPECT_EQ(header, std::to_string(level.Segs.size()) + " " + std::to_string(level.Start.X) + " " +
                        std::to_string(level.Start.Y) + " " + std::to_string(level.Start.EyeZ) + " " +
                        std::to_string(level.Start.Heading));
  std::string first;
  std::getline(lines, first);
  std::string expected;
  for (int i = 0; i < kSegFieldCount; ++i) {
    if (i) expected += ' ';
    expected += std::to_string(*SegField(level.Segs[0], i));
  }
  EXPECT_EQ(first, expected);
  // One newline per record and one for the header: 3 records would give 4.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), static_cast<std::ptrdiff_t>(level.Segs.size()) + 1);
}

TEST_F(HeadlessTest, FinalFrameFilesHoldTheLastViewDrawnOverTheEarlierOnes) {
  const TViewer a{300, 64, 48, 6, 0}, b{320, 90, 40, 40, -20};
  THeadlessJob job;
  job.Views = {a, b};
  job.RawFile = (Dir / "frame.raw").string();
  Run(job);

  // The expected frame comes from one renderer and one buffer, with a drawn before b and no
  // clearing between, so pixels b leaves untouched must still show a.
  TDIB256 dib;
  MakeFrameBuffer(*Scene, dib);
  TRenderer renderer(*Scene, dib);
  renderer.RenderView(a);
  renderer.RenderView(b);
  WriteFrame((Dir / "expected.raw").string(), TFrameFormat::Raw, dib);
  EXPECT_EQ(Read(Dir / "frame.raw"), Read(Dir / "expected.raw"));
}

TEST_F(HeadlessTest, ABadViewsFileStopsTheRunBeforeAnyFile) {
  std::ofstream(Dir / "views.txt") << "1,2,3\n";
  THeadlessJob job;
  job.ViewsFile = (Dir / "views.txt").string();
  job.PngFile = (Dir / "frame.png").string();
  try {
    Run(job);
    FAIL() << "a malformed views file ran";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()).rfind(job.ViewsFile + ":1: ", 0), 0u) << e.what();
  }
  EXPECT_FALSE(fs::exists(job.PngFile));
}

}  // namespace
