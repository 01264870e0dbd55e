// What the tools write, run as programs: every output file is written whole or not at all.


#include <sys/stat.h>

#include "../files/file_size_limit.h"
#include "../scene/scene_fixture.h"
#include "signal_run.h"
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

// A view a line, turning on the spot, so that a batch runs long enough to be interrupted.
std::string ManyViews(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "0,0,32," + std::to_string(i % 128) + ",0\n";
  return text;
}

bool IsWholePng(const std::string& bytes) {
  static const std::string kEnd("IEND\xae\x42\x60\x82", 8);
  return bytes.rfind("\x89PNG", 0) == 0 && bytes.size() > kEnd.size() &&
         bytes.compare(bytes.size() - kEnd.size(), kEnd.size(), kEnd) == 0;
}

// A batch interrupted while it writes: the frames finished are whole, no temporary file stays,
// and the tool dies of the signal, which a shell shows as 128 + N.
TEST_F(ToolOutputs, AnInterruptedBatchLeavesWholeFramesOnly) {
  Write("views.txt", ManyViews(20000));
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(signal));
    fs::create_directory("out");
    const TInterrupted run =
        InterruptWhen({O2VRAX_RENDER_TOOL, "--views-file", "views.txt", "--png-pattern", "out/f%04d.png", "--raw-pattern",
                       "out/f%04d.raw", "--jobs", "3"},
                      ".", signal, [] {
                        return fs::exists("out/f0010.png") && (HoldsNameWith("out", ".png.") || HoldsNameWith("out", ".raw."));
                      });
    ASSERT_TRUE(run.Caught) << Read("err.txt");
    EXPECT_TRUE(WIFSIGNALED(run.Status) && WTERMSIG(run.Status) == signal) << run.Status;
    int pngs = 0;
    for (const std::string& name : Files("out")) {
      const std::string bytes = Read("out/" + name);
      if (name.ends_with(".png")) {
        EXPECT_TRUE(IsWholePng(bytes)) << name;
        ++pngs;
      } else {
        EXPECT_TRUE(name.ends_with(".raw")) << "temporary file " << name;
        EXPECT_EQ(bytes.size(), 256000u) << name;
      }
    }
    EXPECT_GT(pngs, 0);
    fs::remove_all("out");
  }
}

// ffmpeg writes the video's temporary file; an interrupted video leaves the old video and
// nothing else.
TEST_F(ToolOutputs, AnInterruptedVideoLeavesTheOldOne) {
  if (std::system("command -v ffmpeg > /dev/null 2>&1") != 0) FAIL() << "ffmpeg is not installed (apt-get install ffmpeg)";
  Write("walk.txt", "o2vrax-walk 1 rate=60 level=level1.bsp\n" + ManyViews(3000));
  Write("v.mp4", "old video");
  // Once ffmpeg has written part of the video.
  const auto encoding = [] {
    for (const auto& e : fs::directory_iterator("."))
      if (e.path().filename().string().starts_with("v.mp4.") && e.file_size() > 0) return true;
    return false;
  };
  const TInterrupted run =
      InterruptWhen({O2VRAX_RENDER_TOOL, "--play", "walk.txt", "--video", "v.mp4"}, ".", SIGTERM, encoding);
  ASSERT_TRUE(run.Caught) << Read("err.txt");
  EXPECT_TRUE(WIFSIGNALED(run.Status) && WTERMSIG(run.Status) == SIGTERM) << run.Status;
  EXPECT_EQ(Read("v.mp4"), "old video");
  EXPECT_FALSE(HoldsNameWith(".", "v.mp4.")) << "a temporary video is left";
}

// The outputs written through a link: the link stays, the file it names gets the frame or the
// video in its own directory and keeps its mode.
TEST_F(ToolOutputs, OutputsThroughALinkKeepTheLinkAndTheMode) {
  const bool video = std::system("command -v ffmpeg > /dev/null 2>&1") == 0;
  Write("walk.txt", "o2vrax-walk 1 rate=10 level=level1.bsp\n0,0,32,0,0\n0,0,32,4,0\n");
  fs::create_directory("private");
  for (const char* option : {"--png", "--raw", "--map", "--video"}) {
    if (std::string(option) == "--video" && !video) {
      ADD_FAILURE() << "ffmpeg is not installed (apt-get install ffmpeg)";
      continue;
    }
    SCOPED_TRACE(option);
    Write("private/target", "old");
    fs::permissions("private/target", fs::perms::owner_read | fs::perms::owner_write);
    const std::string link = std::string(option) == "--video" ? "link.mp4" : "link";  // the name gives the container
    fs::create_symlink("private/target", link);
    const TRun r = Run(O2VRAX_RENDER_TOOL, std::string("--play walk.txt ") + option + " " + link);
    EXPECT_EQ(r.Code, 0) << r.Err;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_NE(Read("private/target"), "old");
    EXPECT_EQ(fs::status("private/target").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Files("private"), std::vector<std::string>{"target"});
    fs::remove(link);
  }
}

