#pragma once
#include <string>
#include <vector>

#include "palette.h"
#include "things_format.h"
#include "wad_graphics.h"
#include "wad_map.h"

// The drawn things of a map for one skill, with their pictures: each kind of thing shows the
// first frame of its sprite (its eight rotations where the WAD has them, mirrored pairs such
// as A2A8 drawn both ways), in one picture set per sprite and frame.
struct TMapThings {
  std::vector<TThing> Things;
  std::vector<TPictureSet> Sprites;
  int Skipped = 0;  // player starts, markers, other skills' and multiplayer things, unknown kinds
  std::vector<std::string> Notes;  // kinds whose sprite the WAD lacks
};

inline constexpr int kDefaultSkill = 3;

// `skill` is 1..5. Pixels of the palette's transparent index become the nearest other colour.
TMapThings MapThings(const TWadMap& map, const TWadGraphics& graphics, const TPalette& palette, int skill);

// The picture of a WAD sprite in the sprite file's layout, mirrored left to right when asked.
TSpritePicture SpritePicture(const TPatch& patch, const TPalette& palette, bool mirrored);
