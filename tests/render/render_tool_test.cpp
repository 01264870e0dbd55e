// o2vrax-render's rendering options, run as a program on a small level in a temporary directory.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dib256.h"
#include "renderer.h"
#include "startup.h"
#include "things_format.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector, not an error, so two missing files would
// compare equal. Tests rely on a size check, an exit code or a non-empty expectation beside it.
std::vector<uint8_t> ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Leaves the first 1078 bytes zero and puts the texels after them. The pattern repeats after 251
// bytes, which divides neither 64 nor 128, so neighbouring rows of a texture differ; the seed
// tells one picture from another.
void WriteBmp(const fs::path& p, size_t pixels, uint8_t seed) {
  std::vector<uint8_t> bytes(1078 + pixels);
  for (size_t i = 0; i < pixels; ++i) bytes[1078 + i] = static_cast<uint8_t>((i * 7 + seed) % 251);
  WriteFile(p, bytes);
}

// The RGB pixels of a PNG file, top row first; empty when it cannot be read.
std::vector<uint8_t> ReadPngRgb(const fs::path& p, uint32_t& width, uint32_t& height) {
  // libpng wants the structure zeroed and the version set before the first call.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, p.string().c_str())) return {};
  width = image.width, height = image.height;
  image.format = PNG_FORMAT_RGB;
  // The size macro depends on the format, so the format has to be set first: three bytes a pixel
  // here.
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  return rgb;
}

// Gives each test a directory with a complete small data set, runs the tool there as a separate
// process, and renders the same views in this process for comparison. Run overwrites Stderr,
// stderr.txt and stdout.txt, so a test has to look at them before it runs the tool again.
class RenderToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's directory.
    Dir = fs::temp_directory_path() / ("o2vrax-render-tool-" + std::to_string(::getpid()));
    fs::create_directories(Dir);
    WriteBmp(Dir / "GUN.BMP", 4740, 3);
    WriteBmp(Dir / "WALL00.BMP", 16384, 5);
    WriteBmp(Dir / "WALL01.BMP", 16384, 9);
    WriteBmp(Dir / "FLOOR00.BMP", 4096, 11);
    std::vector<uint8_t> palette(768);
    // Entries stay within 0 to 63, so four times an entry is at most 252 and still fits a byte.
    for (size_t i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>((i * 13) % 64);
    WriteFile(Dir / "TEXTURES.PAL", palette);
    std::vector<uint8_t> light(65280);
    // Colour c in row s becomes c + s / 16, wrapped to a byte: 4096 bytes are 16 rows, so row 16
    // turns colour 10 into 11. Shades that far apart therefore give different pixels.
    for (size_t i = 0; i < light.size(); ++i) light[i] = static_cast<uint8_t>((i % 256 + i / 4096) % 256);
    WriteFile(Dir / "PALTBL.DAT", light);
    // A solid wall straight ahead and an opening to the right of it.
    const std::string level =
        "2 0 0 32 0\r\n"
        "-10 100 10 100 0 0 0 64 0 0 0 0 0 0 0 0 1\r\n"
        "20 100 60 100 0 16 48 64 1 0 0 0 0 0 0 0 0\r\n";
    // Binary mode keeps the \r\n line ends as written. The temporary stream closes at the end of
    // the statement, so the file is complete before the tool starts.
    std::ofstream(Dir / "level1.bsp", std::ios::binary) << level;
  }
  void TearDown() override { fs::remove_all(Dir); }

  // Runs the tool in the directory; returns its exit code and keeps its standard error.
  int Run(const std::string& args, const std::string& environment = "") {
    // The cd makes relative names in the arguments land in the test's directory. The environment
    // text stands before the program as shell assignments, so it holds for the tool alone.
    // Arguments pass through the shell: names with spaces need their own quotes.
    const std::string cmd =
        "cd '" + Dir.string() + "' && " + environment + " '" O2VRAX_RENDER_TOOL "' " + args + " 2> stderr.txt > stdout.txt";
    const int status = std::system(cmd.c_str());
    const std::vector<uint8_t> err = ReadFile(Dir / "stderr.txt");
    Stderr.assign(err.begin(), err.end());
    // Gives -1 when the shell did not end by a normal exit, which matches no code the tests
    // expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The same frames rendered in this process, top row first.
  std::vector<uint8_t> RenderHere(const std::vector<TViewer>& views) {
    // StartUp runs with the test's directory as the current one, as the tool does. The current
    // directory belongs to the whole process, so it is put back right afterwards.
    const fs::path old = fs::current_path();
    fs::current_path(Dir);
    const std::shared_ptr<const TScene> scene = StartUp({}).Scene;
    fs::current_path(old);
    TDIB256 dib;
    dib.SetWidth(640);
    dib.SetHeight(400);
    TRenderer r(*scene, dib);
    // One buffer serves the whole list and is not cleared between views, so pixels that a later
    // view leaves alone still show an earlier one.
    for (const TViewer& v : views) r.RenderView(v);
    // The buffer holds the bottom row first: screen row 0 starts at byte 399 * 640 = 255360.
    std::vector<uint8_t> out;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 640; ++x) out.push_back(dib.Bits()[static_cast<size_t>(399 - y) * 640 + x]);
    return out;
  }

  // Removed with everything in it after the test, so outputs need no cleaning up, except between
  // runs within one test.
  fs::path Dir;
  std::string Stderr;
};

