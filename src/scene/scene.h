#pragma once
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
  std::string LevelName;  // the level file as it was opened
  TLevel Level;
  TAssets Assets;
  // The things of THINGS.TXT and their pictures from SPRITES.DAT; both empty without the file.
  std::vector<TThing> Things;
  std::vector<TPictureSet> Sprites;
};

// Loads the level file and the assets that its directory's working files hold: the weapon,
// the level with the texture slots its records name, the palette and the light table (computed
// and saved beside the palette when missing or of the wrong size). Asset names are relative to
// the current directory. Raises EStartupError (or a subclass) on the first failure.
std::shared_ptr<const TScene> LoadScene(const std::string& levelFile);

// LoadScene without the palette, for tests and tools that take that step alone: loads the
// weapon, then reads scene.LevelName (raising its first problem), then the texture slots and the
// sky its records name, and the things with their pictures when the directory has them. `mode` is how existing asset files are opened.
void LoadLevel(TScene& scene, TFileMode mode);
