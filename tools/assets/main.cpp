// o2vrax-assets: writes the demo palette, wall and floor textures and weapon image.
#include <exception>
#include <iostream>
#include <string>

#include "asset_set.h"

namespace {

constexpr const char* kHelp =
    "Usage: o2vrax-assets DIR\n"
    "       o2vrax-assets --help | --version\n"
    "Writes the demo asset set into DIR (created when missing): TEXTURES.PAL, WALL00.BMP to\n"
    "WALL09.BMP, FLOOR00.BMP to FLOOR09.BMP and GUN.BMP. A PALTBL.DAT in DIR is removed, so\n"
    "that the viewer computes the light table of the new palette. Each file is written\n"
    "beside its name and renamed into place, so a failed write leaves no partial file.\n"
    "A directory whose name starts with '-' is given as ./-NAME.\n";

int UsageError(const std::string& message) {
  std::cerr << "o2vrax-assets: " << message << "\n" << kHelp;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string arg = argc == 2 ? argv[1] : "";
  if (arg == "--help") {
    std::cout << kHelp;
    return 0;
  }
  if (arg == "--version") {
    std::cout << "o2vrax-assets " O2VRAX_VERSION "\n";
    return 0;
  }
  if (argc != 2 || arg.empty()) return UsageError("expected one directory name");
  if (arg[0] == '-') return UsageError("unknown option " + arg);
  try {
    WriteAssetSet(arg);
  } catch (const std::exception& e) {
    std::cerr << "o2vrax-assets: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
