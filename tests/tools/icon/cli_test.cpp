// The command line of o2vrax-make-icon: the icon's size and the refusals of sizes out of range.
#include <filesystem>
#include <vector>

#include "../../scene/scene_fixture.h"
#include "../tool_run.h"
#include "png_write.h"

namespace {

class MakeIcon : public SceneDirTest {
 protected:
  static TRun Run(const std::string& args) { return RunCommand(std::string(O2VRAX_MAKE_ICON_EXE) + " " + args); }
  void SetUp() override {
    SceneDirTest::SetUp();
    const std::vector<uint8_t> rgb(4 * 4 * 3, 90);
    WriteRgbPng("frame.png", 4, 4, rgb.data());
  }
};

const char* const kUsage = "Usage: o2vrax-make-icon FRAME.png X Y SIDE SIZE ICON.png\n";

TEST_F(MakeIcon, WritesAnIconOfTheSizeAsked) {
  const TRun r = Run("frame.png 0 0 4 2 icon.png");
  EXPECT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  EXPECT_TRUE(std::filesystem::is_regular_file("icon.png"));
}

TEST_F(MakeIcon, RefusesSizesAboveTheLargestItCanWrite) {
  const TRun above = Run("frame.png 0 0 4 65536 icon.png");
  EXPECT_EQ(above.Code, 2);
  EXPECT_EQ(above.Err, std::string("o2vrax-make-icon: SIZE must be at most 65535\n") + kUsage);
  const TRun wide = Run("frame.png 0 0 4 4294967296 icon.png");
  EXPECT_EQ(wide.Code, 2);
  EXPECT_EQ(wide.Err, std::string("o2vrax-make-icon: X and Y must be whole numbers, SIDE and SIZE above 0\n") + kUsage);
  // The largest size passes the check, so the next fault, the missing frame, is what is told.
  const TRun largest = Run("nosuch.png 0 0 4 65535 icon.png");
  EXPECT_EQ(largest.Code, 1);
  EXPECT_EQ(largest.Err.rfind("o2vrax-make-icon: nosuch.png: ", 0), 0u) << largest.Err;
  EXPECT_FALSE(std::filesystem::exists("icon.png"));
}

}  // namespace
