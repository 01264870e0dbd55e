// The WAD reader and the import on a fuzzed WAD file: every map is read, the first classic map
// imported and encoded as files. A bad WAD must be refused with an EWadError (or, for walls the
// builder cannot take, a std::runtime_error); anything else, an internal error or a crash, is a
// fault.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "level_import.h"
#include "wad_file.h"
#include "wad_map.h"

namespace {

void ReadEveryMap(const TWadFile& wad) {
  for (const TMapEntry& e : ListMaps(wad)) {
    try {
      ReadMap(wad, e.Name);
    } catch (const EWadError&) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const TWadFile wad = TWadFile::FromBytes("fuzz.wad", std::vector<uint8_t>(data, data + size));
    ReadEveryMap(wad);
    const TImport import = ImportMap(wad, nullptr, {});
    ImportFiles(import);
  } catch (const std::logic_error& e) {
    std::fprintf(stderr, "internal error: %s\n", e.what());
    std::abort();
  } catch (const std::runtime_error&) {
  }
  return 0;
}