TEST_F(RenderToolTest, WithoutViewsRendersTheStartPosition) {
  // With no level named, the tool takes level1.bsp. The expected viewer is the one in the level's
  // first line, "2 0 0 32 0": two records, then position 0, 0, eye height 32 and heading 0.
  ASSERT_EQ(Run("--raw frame.raw"), 0) << Stderr;
  const std::vector<uint8_t> raw = ReadFile(Dir / "frame.raw");
  // 640 * 400 pixels of one byte each, with no header. It also rules out an empty read.
  ASSERT_EQ(raw.size(), 256000u);
  EXPECT_EQ(raw, RenderHere({{0, 0, 32, 0, 0}}));
}

TEST_F(RenderToolTest, ViewsAreRenderedInOrderIntoTheSameBuffer) {
  // The second view faces away from both walls, so the first view's pixels stay.
  ASSERT_EQ(Run("level1 --view 5,-3,40,260,-17 --view 0,0,32,64,0 --raw frame.raw"), 0) << Stderr;
  const std::vector<uint8_t> raw = ReadFile(Dir / "frame.raw");
  // Heading 260 comes down to 4, while the negative position and shift pass through unchanged.
  const std::vector<uint8_t> expected = RenderHere({{5, -3, 40, 4, -17}, {0, 0, 32, 64, 0}});
  EXPECT_EQ(raw, expected);
  // Guards the test itself: if the first view left no trace, the comparison above would hold even
  // for a tool that drew the last view alone.
  EXPECT_NE(expected, RenderHere({{0, 0, 32, 64, 0}}));
}

TEST_F(RenderToolTest, PngHoldsTheFrameWithThePaletteTimesFour) {
  ASSERT_EQ(Run("--view 0,0,32,4,10 --png frame.png --raw frame.raw"), 0) << Stderr;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, (Dir / "frame.png").string().c_str()));
  EXPECT_EQ(image.width, 640u);
  EXPECT_EQ(image.height, 400u);
  EXPECT_TRUE(image.format & PNG_FORMAT_FLAG_COLORMAP);
  // Asks for indices and colour map separately, which works here because the file was just found
  // to be colour-mapped.
  image.format = PNG_FORMAT_RGB_COLORMAP;
  std::vector<uint8_t> indices(PNG_IMAGE_SIZE(image)), colours(PNG_IMAGE_COLORMAP_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, indices.data(), 0, colours.data()));
  const std::vector<uint8_t> raw = ReadFile(Dir / "frame.raw");
  const std::vector<uint8_t> palette = ReadFile(Dir / "TEXTURES.PAL");
  // Keeps the loop below from reading past the end of indices.
  ASSERT_EQ(indices.size(), raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    // libpng may renumber the colour map; compare colours, not indices.
    for (int k = 0; k < 3; ++k)
      ASSERT_EQ(colours[indices[i] * 3u + k], static_cast<uint8_t>(palette[raw[i] * 3u + k] * 4)) << i;
  }
}

TEST_F(RenderToolTest, MalformedViewsAreUsageErrors) {
  // Covers too few and too many numbers, a letter, an empty field, one more than the largest
  // 32-bit integer, a fraction and an empty argument. Each must give exit code 2 and a message
  // naming the option.
  for (const char* view : {"1,2,3,4", "1,2,3,4,5,6", "1,2,x,4,5", "1,,3,4,5", "2147483648,0,0,0,0", "1,2,3,4,5.0", ""}) {
    EXPECT_EQ(Run(std::string("--view '") + view + "'"), 2) << view;
    EXPECT_NE(Stderr.find("--view"), std::string::npos) << Stderr;
  }
  // Here the option's value is absent altogether, unlike the empty string in the list.
  EXPECT_EQ(Run("--view"), 2);
  EXPECT_EQ(Run("--bench 0"), 2);
}

TEST_F(RenderToolTest, StartUpFailuresExitWithOne) {
  // Exit code 1 stands for a failure while running, against 2 for a wrong command line. The output
  // must not have been created by then.
  EXPECT_EQ(Run("missing --raw frame.raw"), 1);
  EXPECT_FALSE(fs::exists(Dir / "frame.raw"));
}

TEST_F(RenderToolTest, BenchmarkPrintsItsFigures) {
  // With no views given, the benchmark follows its built-in path; the 2 records in the expected
  // text are the two of the test level.
  ASSERT_EQ(Run("--bench 20"), 0) << Stderr;
  const std::vector<uint8_t> out = ReadFile(Dir / "stdout.txt");
  const std::string text(out.begin(), out.end());
  for (const char* field : {"frames 20 along the fixed path, 2 records\n", "ms per frame: median ", " p90 ", " max ",
                            "frames per second ", "nodes entered per frame: median ", "fill baseline: median ",
                            "ratio frame/baseline ", "background: "})
    EXPECT_NE(text.find(field), std::string::npos) << field << " in " << text;
}

