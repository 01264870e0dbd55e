// o2vrax-assets: writes the demo palette, wall and floor textures and weapon image.
#include <exception>
#include <iostream>
#include <string>

#include "asset_set.h"

namespace {

constexpr const char* kHelp =
    "Usage: o2vrax-assets DIR\n"
    "Writes the demo asset set into DIR (created when missing): TEXTURES.PAL, WALL00.BMP to\n"
    "WALL09.BMP, FLOOR00.BMP to FLOOR09.BMP and GUN.BMP. A PALTBL.DAT in DIR is removed, so\n"
    "that the viewer computes the light table of the new palette.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--help") {
    std::cout << kHelp;
    return 0;
  }
  if (argc != 2 || argv[1][0] == '\0') {
    std::cerr << "o2vrax-assets: expected one directory name\n" << kHelp;
    return 2;
  }
  try {
    WriteAssetSet(argv[1]);
  } catch (const std::exception& e) {
    std::cerr << "o2vrax-assets: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
