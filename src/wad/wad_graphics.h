#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "palette.h"
#include "picture.h"
#include "wad_file.h"

// The pictures of a WAD: the palette, wall textures composited from their patches, flats and
// sprites. With an IWAD behind a PWAD, every look-up tries the PWAD first.

// A picture in the WAD's column format, with its transparent pixels as -1.
struct TPatch {
  int Width = 0, Height = 0;
  int LeftOffset = 0, TopOffset = 0;
  std::vector<int16_t> Pixels;  // row by row from the top; -1 where no post covers the pixel
  int At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
};

// Decodes lump `lump` of `wad` as a picture. Raises EWadError for a header, column offset or
// post that runs past the lump's end, and for a column of more posts than its rows could hold
// (2 per row and 2 more), which bounds the work of a lump whose columns share one long chain.
TPatch DecodePatch(const TWadFile& wad, int lump);

// What one import may spend on pictures, so that a small WAD cannot make it work for hours or
// ask for more memory than there is. Real WADs stay far below every limit.
struct TPictureBudget {
  int MaxPlacements = 4096;                    // patch placements in one texture
  int64_t MaxSpriteArea = int64_t{1024} * 1024;  // width times height of a sprite
  // Pixels of every picture decoded or composited and every patch pixel drawn into a texture,
  // over the whole import; 4096 x 4096 textures of one patch take 48 M each.
  int64_t MaxPixels = int64_t{1} << 28;
};

// A wall texture's definition from TEXTURE1 or TEXTURE2. Its patch placements stay in the
// lump until the texture is composited, so that a directory whose entries all point at one
// huge entry costs no more than its entries.
struct TTextureDef {
  std::string Name;
  int Width = 0, Height = 0;
  int PatchCount = 0;
  const TWadFile* Wad = nullptr;
  int Lump = -1;
  int Entry = 0;        // its index in the lump
  uint64_t Offset = 0;  // where its entry begins in the lump
  struct TPlacement {
    int X = 0, Y = 0;
    int Patch = 0;  // index into PNAMES
  };
  TPlacement Placement(int k) const;
  std::string Source() const;  // "TEXTURE1 entry 12", for notes
};

struct TComposite {
  TPicture Picture{1, 1, 0};
  std::vector<std::string> Notes;  // patches that were missing
};

class TWadGraphics {
 public:
  // `wads` in look-up order: the PWAD first, then its IWAD. Reads the texture directory
  // (TEXTURE1, TEXTURE2, PNAMES) of the first WAD that has TEXTURE1.
  explicit TWadGraphics(std::vector<const TWadFile*> wads, const TPictureBudget& budget = {});

  // PLAYPAL's first palette with its 8-bit components reduced to 6 bits.
  TPalette Palette() const;

  bool HasTexture(const std::string& name) const;
  // The texture with its patches drawn in order; pixels no patch covers are 0. A patch missing
  // from the WADs leaves the whole texture a placeholder and a note saying so. Raises EWadError
  // naming the texture and the limit for a texture beyond the budget's placements or pixels.
  TComposite Texture(const std::string& name) const { return Texture(name, false); }
  // The same with its holes: pixels no patch covers are kSpriteTransparent, and patch pixels of
  // that index become the nearest other colour, as a see-through middle texture needs.
  TComposite SeeThroughTexture(const std::string& name) const { return Texture(name, true); }
  int TextureHeight(const std::string& name) const;  // 0 for an unknown texture

  // A flat between the flat markers, 64 rows of 64 as the WAD stores it, or nothing.
  std::optional<TPicture> Flat(const std::string& name) const;
  // A sprite between the sprite markers, or nothing. Raises EWadError naming the sprite and
  // the limit for one larger than the budget's sprite area or beyond its pixels.
  std::optional<TPatch> Sprite(const std::string& name) const;
  // The names of the sprites of every WAD whose first four letters are `prefix`, sorted.
  std::vector<std::string> SpriteNames(const std::string& prefix) const;

 private:
  struct TFound {
    const TWadFile* Wad = nullptr;
    int Lump = -1;
  };
  TFound FindInRanges(const std::string& name, char marker) const;
  TFound FindPatch(const std::string& name) const;
  void ReadTextureLump(const TWadFile& wad, int lump);
  void ReadPatchNames(const TWadFile& wad, int lump);

  // A WAD's pictures by name, each the last lump of that name: patches (outside the flat and
  // sprite ranges), flats and sprites.
  struct TLumpIndex {
    std::unordered_map<std::string, int> Patches, Flats, Sprites;
  };
  const TTextureDef* FindTexture(const std::string& name) const;
  // Counts `pixels` against the budget's MaxPixels; past it, raises EWadError for lump `lump`
  // of `wad` naming `what`.
  void Spend(int64_t pixels, const TWadFile& wad, int lump, const std::string& what) const;
  TComposite Texture(const std::string& name, bool seeThrough) const;
  // Draws the patch's pixels that fall inside the texture; a pixel of colour `hole` (-1: none)
  // is drawn as `stand` instead.
  void DrawPatch(const TTextureDef& def, const TTextureDef::TPlacement& place, const TPatch& patch, TPicture& out,
                 int hole, uint8_t stand) const;

  std::vector<const TWadFile*> wads_;
  std::vector<TLumpIndex> lumps_;  // one per entry of wads_
  std::vector<TTextureDef> textures_;
  std::unordered_map<std::string, size_t> textureIndex_;  // the first definition of each name
  std::vector<std::string> patchNames_;
  TPictureBudget budget_;
  mutable int64_t spent_ = 0;  // pixels counted against budget_.MaxPixels so far
};

// A picture that stands in for a missing texture or flat: a checkerboard of the palette's
// colours nearest to magenta and black, in squares of 8.
TPicture Placeholder(const TPalette& palette, int width, int height);

// The palette index nearest to (r, g, b) in 6-bit components, never `skip` (-1: none).
uint8_t NearestColour(const TPalette& palette, int r, int g, int b, int skip = -1);
// The palette index nearest in colour to `index` but for `index` itself: what a picture's pixels
// of a colour reserved for see-through pixels become.
uint8_t NearestOtherColour(const TPalette& palette, uint8_t index);
