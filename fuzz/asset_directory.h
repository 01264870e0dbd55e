#pragma once
// A working directory of the fuzz targets: a temporary directory holding a complete asset set,
// made once per process and removed when it ends.
#include <string>

// Makes the directory and writes GUN.BMP, WALL00..09.BMP, FLOOR00..09.BMP, TEXTURES.PAL and a
// PALTBL.DAT computed from that palette into it.
void MakeAssetDirectory();

// The asset directory is the current directory while one of these lives, so that start-up
// finds its files there, while the fuzzer's own paths (corpus, artifacts) stay relative to
// the directory it was started in.
class TInAssetDirectory {
 public:
  TInAssetDirectory();
  ~TInAssetDirectory();
  TInAssetDirectory(const TInAssetDirectory&) = delete;
  TInAssetDirectory& operator=(const TInAssetDirectory&) = delete;

 private:
  int previous_;
};

// Writes a whole file in the current directory.
void WriteWholeFile(const std::string& name, const void* data, size_t size);

// The bytes the asset set holds under this name.
const std::string& OriginalAsset(const std::string& name);
