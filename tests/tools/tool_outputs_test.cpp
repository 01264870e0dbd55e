// What the tools write, run as programs: every output file is written whole or not at all.


#include "../files/file_size_limit.h"
#include "../scene/scene_fixture.h"
#include "tool_run.h"

namespace {

namespace fs = std::filesystem;

class ToolOutputs : public SceneDirTest {
 protected:
  void SetUp() override {
    SceneDirTest::SetUp();
    Write("level1.bsp", "1 0 0 32 0\r\n-10 100 10 100 0 0 0 64 0 0 0 0 0 0 0 0 0\r\n");
    Write("PALTBL.DAT", std::string(kLightTableBytes, '\x03'));
  }
  static TRun Run(const std::string& exe, const std::string& args) { return RunCommand(exe + " " + args); }
  // The files in dir, but for the two that Run writes.
  static std::vector<std::string> Files(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename() != "out.txt" && e.path().filename() != "err.txt") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(ToolOutputs, AWriteThatFailsLeavesTheOldFileAndNothingElse) {
  struct TCase {
    const char* Exe;
    std::string Args;
    std::string Output;  // the file the failed write must leave as it was
  };
  fs::create_directory("set");
  const TCase cases[] = {
      {O2VRAX_RENDER_TOOL, "--raw frame.raw", "frame.raw"},
      {O2VRAX_RENDER_TOOL, "--png frame.png", "frame.png"},
      {O2VRAX_BUILD_EXE, std::string(O2VRAX_SOURCE_DIR) + "/data/demo.map -o demo.bsp", "demo.bsp"},
      {O2VRAX_BUILD_EXE, "--generate-grid 4 -o grid.map", "grid.map"},
      {O2VRAX_ASSETS_EXE, "set", "set/WALL00.BMP"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Args);
    Write(c.Output, "old contents");
    const std::vector<std::string> before = Files(".");
    TRun r;
    {
      // Every output here is larger than this, the messages are not.
      TFileSizeLimit limit(1000);
      r = Run(c.Exe, c.Args);
    }
    EXPECT_EQ(r.Code, 1) << r.Err;
    EXPECT_NE(r.Err.find("I/O error 27: File too large: " + c.Output), std::string::npos) << r.Err;
    EXPECT_TRUE(Read(c.Output) == "old contents");
    EXPECT_EQ(Files("."), before);
    // Files of the set written before the failure are whole; no temporary one is left.
    for (const std::string& name : Files("set")) EXPECT_TRUE(name.size() > 4 && name[name.size() - 4] == '.') << name;
    // Without the limit the same command writes the file.
    EXPECT_EQ(Run(c.Exe, c.Args).Code, 0);
    EXPECT_TRUE(Read(c.Output) != "old contents");
    EXPECT_EQ(Files("."), before);
  }
}

TEST_F(ToolOutputs, AnOptionsValueIsNeverTakenForAnOption) {
  // After --png, "--help" is the name of the picture to write.
  const TRun r = Run(O2VRAX_RENDER_TOOL, "--png --help");
  EXPECT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(Read("--help").substr(1, 3), "PNG");
}

}  // namespace