TEST_F(RenderToolTest, ViewsFileIsDrawnInOrderAfterTheViews) {
  // Mixes a heading line, a blank line and a \r\n line end, none of which may upset the reading or
  // add a view.
  std::ofstream(Dir / "views.txt") << "# a heading line\n5,-3,40,260,-17\n\n0,0,32,64,0\r\n";
  ASSERT_EQ(Run("--view 0,0,32,4,10 --views-file views.txt --raw frame.raw"), 0) << Stderr;
  // The last view faces away from the walls, so the frame still carries pixels of the two before
  // it, and a wrong order would show.
  EXPECT_EQ(ReadFile(Dir / "frame.raw"), RenderHere({{0, 0, 32, 4, 10}, {5, -3, 40, 4, -17}, {0, 0, 32, 64, 0}}));
}

TEST_F(RenderToolTest, BadViewsFilesNameTheFileAndLine) {
  struct TCase {
    const char* text;
    const char* message;
  } cases[] = {{"0,0,32,0,0\n1,2,3\n", "views.txt:2: expected five numbers"},
               {"0,0,x,0,0\n", "views.txt:1: 'x' is not"},
               {"# only a heading\n\n", "views.txt: no views"}};
  for (const TCase& c : cases) {
    // Opening the stream truncates the file, so nothing of the previous case remains.
    std::ofstream(Dir / "views.txt") << c.text;
    EXPECT_EQ(Run("--views-file views.txt --raw frame.raw"), 1) << c.text;
    EXPECT_NE(Stderr.find(c.message), std::string::npos) << Stderr;
  }
  EXPECT_EQ(Run("--views-file missing.txt --bench 5"), 1);
  EXPECT_NE(Stderr.find("missing.txt: I/O error 2: File not found"), std::string::npos) << Stderr;
}

TEST_F(RenderToolTest, BenchmarkWarnsAboutFramesOfMostlyBackground) {
  // The first view faces the walls, which cover a small part of the screen; the second faces
  // away from them and draws nothing but the weapon.
  std::ofstream(Dir / "views.txt") << "0,0,32,0,0\n0,0,32,64,0\n";
  ASSERT_EQ(Run("--views-file views.txt --bench 6 --raw frame.raw"), 0) << Stderr;
  const std::vector<uint8_t> out = ReadFile(Dir / "stdout.txt");
  const std::string text(out.begin(), out.end());
  // Frames go round the list: 6 frames over 2 views draw the views in turn, three times each.
  EXPECT_NE(text.find("frames 6 over the listed views"), std::string::npos) << text;
  // Both views count as mostly background, since even the one facing the walls leaves most of the
  // screen undrawn.
  EXPECT_NE(text.find("warning: 2 of 2 sampled frames are mostly background"), std::string::npos) << text;
  // The last frame of the round (frame 5, the second view) stays in the buffer.
  EXPECT_EQ(ReadFile(Dir / "frame.raw"), RenderHere({{0, 0, 32, 0, 0}, {0, 0, 32, 64, 0}}));
}

// The background is sampled on the frames drawn, never on more views than the benchmark drew.
TEST_F(RenderToolTest, BenchmarkSamplesOnlyTheFramesItDrew) {
  std::string views;
  // The headings run from 0 to 127 and start over, so the list is far longer than the first two
  // benchmarks.
  for (int i = 0; i < 1000; ++i) views += "0,0,32," + std::to_string(i % 128) + ",0\n";
  std::ofstream(Dir / "views.txt") << views;
  // One and five frames are sampled in full. With 2000 frames over 1000 views the count stops at
  // 32.
  const struct {
    const char* Frames;
    const char* Sampled;
  } cases[] = {{"1", "over 1 sampled frames"}, {"5", "over 5 sampled frames"}, {"2000", "over 32 sampled frames"}};
  for (const auto& c : cases) {
    ASSERT_EQ(Run(std::string("--views-file views.txt --bench ") + c.Frames), 0) << Stderr;
    const std::vector<uint8_t> out = ReadFile(Dir / "stdout.txt");
    const std::string text(out.begin(), out.end());
    EXPECT_NE(text.find(c.Sampled), std::string::npos) << c.Frames << ": " << text;
  }
}

// Two outputs naming one file would keep only the one written last: refused, nothing written.
TEST_F(RenderToolTest, OutputsThatNameTheSameFileAreRefused) {
  // Eleven views, numbered 0 to 10, because one collision below needs a two-digit number: f%d with
  // 10 and f1%d with 0 both give f10.out.
  std::ofstream(Dir / "views.txt") << "0,0,32,0,0\n0,0,32,4,0\n0,0,32,8,0\n0,0,32,12,0\n0,0,32,16,0\n"
                                      "0,0,32,20,0\n0,0,32,24,0\n0,0,32,28,0\n0,0,32,32,0\n0,0,32,36,0\n0,0,32,40,0\n";
  const struct {
    const char* Args;
    const char* Message;
  } cases[] = {
      {"--views-file views.txt --png-pattern f%d.out --raw-pattern f%d.out", "--png-pattern and --raw-pattern both name f0.out"},
      {"--views-file views.txt --png-pattern f%d.out --raw-pattern ./f%d.out", "--png-pattern and --raw-pattern both name ./f0.out"},
      // View 10's PNG and view 0's raw file.
      {"--views-file views.txt --png-pattern f%d.out --raw-pattern f1%d.out", "--png-pattern and --raw-pattern both name f10.out"},
      {"--png frame.out --raw frame.out", "--png and --raw both name frame.out"},
      {"--png frame.out --map ./frame.out", "--png and --map both name frame.out"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args);
    EXPECT_EQ(Run(c.Args), 1);
    // The whole of standard error is compared, so no second message may appear. The name is
    // spelled as the later option gave it, with its ./ where it had one.
    EXPECT_EQ(Stderr, std::string("o2vrax-render: ") + c.Message + ": give them different names\n");
    // The directory is shared by all cases, so a file left by one case would also fail those after
    // it.
    for (const auto& e : fs::directory_iterator(Dir)) EXPECT_NE(e.path().extension(), ".out") << e.path();
  }
  // Patterns that part ways stay allowed.
  EXPECT_EQ(Run("--views-file views.txt --png-pattern f%d.png --raw-pattern f%d.raw"), 0) << Stderr;
}

