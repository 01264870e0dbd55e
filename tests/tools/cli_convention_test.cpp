// Every program answers its command line the same way: --help (or -h) and --version on stdout with
// exit code 0, usage errors with a message and the usage on stderr and exit code 2, runtime
// errors as "PROGRAM: FILE: message" on stderr with exit code 1.
#include <vector>

#include "../scene/scene_fixture.h"
#include "tool_run.h"
#include "version.h"

namespace {

struct TTool {
  const char* Program;
  const char* Exe;
  const char* UsageErrorArgs;
  const char* RuntimeErrorArgs;  // nullptr: no runtime error that a test can provoke
  const char* RuntimeErrorFile;
};

// Every program but the viewer, which needs a test of its own (below).
std::vector<TTool> Tools() {
  return {
      {"o2vrax-render", O2VRAX_RENDER_EXE, "--frobnicate", "missing", "missing.bsp"},
      {"o2vrax-build", O2VRAX_BUILD_EXE, "--frobnicate", "missing.map -o x.bsp", "missing.map"},
      // A directory cannot be made below a plain file.
      {"o2vrax-assets", O2VRAX_ASSETS_EXE, "one two", "GUN.BMP/assets", "GUN.BMP/assets"},
      {"o2vrax-world-bench", O2VRAX_WORLD_BENCH_EXE, "many", nullptr, nullptr},
      {"o2vrax-import", O2VRAX_IMPORT_EXE, "--frobnicate", "missing.wad -o out", "missing.wad"},
      {"o2vrax-import-bench", O2VRAX_IMPORT_BENCH_EXE, "--frobnicate", "missing.wad", "missing.wad"},
  };
}

#ifdef O2VRAX_VIEWER_EXE
// Without a screen, and with a runtime directory of its own so that Qt has nothing to say.
const TTool kViewer = {"o2vrax", "QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=\"$PWD\" " O2VRAX_VIEWER_EXE,
                       "--frobnicate", "missing", "missing.bsp"};
#endif

class CliConvention : public SceneDirTest {
 protected:
  static TRun Run(const TTool& tool, const std::string& args) { return RunCommand(std::string(tool.Exe) + " " + args); }

  static bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

  static void CheckTool(const TTool& tool) {
    SCOPED_TRACE(tool.Program);
    const std::string program = tool.Program;
    const std::string usage = "Usage: " + program + " ";

    const TRun help = Run(tool, "--help");
    EXPECT_EQ(help.Code, 0);
    EXPECT_TRUE(StartsWith(help.Out, usage)) << help.Out;
    EXPECT_EQ(help.Err, "");
    const TRun shortHelp = Run(tool, "-h");
    EXPECT_EQ(shortHelp.Code, 0);
    EXPECT_EQ(shortHelp.Out, help.Out);
    EXPECT_EQ(shortHelp.Err, "");

    const TRun version = Run(tool, "--version");
    EXPECT_EQ(version.Code, 0);
    EXPECT_EQ(version.Out, program + " " O2VRAX_VERSION "\n");
    EXPECT_EQ(version.Err, "");

    const TRun usageError = Run(tool, tool.UsageErrorArgs);
    EXPECT_EQ(usageError.Code, 2);
    EXPECT_EQ(usageError.Out, "");
    EXPECT_TRUE(StartsWith(usageError.Err, program + ": ")) << usageError.Err;
    EXPECT_NE(usageError.Err.find("\n" + usage), std::string::npos) << usageError.Err;

    if (!tool.RuntimeErrorArgs) return;
    const TRun failure = Run(tool, tool.RuntimeErrorArgs);
    EXPECT_EQ(failure.Code, 1);
    const std::string prefix = program + ": " + tool.RuntimeErrorFile + ": ";
    EXPECT_TRUE(StartsWith(failure.Err, prefix)) << failure.Err;
    EXPECT_GT(failure.Err.size(), prefix.size() + 1) << "no message after the file: " << failure.Err;
    EXPECT_EQ(failure.Err.back(), '\n');
  }
};

TEST_F(CliConvention, EveryToolAnswersAlike) {
  for (const TTool& tool : Tools()) CheckTool(tool);
}

#ifdef O2VRAX_VIEWER_EXE
TEST_F(CliConvention, TheViewerAnswersAlike) { CheckTool(kViewer); }
#endif

}  // namespace
