// o2vrax-make-icon: the icon drawn at the size asked, its shapes where they belong at every
// size, and the refusals of sizes out of range.
#include <png.h>

#include <filesystem>
#include <vector>

#include "../../scene/scene_fixture.h"
#include "../tool_run.h"

namespace {

class MakeIcon : public SceneDirTest {
 protected:
  static TRun Run(const std::string& args) { return RunCommand(std::string(O2VRAX_MAKE_ICON_EXE) + " " + args); }
};

struct TIcon {
  uint32_t Size = 0;
  std::vector<uint8_t> Rgb;
  // The colour at a place given as a share of the side.
  std::vector<int> At(double x, double y) const {
    const size_t i = (static_cast<size_t>(y * Size) * Size + static_cast<size_t>(x * Size)) * 3;
    return {Rgb[i], Rgb[i + 1], Rgb[i + 2]};
  }
};

TIcon ReadIcon(const char* file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  TIcon icon;
  if (!png_image_begin_read_from_file(&image, file)) return icon;
  image.format = PNG_FORMAT_RGB;
  EXPECT_EQ(image.width, image.height);
  icon.Size = image.width;
  icon.Rgb.resize(PNG_IMAGE_SIZE(image));
  EXPECT_TRUE(png_image_finish_read(&image, nullptr, icon.Rgb.data(), 0, nullptr));
  return icon;
}

const char* const kUsage = "Usage: o2vrax-make-icon SIZE ICON.png\n";

// At every size: the dark frame in the corner, the lit doorway in the middle, the walls on
// either side of it, the left one the brighter.
TEST_F(MakeIcon, DrawsTheSameShapesAtEverySize) {
  for (int size : {16, 48, 256}) {
    SCOPED_TRACE(size);
    const TRun r = Run(std::to_string(size) + " icon.png");
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Err, "");
    const TIcon icon = ReadIcon("icon.png");
    ASSERT_EQ(icon.Size, static_cast<uint32_t>(size));
    EXPECT_EQ(icon.At(0, 0), (std::vector<int>{28, 32, 46}));
    EXPECT_EQ(icon.At(0.5, 0.48), (std::vector<int>{255, 214, 96}));
    EXPECT_EQ(icon.At(0.2, 0.5), (std::vector<int>{176, 84, 44}));
    EXPECT_EQ(icon.At(0.8, 0.5), (std::vector<int>{128, 58, 30}));
  }
}

TEST_F(MakeIcon, RefusesSizesOutOfRange) {
  for (const char* size : {"0", "1025", "4294967296", "-5", "big"}) {
    const TRun r = Run(std::string(size) + " icon.png");
    EXPECT_EQ(r.Code, 2) << size;
    EXPECT_EQ(r.Err, std::string("o2vrax-make-icon: SIZE must be a whole number from 1 to 1024\n") + kUsage) << size;
  }
  EXPECT_FALSE(std::filesystem::exists("icon.png"));
  const TRun missing = Run("48");
  EXPECT_EQ(missing.Code, 2);
}

TEST_F(MakeIcon, AFileThatCannotBeWrittenIsNamed) {
  const TRun r = Run("16 nosuchdir/icon.png");
  EXPECT_EQ(r.Code, 1);
  EXPECT_EQ(r.Err.rfind("o2vrax-make-icon: nosuchdir/icon.png", 0), 0u) << r.Err;
}

}  // namespace
