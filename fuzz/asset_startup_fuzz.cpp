// Start-up with one fuzzed asset: the first byte picks the file (the weapon image, a wall or
// flat texture, the palette or the light table), the rest is its contents. The level names
// every slot. Start-up must load or refuse with a start-up error, and must never change an
// asset it reads. The light table is given at its one right size: nothing in it is parsed,
// and a table of another size is computed again, which takes long enough under the
// sanitizers to stall the fuzzer (the unit tests cover that case).
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "asset_directory.h"
#include "errors.h"
#include "startup.h"

namespace {

std::vector<std::string> AssetNames() {
  std::vector<std::string> names{kGunFile, kPaletteFile, kLightTableFile};
  for (int i = 0; i < kTextureSlots; ++i) {
    names.push_back(WallSlotFileName(i));
    names.push_back(FlatSlotFileName(i));
  }
  return names;
}

std::string EverySlotLevel() {
  std::string level = std::to_string(kTextureSlots) + " 0 0 32 0\r\n";
  for (int i = 0; i < kTextureSlots; ++i) {
    const std::string n = std::to_string(i), next = std::to_string(i + 1 < kTextureSlots ? i + 1 : 0);
    level += "0 " + n + " 10 " + n + " 0 0 0 64 " + n + " " + n + " " + n + " " + n + " " + n + " 0 0 0 " + next + "\r\n";
  }
  return level;
}

std::string ReadWholeFile(const std::string& name) {
  std::string bytes;
  if (std::FILE* f = std::fopen(name.c_str(), "rb")) {
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
    std::fclose(f);
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MakeAssetDirectory();
  TInAssetDirectory inside;
  const std::string level = EverySlotLevel();
  WriteWholeFile("level1.bsp", level.data(), level.size());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<std::string> names = AssetNames();
  if (size == 0) return 0;
  TInAssetDirectory inside;
  const std::string& name = names[data[0] % names.size()];
  std::string contents(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (name == kLightTableFile) contents.resize(kLightTableBytes);
  WriteWholeFile(name, contents.data(), contents.size());
  try {
    StartUp({});
  } catch (const EStartupError&) {
  }
  if (ReadWholeFile(name) != contents) std::abort();  // start-up changed an asset
  WriteWholeFile(name, OriginalAsset(name).data(), OriginalAsset(name).size());
  return 0;
}