// A walk whose first pass draws what its last, facing away from the walls, leaves alone: the
// last frame shows whether each pass is drawn on its own.
constexpr const char* kWalk = "o2vrax-walk 1 rate=10 level=level1.bsp\n5,-3,40,260,-17\n0,0,32,4,10\n0,0,32,64,0\n";

std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

TEST_F(RenderToolTest, PlaybackEndsOnTheFrameOfTheLastPassAlone) {
  std::ofstream(Dir / "walk.txt") << kWalk;
  // The walk ends facing away from the walls. Were the passes drawn over one another, as a list of
  // views is, walls of earlier passes would remain in this frame.
  ASSERT_EQ(Run("--play walk.txt --raw played.raw --png played.png"), 0) << Stderr;
  ASSERT_EQ(Run("--view 0,0,32,64,0 --raw viewed.raw --png viewed.png"), 0) << Stderr;
  EXPECT_EQ(ReadFile(Dir / "played.raw"), ReadFile(Dir / "viewed.raw"));
  EXPECT_EQ(ReadFile(Dir / "played.raw"), RenderHere({{0, 0, 32, 64, 0}}));

  ASSERT_EQ(Run("--view 5,-3,40,260,-17 --png first.png"), 0) << Stderr;
  for (const int jobs : {1, 2}) {
    // In the pattern %% gives a plain percent sign and %03d the pass number in three digits, so
    // pass 2 is written to "pass %-002.png". The quotes are for the shell, because of the space.
    ASSERT_EQ(Run("--play walk.txt --png-pattern 'pass %%-%03d.png' --jobs " + std::to_string(jobs)), 0) << Stderr;
    // Whole files are compared, so the encoded bytes must agree too, whatever the number of jobs.
    EXPECT_EQ(ReadFile(Dir / "pass %-002.png"), ReadFile(Dir / "viewed.png")) << jobs;
    EXPECT_EQ(ReadFile(Dir / "pass %-000.png"), ReadFile(Dir / "first.png")) << jobs;
    EXPECT_TRUE(fs::exists(Dir / "pass %-001.png"));
    // Three passes take the numbers 0 to 2, so a number 3 would mean one frame too many.
    EXPECT_FALSE(fs::exists(Dir / "pass %-003.png"));
    // Without the removal, files from the run with one job could satisfy the checks for two.
    for (const char* name : {"pass %-000.png", "pass %-001.png", "pass %-002.png"}) fs::remove(Dir / name);
  }
}

TEST_F(RenderToolTest, AMalformedWalkPlaysNothing) {
  std::ofstream(Dir / "walk.txt") << "o2vrax-walk 1 rate=10 level=level1.bsp\n0,0,32,0,0\n0,0,32,0\n";
  for (const char* outputs : {"--png-pattern out-%d.png", "--png final.png", "--video v.mp4", "--map map.png"}) {
    EXPECT_EQ(Run(std::string("--play walk.txt ") + outputs), 1) << outputs;
    EXPECT_NE(Stderr.find("walk.txt:3: expected five numbers X,Y,Z,HEADING,SHIFT, got 4"), std::string::npos) << Stderr;
  }
  // Looked at after the four runs: no kind of output may be started before the walk has been read
  // through.
  for (const char* file : {"out-0.png", "final.png", "v.mp4", "map.png"}) EXPECT_FALSE(fs::exists(Dir / file)) << file;
  EXPECT_EQ(Run("--play missing.txt"), 1);
  EXPECT_NE(Stderr.find("missing.txt: I/O error 2: File not found"), std::string::npos) << Stderr;
}

TEST_F(RenderToolTest, AWalkOfAnotherLevelWarnsAndPlays) {
  std::ofstream(Dir / "walk.txt") << "o2vrax-walk 1 rate=10 level=e1m1.bsp\n0,0,32,64,0\n";
  ASSERT_EQ(Run("--play walk.txt --raw played.raw"), 0) << Stderr;
  // A different level in the walk's heading is a warning, not an error: the exit code stays 0 and
  // the loaded level is used.
  EXPECT_NE(Stderr.find("warning: walk.txt was recorded on e1m1.bsp, playing it on level1.bsp"), std::string::npos)
      << Stderr;
  EXPECT_EQ(ReadFile(Dir / "played.raw"), RenderHere({{0, 0, 32, 64, 0}}));
}

