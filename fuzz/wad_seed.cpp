// Writes the seed inputs of the WAD reader's fuzzer: the import tests' small WAD (a step, a
// window, a door, a two-patch texture, flats, a palette, a sky and a sprite), as an IWAD and as
// a PWAD, and an empty WAD. They are made here rather than kept in the corpus, so that the
// repository holds no WAD file.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "test_wad.h"

namespace {

bool Write(const std::filesystem::path& file, const wad_test::TBytes& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: wad_seed DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  const wad_test::TWadWriter wad = wad_test::TestWad();
  const bool ok = Write(dir / "test-iwad.bin", wad.Bytes("IWAD")) && Write(dir / "test-pwad.bin", wad.Bytes("PWAD")) &&
                  Write(dir / "empty.bin", wad_test::TWadWriter{}.Bytes("PWAD"));
  if (!ok) std::fprintf(stderr, "wad_seed: %s: cannot write the seeds\n", dir.string().c_str());
  return ok ? 0 : 1;
}
