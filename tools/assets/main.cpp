// o2vrax-assets: writes the demo palette, wall and floor textures and weapon image.
#include <exception>
#include <string>

#include "asset_set.h"
#include "cli_convention.h"
#include "temporary_paths.h"

namespace {

constexpr const char* kHelp =
    "Usage: o2vrax-assets DIR\n"
    "\n"
    "Writes the demo asset set into DIR (created when missing): TEXTURES.PAL, WALL00.BMP to\n"
    "WALL09.BMP, FLOOR00.BMP to FLOOR09.BMP and GUN.BMP. A PALTBL.DAT in DIR is removed, so\n"
    "that the viewer computes the light table of the new palette.\n"
    "\n"
    "  -h, --help  show this help\n"
    "  --version   show the version\n"
    "\n"
    "Exit codes: 0 success, 1 a file could not be written, 2 usage error.\n";

constexpr TCommandLine kCli{"o2vrax-assets", kHelp};

}  // namespace

int main(int argc, char** argv) {
  // Comes before anything is written, so that an interrupted run is covered from its first file
  // on.
  RemoveTemporariesOnSignals();
  if (argc >= 2 && IsHelpOrVersion(argv[1])) return AnswerHelpOrVersion(kCli, argv[1]);
  // An empty name is refused here, so the next check can rely on a first character.
  if (argc != 2 || argv[1][0] == '\0') return ReportUsageError(kCli, "expected one directory name");
  // A directory whose name begins with a dash has to be given as "./-name".
  if (argv[1][0] == '-') return ReportUsageError(kCli, std::string("unknown option ") + argv[1]);
  try {
    // A failure part way leaves the files already written in the directory.
    WriteAssetSet(argv[1]);
  } catch (const std::exception& e) {
    return ReportRuntimeError(kCli, e.what());
  }
  return 0;
}
