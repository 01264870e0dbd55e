// Start-up on a fuzzed level file, with a complete asset set. Start-up must load the level or
// refuse it with a start-up error; o2vrax-build --check must give the same verdict.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "asset_directory.h"
#include "errors.h"
#include "level_audit.h"
#include "startup.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MakeAssetDirectory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TInAssetDirectory inside;
  WriteWholeFile("fuzz.bsp", data, size);
  // The loader itself: start-up adds its own words for WAD files and missing pictures.
  std::string refusal;
  try {
    LoadScene({}, "fuzz.bsp");
  } catch (const EStartupError& e) {
    refusal = e.what();
  }
  const TAudit audit = AuditLevelFile("fuzz.bsp");
  if (audit.LoaderRefusal != refusal) {
    std::fprintf(stderr, "the loader says \"%s\", --check says \"%s\"\n", refusal.c_str(), audit.LoaderRefusal.c_str());
    std::abort();
  }
  return 0;
}