TEST_F(RenderToolTest, ViewsFileTakesAWalkAsItIs) {
  std::ofstream(Dir / "walk.txt") << kWalk;
  ASSERT_EQ(Run("--views-file walk.txt --raw frame.raw"), 0) << Stderr;
  // Read as a views file, the walk draws its passes over one another in one buffer, so three views
  // are expected here where playback expects the last alone.
  EXPECT_EQ(ReadFile(Dir / "frame.raw"), RenderHere({{5, -3, 40, 4, -17}, {0, 0, 32, 4, 10}, {0, 0, 32, 64, 0}}));
  std::ofstream(Dir / "walk.txt") << "o2vrax-walk 1 rate=10 level=level1.bsp\n0,0,32,64\n";
  EXPECT_EQ(Run("--views-file walk.txt --raw frame.raw"), 1);
  EXPECT_NE(Stderr.find("walk.txt:2: expected five numbers"), std::string::npos) << Stderr;
}

TEST_F(RenderToolTest, PlaybackBenchmarkRunsOverTheWalk) {
  std::ofstream(Dir / "walk.txt") << kWalk;
  // With a walk the count may be left out and becomes the number of passes, 3. A larger count, 7
  // below, goes round the walk again.
  ASSERT_EQ(Run("--play walk.txt --bench"), 0) << Stderr;
  EXPECT_NE(Text(ReadFile(Dir / "stdout.txt")).find("frames 3 over the listed views"), std::string::npos);
  ASSERT_EQ(Run("--play walk.txt --bench 7"), 0) << Stderr;
  EXPECT_NE(Text(ReadFile(Dir / "stdout.txt")).find("frames 7 over the listed views"), std::string::npos);
}

TEST_F(RenderToolTest, MapShowsTheWholeLevelWithTheViewer) {
  ASSERT_EQ(Run("--map map.png --view 0,0,32,0,0"), 0) << Stderr;
  uint32_t width = 0, height = 0;
  const std::vector<uint8_t> rgb = ReadPngRgb(Dir / "map.png", width, height);
  // The level and the viewer span 70 x 100 units: the height takes the whole 1024 pixels.
  EXPECT_EQ(height, 1024u);
  // At 9.92 pixels a unit, 100 units take 992 pixels, which leaves 32 of the 1024. Across, 70
  // units take 694.4; with the same 32 that is 726.4, rounded up to 727.
  EXPECT_EQ(width, 727u);
  // Pixels are counted by exact colour: one for the solid wall, one for the opening, one for the
  // viewer. Both walls run straight across, so a line one pixel thick has about as many pixels as
  // its length, 198 and 397.
  int solid = 0, step = 0, viewer = 0;
  for (size_t i = 0; i < rgb.size(); i += 3) {
    solid += rgb[i] == 235 && rgb[i + 1] == 235 && rgb[i + 2] == 235;
    step += rgb[i] == 150 && rgb[i + 1] == 150 && rgb[i + 2] == 150;
    viewer += rgb[i] == 90 && rgb[i + 1] == 255 && rgb[i + 2] == 90;
  }
  // The solid wall is 20 units long, the opening 40, at 9.92 pixels a unit.
  EXPECT_NEAR(solid, 20 * 9.92, 3);
  EXPECT_NEAR(step, 40 * 9.92, 3);
  EXPECT_GT(viewer, 10);
}

TEST_F(RenderToolTest, MapThingsMarksEachThingOnlyWhenAsked) {
  // Drawn before any thing exists, as the picture the other two maps are held against.
  ASSERT_EQ(Run("--map plain.png --view 0,0,32,0,0"), 0) << Stderr;
  std::ofstream(Dir / "THINGS.TXT") << "O2VRAX-THINGS 1\n30 50 0 0 0\n";
  // The thing's picture is a single transparent texel, so a mark on the map cannot come from the
  // picture.
  WriteFile(Dir / "SPRITES.DAT", EncodeSprites({TPictureSet{{TSpritePicture{1, 1, 0, 0, {kSpriteTransparent}}}}}));
  ASSERT_EQ(Run("--map without.png --view 0,0,32,0,0"), 0) << Stderr;
  ASSERT_EQ(Run("--map with.png --map-things --view 0,0,32,0,0"), 0) << Stderr;
  uint32_t width = 0, height = 0;
  const std::vector<uint8_t> plain = ReadPngRgb(Dir / "plain.png", width, height);
  const std::vector<uint8_t> without = ReadPngRgb(Dir / "without.png", width, height);
  const std::vector<uint8_t> with = ReadPngRgb(Dir / "with.png", width, height);
  // A failed read gives an empty vector, and two of those would pass the comparison that follows.
  ASSERT_FALSE(plain.empty());
  EXPECT_EQ(without, plain);
  ASSERT_EQ(with.size(), plain.size());
  size_t marked = 0, changed = 0;
  for (size_t i = 0; i < with.size(); i += 3) {
    marked += with[i] == 255 && with[i + 1] == 120 && with[i + 2] == 40;
    changed += with[i] != plain[i] || with[i + 1] != plain[i + 1] || with[i + 2] != plain[i + 2];
  }
  // One 3 x 3 mark in the middle of the empty level, on nothing else.
  EXPECT_EQ(marked, 9u);
  // Together with the count of marked pixels this shows that the mark accounts for the whole
  // difference between the maps.
  EXPECT_EQ(changed, 9u);
}