// Every file the tools read is refused at once when it is no regular file, with the message
// of the level reader: /dev/zero would be read for ever, a FIFO would wait for a writer.
TEST_F(ToolOutputs, EveryReaderRefusesWhatIsNoRegularFileAtOnce) {
  ASSERT_EQ(mkfifo("walk.fifo", 0644), 0);
  fs::create_directory("walks");
  const struct {
    const char* Name;
    const char* Kind;
  } inputs[] = {{"/dev/zero", "a character device"}, {"walk.fifo", "a FIFO"}, {"walks", "a directory"}};
  const struct {
    const char* Exe;
    const char* Program;
    const char* Args;  // NAME stands for the input
  } readers[] = {
      {O2VRAX_RENDER_TOOL, "o2vrax-render", "--views-file NAME --raw f.raw"},
      {O2VRAX_RENDER_TOOL, "o2vrax-render", "--play NAME --raw f.raw"},
      {O2VRAX_BUILD_EXE, "o2vrax-build", "NAME -o x.bsp"},
      {O2VRAX_IMPORT_EXE, "o2vrax-import", "NAME -o out"},
      {O2VRAX_IMPORT_EXE, "o2vrax-import", "NAME --list"},
  };
  for (const auto& input : inputs)
    for (const auto& reader : readers) {
      // The importer names a directory given as the WAD in its own words (its own tests).
      if (std::string(input.Name) == "walks" && std::string(reader.Exe) == O2VRAX_IMPORT_EXE) continue;
      std::string args = reader.Args;
      args.replace(args.find("NAME"), 4, input.Name);
      SCOPED_TRACE(std::string(reader.Program) + " " + args);
      // A reader that waits or reads on is ended by the timeout, and fails here.
      const TRun r = Run("timeout 20 " + std::string(reader.Exe), args);
      EXPECT_EQ(r.Code, 1);
      EXPECT_EQ(r.Err, std::string(reader.Program) + ": " + input.Name + ": I/O error 5: File access denied: " + input.Kind +
                           ", not a regular file\n");
      EXPECT_FALSE(fs::exists("f.raw") || fs::exists("x.bsp") || fs::exists("out"));
    }
  // The level itself, which the render tool first looks into to tell a WAD from a level file.
  const TRun level = Run("timeout 20 " + std::string(O2VRAX_RENDER_TOOL), "walk.fifo --raw f.raw");
  EXPECT_EQ(level.Code, 1);
  EXPECT_EQ(level.Err, "o2vrax-render: walk.fifo: I/O error 5: File access denied: a FIFO, not a regular file\n");
}

// A text file far larger than any walk, views file or map is refused before it is read.
TEST_F(ToolOutputs, AnOversizedTextFileIsRefusedBeforeItIsRead) {
  Write("huge.txt", "0,0,32,0,0\n");
  fs::resize_file("huge.txt", (uintmax_t{256} << 20) + 1);  // sparse: no disk is used
  const std::string message = "huge.txt: I/O error 27: File too large: " + std::to_string((uintmax_t{256} << 20) + 1) +
                              " bytes, more than the 256 MiB it may have\n";
  EXPECT_EQ(Run(O2VRAX_RENDER_TOOL, "--views-file huge.txt --raw f.raw").Err, "o2vrax-render: " + message);
  EXPECT_EQ(Run(O2VRAX_RENDER_TOOL, "--play huge.txt --raw f.raw").Err, "o2vrax-render: " + message);
  EXPECT_EQ(Run(O2VRAX_BUILD_EXE, "huge.txt -o x.bsp").Err, "o2vrax-build: " + message);
}

// Input quoted in a message is cut to a readable length and shows its non-printing bytes as
// \xNN, so that a 50 MB line or a terminal's escape sequence never reaches the terminal.
TEST_F(ToolOutputs, MessagesShowInputCutAndEscaped) {
  const std::string huge(50'000'000, '7');
  Write("views.txt", "0,0,32,0,0\n" + huge + ",0,32,0,0\n");
  Write("walk.txt", "o2vrax-walk 1 rate=\x1b[31m level=level1.bsp\n0,0,32,0,0\n");
  Write("other.txt", "o2vrax-walk 1 rate=10 level=\x1b]0;title\x07.bsp\n0,0,32,0,0\n");
  Write("bad.map", "sector \x1b[2Jroom\n");
  const struct {
    const char* Exe;
    const char* Args;
    std::string Err;
  } cases[] = {
      {O2VRAX_RENDER_TOOL, "--views-file views.txt --raw f.raw",
       "o2vrax-render: views.txt:2: '" + std::string(56, '7') + "..." + std::string(16, '7') + "' is not a 32-bit integer\n"},
      {O2VRAX_RENDER_TOOL, "--play walk.txt --raw f.raw",
       "o2vrax-render: walk.txt:1: rate '\\x1b[31m' is not a pass rate of 0 to 1000\n"},
      {O2VRAX_RENDER_TOOL, "--play other.txt --raw f.raw",
       "warning: other.txt was recorded on \\x1b]0;title\\x07.bsp, playing it on level1.bsp\n"},
      {O2VRAX_BUILD_EXE, "bad.map -o x.bsp", "o2vrax-build: bad.map:1: error: sector name '\\x1b[2Jroom' must start with a letter\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args);
    const TRun r = Run(c.Exe, c.Args);
    EXPECT_EQ(r.Err, c.Err);
  }
}

}  // namespace
