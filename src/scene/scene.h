#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "asset_reader.h"
#include "file_layer.h"
#include "level.h"
#include "things_format.h"

// A level with everything it is drawn with, loaded once. It holds no viewer: each front end
// keeps its own and passes it to the renderer with every frame. Once loaded it is shared
// read-only (std::shared_ptr<const TScene>) by every renderer, thread and front end.
struct TScene {
  std::filesystem::path Dir;  // the directory the level and its assets are read from; empty for the working one
  std::string LevelName;      // the level file's name in Dir
  TLevel Level;
  TAssets Assets;
  // The things of THINGS.TXT and their pictures from SPRITES.DAT; both empty without the file.
  std::vector<TThing> Things;
  std::vector<TPictureSet> Sprites;
};

// Loads the level file `levelFile` of directory `dir` (the working directory when empty) and the
// assets beside it: the weapon, the level with the texture slots its records name, the palette
// and the light table (computed and saved beside the palette when missing or of the wrong size).
// Every file is opened under `dir`, so loads from different directories may run at once on
// different threads; the working directory is neither read nor changed. Reports name the files
// as AssetPath does. Raises EStartupError (or a subclass) on the first failure.
std::shared_ptr<const TScene> LoadScene(const std::filesystem::path& dir, const std::string& levelFile);

// LoadScene without the palette, for tests and tools that take that step alone: loads the
// weapon, then reads scene.LevelName (raising its first problem), then the texture slots and the
// sky its records name, and the things with their pictures when the directory has them, all
// from scene.Dir. `mode` is how existing asset files are opened.
void LoadLevel(TScene& scene, TFileMode mode);