TEST_F(RenderToolTest, PlaybackOptionsThatDoNotFitAreUsageErrors) {
  std::ofstream(Dir / "walk.txt") << kWalk;
  // Covers playback outputs without a walk, a frame rate without a video, views beside a walk,
  // patterns that lack exactly one number, a scale and a rate out of range, file names without a
  // known video extension, and a bare --bench with no walk to take its count from.
  for (const char* args : {"--png-pattern out-%d.png", "--video out.mp4", "--play walk.txt --fps 30",
                           "--play walk.txt --view 0,0,0,0,0", "--play walk.txt --views-file walk.txt",
                           "--play walk.txt --png-pattern out.png", "--play walk.txt --png-pattern out-%d-%d.png",
                           "--play walk.txt --png-pattern out-%s.png", "--play walk.txt --video v.mp4 --scale 0",
                           "--play walk.txt --video v.mp4 --fps 1001", "--play walk.txt --video v.avi",
                           "--play walk.txt --video video", "--bench"}) {
    EXPECT_EQ(Run(args), 2) << args;
    EXPECT_NE(Stderr.find("Usage: o2vrax-render"), std::string::npos) << args << ": " << Stderr;
  }
}

TEST_F(RenderToolTest, VideoWithoutFfmpegSaysHowToInstallIt) {
  std::ofstream(Dir / "walk.txt") << kWalk;
  // The changed PATH reaches the tool alone, which then finds no ffmpeg whatever the machine has
  // installed.
  ASSERT_EQ(Run("--play walk.txt --video v.mp4 --png-pattern never-%d.png", "PATH=/nonexistent"), 1);
  EXPECT_NE(Stderr.find("apt-get install ffmpeg"), std::string::npos) << Stderr;
  EXPECT_FALSE(fs::exists(Dir / "v.mp4"));
}

// An ffmpeg that writes part of its output and fails: the file already at the destination stays
// as it was, and no temporary file is left beside it.
TEST_F(RenderToolTest, AFailedVideoLeavesTheDestinationAsItWas) {
  std::ofstream(Dir / "walk.txt") << kWalk;
  std::ofstream(Dir / "v.mp4") << "old video";
  fs::create_directories(Dir / "bin");
  std::ofstream(Dir / "bin" / "ffmpeg") << "#!/bin/sh\nfor out; do :; done\necho partial > \"$out\"\nexit 1\n";
  fs::permissions(Dir / "bin" / "ffmpeg", fs::perms::owner_all);
  // The test's bin directory comes first in PATH, so the script is found before an installed
  // ffmpeg.
  ASSERT_EQ(Run("--play walk.txt --video v.mp4", "PATH='" + (Dir / "bin").string() + ":/usr/bin:/bin'"), 1);
  EXPECT_NE(Stderr.find("ffmpeg"), std::string::npos) << Stderr;
  EXPECT_EQ(Text(ReadFile(Dir / "v.mp4")), "old video");
  // A search from the back limited to position 0 matches names that begin with "v.mp4."; the
  // destination v.mp4 has no second dot and is not caught.
  for (const auto& entry : fs::directory_iterator(Dir))
    EXPECT_EQ(entry.path().filename().string().rfind("v.mp4.", 0), std::string::npos) << entry.path();
}

// scripts/setup.sh installs ffmpeg for this test.
TEST_F(RenderToolTest, VideoHasOneFrameAPassAtTheWalksRateScaledUp) {
  // Missing programs fail the test instead of skipping it, so the video checks cannot drop out
  // unnoticed.
  if (std::system("command -v ffprobe > /dev/null 2>&1 && command -v ffmpeg > /dev/null 2>&1") != 0)
    FAIL() << "ffmpeg and ffprobe are not installed (apt-get install ffmpeg)";
  std::ofstream(Dir / "walk.txt") << kWalk;
  // Returns one comma-separated line: codec, width, height, pixel format, rate and number of
  // frames. ffprobe puts the fields in its own order, not in that of the request. The frames are
  // counted by decoding, not taken from the header.
  const auto probe = [&](const char* file) {
    const std::string cmd = "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                            "stream=nb_read_frames,width,height,r_frame_rate,pix_fmt,codec_name -of csv=p=0 '" +
                            (Dir / file).string() + "' > '" + (Dir / "probe.txt").string() + "'";
    // An EXPECT, since gtest's ASSERT macros return without a value and this lambda returns a
    // string.
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::string text = Text(ReadFile(Dir / "probe.txt"));
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  };
  ASSERT_EQ(Run("--play walk.txt --video v.mp4 --scale 2"), 0) << Stderr;
  // Scale 2 doubles 640 x 400 to 1280 x 800. The rate of 10 comes from the walk's heading, and its
  // three passes give three frames.
  EXPECT_EQ(probe("v.mp4"), "h264,1280,800,yuv420p,10/1,3");
  // At twice the pass rate each pass shows twice.
  ASSERT_EQ(Run("--play walk.txt --video v20.mp4 --fps 20"), 0) << Stderr;
  // 20 frames a second over 10 passes a second is two frames a pass, so 3 passes make 6, and the
  // walk lasts as long as before.
  EXPECT_EQ(probe("v20.mp4"), "h264,640,400,yuv420p,20/1,6");
}

// The extension names the container, in any case: MP4 and Matroska hold H.264, WebM VP9.
TEST_F(RenderToolTest, VideoContainerIsTheOneItsExtensionNames) {
  if (std::system("command -v ffprobe > /dev/null 2>&1 && command -v ffmpeg > /dev/null 2>&1") != 0)
    FAIL() << "ffmpeg and ffprobe are not installed (apt-get install ffmpeg)";
  std::ofstream(Dir / "walk.txt") << kWalk;
  const struct {
    const char* file;
    const char* codec;
    const char* header;  // what the container's first bytes hold
  } cases[] = {{"v.mp4", "h264", "ftyp"}, {"v.MKV", "h264", "matroska"}, {"v.webm", "vp9", "webm"}};
  // Codec and container are checked apart: ffprobe names the codec, and a marker within the first
  // 64 bytes shows the container. The capitals in v.MKV cover the case of the extension.
  for (const auto& c : cases) {
    ASSERT_EQ(Run(std::string("--play walk.txt --video ") + c.file), 0) << c.file << ": " << Stderr;
    const std::string cmd = "ffprobe -v error -select_streams v:0 -show_entries stream=codec_name -of csv=p=0 '" +
                            (Dir / c.file).string() + "' > '" + (Dir / "probe.txt").string() + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << c.file;
    EXPECT_EQ(Text(ReadFile(Dir / "probe.txt")), std::string(c.codec) + "\n") << c.file;
    EXPECT_NE(Text(ReadFile(Dir / c.file)).substr(0, 64).find(c.header), std::string::npos) << c.file;
  }
}

TEST_F(RenderToolTest, BatchWritesEveryViewToItsOwnFileAsASingleViewWould) {
  // View 0 goes on the command line and the other four into the file, so the numbering must run on
  // from one source to the next.
  const std::vector<TViewer> views = {{0, 0, 32, 0, 0}, {5, -3, 40, 4, -17}, {0, 0, 32, 64, 0}, {30, 20, 10, 2, 30},
                                      {-5, 0, 60, 126, 5}};
  std::ofstream out(Dir / "views.txt");
  out << "# a heading line\n";
  // Starts at 1 because --view supplies view 0. The heading is a uint8_t and would print as a
  // character without the conversion to int.
  for (size_t i = 1; i < views.size(); ++i)
    out << views[i].X << "," << views[i].Y << "," << views[i].EyeZ << "," << int(views[i].Heading) << ","
        << views[i].HorizonShift << "\n";
  // Closed by hand, since the stream lives on to the end of the test and could still hold
  // unwritten text when the tool reads the file.
  out.close();
  for (int jobs : {1, 3}) {
    ASSERT_EQ(Run("--view 0,0,32,0,0 --views-file views.txt --raw-pattern 'f%%-%03d.raw' --png-pattern 'f-%d.png' --jobs " +
                  std::to_string(jobs)),
              0)
        << Stderr;
    for (size_t i = 0; i < views.size(); ++i) {
      char name[32];
      // %% and %03zu build the name that the tool's own pattern makes, such as f%-002.raw for view
      // 2.
      std::snprintf(name, sizeof name, "f%%-%03zu.raw", i);
      // The expectation renders one view into a fresh buffer: nothing of another view may show,
      // even when one job draws several.
      EXPECT_EQ(ReadFile(Dir / name), RenderHere({views[i]})) << name << " with " << jobs << " jobs";
      EXPECT_TRUE(fs::exists(Dir / ("f-" + std::to_string(i) + ".png"))) << i;
      // Makes the second run write its raw files anew instead of passing on those of the first.
      fs::remove(Dir / name);
    }
    const std::vector<uint8_t> stdoutBytes = ReadFile(Dir / "stdout.txt");
    EXPECT_NE(std::string(stdoutBytes.begin(), stdoutBytes.end()).find("rendered 5 views with " + std::to_string(jobs)),
              std::string::npos);
    // Not a terminal: no progress line.
    EXPECT_EQ(Stderr, "");
  }
}

// The picture of a PNG file as 8-bit red, green and blue, top row first.
std::vector<uint8_t> PngRgb(const fs::path& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.string().c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  // Sized after the format is set, at three bytes a pixel. A file that cannot be read gives an
  // empty vector, which no expected frame equals.
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  return rgb;
}

TEST_F(RenderToolTest, PngFilesOfEveryCompressionLevelDecodeToTheFrame) {
  std::ofstream(Dir / "views.txt") << "0,0,32,0,0\n5,-3,40,4,-17\n-5,0,60,126,5\n";
  const std::vector<uint8_t> palette = ReadFile(Dir / "TEXTURES.PAL");
  // Must list the same views in the same order as the file, since file f-i.png is held against
  // views[i].
  const std::vector<TViewer> views = {{0, 0, 32, 0, 0}, {5, -3, 40, 4, -17}, {-5, 0, 60, 126, 5}};
  // Includes both ends of the accepted range, 0 and 12; 13 is refused in the test of the batch
  // options.
  for (int level : {0, 1, 6, 9, 12}) {
    ASSERT_EQ(Run("--views-file views.txt --png-pattern f-%d.png --png-level " + std::to_string(level)), 0) << Stderr;
    for (size_t i = 0; i < views.size(); ++i) {
      const std::vector<uint8_t> frame = RenderHere({views[i]});
      std::vector<uint8_t> expected;
      // Turns palette indices into colours as the tool should write them: index 2 takes palette
      // bytes 6 to 8, each times four.
      for (const uint8_t index : frame)
        for (int k = 0; k < 3; ++k) expected.push_back(static_cast<uint8_t>(palette[index * 3u + k] * 4));
      EXPECT_EQ(PngRgb(Dir / ("f-" + std::to_string(i) + ".png")), expected) << "level " << level << ", view " << i;
    }
  }
  // The level applies to a single --png as well, not just to a pattern.
  ASSERT_EQ(Run("--view 5,-3,40,4,-17 --png frame.png --png-level 3"), 0) << Stderr;
  EXPECT_FALSE(PngRgb(Dir / "frame.png").empty());
}

TEST_F(RenderToolTest, ShardsMakeTheWholeBatchBetweenThem) {
  const std::vector<TViewer> views = {{0, 0, 32, 0, 0}, {5, -3, 40, 4, -17}, {0, 0, 32, 64, 0}, {30, 20, 10, 2, 30},
                                      {-5, 0, 60, 126, 5}};
  std::ofstream(Dir / "views.txt") << "5,-3,40,4,-17\n0,0,32,64,0\n30,20,10,2,30\n-5,0,60,126,5\n";
  // Each share into a directory of its own: between them they hold every view, once, under
  // the name the whole batch gives it.
  for (const std::string k : {"0", "1"}) {
    // The directory has to exist beforehand, because the tool does not create it: a pattern into a
    // missing one ends with exit code 1.
    fs::create_directory(Dir / k);
    ASSERT_EQ(Run("--view 0,0,32,0,0 --views-file views.txt --raw-pattern " + k + "/f-%d.raw --shard " + k + "/2"), 0)
        << Stderr;
    const std::vector<uint8_t> out = ReadFile(Dir / "stdout.txt");
    // Share k of n takes the views whose number leaves k when divided by n. Of five views, share 0
    // of 2 has 0, 2 and 4, and share 1 has 1 and 3.
    EXPECT_NE(std::string(out.begin(), out.end()).find(k == "0" ? "rendered 3 views" : "rendered 2 views"),
              std::string::npos);
  }
  for (size_t i = 0; i < views.size(); ++i) {
    const std::string name = "f-" + std::to_string(i) + ".raw";
    // The same rule seen from the view: number i belongs to directory i % 2 and must be missing
    // from the other one.
    const fs::path mine = Dir / std::to_string(i % 2) / name, other = Dir / std::to_string(1 - i % 2) / name;
    EXPECT_EQ(ReadFile(mine), RenderHere({views[i]})) << i;
    EXPECT_FALSE(fs::exists(other)) << other;
  }
  // A share past the last view renders nothing, and says so.
  ASSERT_EQ(Run("--views-file views.txt --raw-pattern g-%d.raw --shard 7/9"), 0) << Stderr;
  EXPECT_FALSE(fs::exists(Dir / "g-7.raw"));
}

TEST_F(RenderToolTest, BatchOptionsAreCheckedAndWriteFailuresExitWithOne) {
  std::ofstream(Dir / "views.txt") << "0,0,32,0,0\n";
  // Covers patterns without exactly one %d, a pattern without views, batch options without a
  // pattern, zero jobs, a benchmark or a single PNG beside a batch, shares that are malformed or
  // outside 0 to n - 1, and a PNG level that is too high or has no PNG to apply to.
  for (const char* args : {"--views-file views.txt --raw-pattern f.raw", "--views-file views.txt --raw-pattern f%d%d.raw",
                           "--views-file views.txt --raw-pattern f%s.raw", "--views-file views.txt --png-pattern f%x.png",
                           "--raw-pattern f%d.raw", "--views-file views.txt --jobs 2",
                           "--views-file views.txt --raw-pattern f%d.raw --jobs 0",
                           "--views-file views.txt --raw-pattern f%d.raw --bench 3",
                           "--views-file views.txt --raw-pattern f%d.raw --png x.png",
                           "--views-file views.txt --raw-pattern f%d.raw --shard 2/2",
                           "--views-file views.txt --raw-pattern f%d.raw --shard 1",
                           "--views-file views.txt --raw-pattern f%d.raw --shard -1/2",
                           "--views-file views.txt --raw-pattern f%d.raw --shard 0/0", "--views-file views.txt --shard 0/2",
                           "--views-file views.txt --png-pattern f%d.png --png-level 13",
                           "--views-file views.txt --raw-pattern f%d.raw --png-level 6"}) {
    EXPECT_EQ(Run(args), 2) << args;
    EXPECT_NE(Stderr.find("o2vrax-render: "), std::string::npos) << Stderr;
  }
  // The options are valid here and the failure comes while writing, hence 1 and not 2. The message
  // must name the file of view 0, even with two jobs at work.
  EXPECT_EQ(Run("--views-file views.txt --raw-pattern missing/f%d.raw --jobs 2"), 1);
  EXPECT_NE(Stderr.find("missing/f0.raw"), std::string::npos) << Stderr;
}

}  // namespace
