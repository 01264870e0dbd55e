/*
 * Finds and decodes the graphics of a list of WADs, and builds wall textures out of patches. The
 * constructor reads the texture definitions and indexes every lump by name; later look-ups go
 * through the WADs in list order, so the first one that has a name wins. Texture finds a
 * definition, decodes its patches and draws them in order onto one picture, while Spend adds up
 * the pixels handled across calls. Malformed data raises EWadError, but an undefined texture or a
 * missing patch gives a placeholder and a note. The WADs are held by pointer and must outlive the
 * object.
 */
#include "wad_graphics.h"

#include <algorithm>
#include <set>
#include <utility>

#include "things_format.h"

namespace {

// Bounds each side of a patch or texture, so a single one holds at most 4096 x 4096 = 16,777,216
// pixels.
constexpr int kMaxPictureSize = 4096;

std::string Num(int64_t v) { return std::to_string(v); }

}  // namespace

// A patch is stored by columns: the header is followed by one offset per column, each leading to a
// chain of posts, which are vertical runs of pixels ended by a 0xFF byte. Rows that no post covers
// stay -1, which cannot be mistaken for a colour index.
TPatch DecodePatch(const TWadFile& wad, int lump) {
  const std::span<const uint8_t> d = wad.Data(lump);
  const size_t size = d.size();
  if (size < 8) wad.Fail(lump, "truncated: " + Num(size) + " bytes are too few for a picture header");
  TPatch p;
  p.Width = ReadI16(d.data());
  p.Height = ReadI16(d.data() + 2);
  p.LeftOffset = ReadI16(d.data() + 4);
  p.TopOffset = ReadI16(d.data() + 6);
  if (p.Width <= 0 || p.Height <= 0 || p.Width > kMaxPictureSize || p.Height > kMaxPictureSize)
    wad.Fail(lump, "the picture claims a size of " + Num(p.Width) + " x " + Num(p.Height));
  if (8 + 4 * static_cast<size_t>(p.Width) > size)
    wad.Fail(lump, "truncated: the offsets of " + Num(p.Width) + " columns do not fit its " + Num(size) + " bytes");
  p.Pixels.assign(static_cast<size_t>(p.Width) * p.Height, -1);
  // A post of every row, a post of length 0 before each, and two more are as many as a column
  // can use; columns may share their posts, so without a bound a long chain is read per column.
  const int maxPosts = 2 * p.Height + 2;
  for (int x = 0; x < p.Width; ++x) {
    size_t at = ReadU32(d.data() + 8 + 4 * static_cast<size_t>(x));
    // Starting at -1 makes the first post's delta an absolute row. Later, after a post at row 200,
    // a delta of 220 means row 220, but a delta of 100 is not above 200 and so means row 300.
    int64_t top = -1;
    for (int posts = 0;; ++posts) {
      if (at >= size) wad.Fail(lump, "truncated: column " + Num(x) + " runs past the lump's end (" + Num(size) + " bytes)");
      const int delta = d[at];
      if (delta == 0xFF) break;
      if (posts == maxPosts)
        wad.Fail(lump, "column " + Num(x) + " has more than " + Num(maxPosts) + " posts, more than a picture of " +
                           Num(p.Height) + " rows can use");
      // The first test must come first: it makes sure that the length byte at + 1 can be read for
      // the second.
      if (at + 3 > size || at + 3 + d[at + 1] > size)
        wad.Fail(lump, "truncated: a post of column " + Num(x) + " runs past the lump's end (" + Num(size) + " bytes)");
      // Pictures taller than 254 rows count a post's start from the previous post's.
      top = delta <= top ? top + delta : delta;
      const int length = d[at + 1];
      // Rows below the picture are dropped, yet the step to the next post still uses the full
      // length.
      for (int i = 0; i < length && top + i < p.Height; ++i)
        p.Pixels[static_cast<size_t>(top + i) * p.Width + x] = d[at + 3 + i];
      // The 4 covers the delta, the length and the unused byte on either side of the pixels.
      at += 4 + static_cast<size_t>(length);
    }
  }
  return p;
}

// Reads the k-th placement straight from the lump: 10-byte records follow a 22-byte entry header,
// so k = 2 starts at Offset + 42. There is no check of k here; ReadTextureLump has made sure that
// records 0 to PatchCount - 1 lie inside the lump.
TTextureDef::TPlacement TTextureDef::Placement(int k) const {
  const uint8_t* p = Wad->Data(Lump).data() + Offset + 22 + 10 * static_cast<size_t>(k);
  return {ReadI16(p), ReadI16(p + 2), ReadI16(p + 4)};
}

std::string TTextureDef::Source() const { return Wad->Name(Lump) + " entry " + Num(Entry); }

// The first WAD with a TEXTURE1 supplies all definitions, together with its TEXTURE2; those of
// later WADs are not merged in.
TWadGraphics::TWadGraphics(std::vector<const TWadFile*> wads, const TPictureBudget& budget)
    : wads_(std::move(wads)), budget_(budget) {
  for (const TWadFile* wad : wads_) {
    const int t1 = wad->FindLast("TEXTURE1");
    if (t1 < 0) continue;
    // Placements name their patches by position in PNAMES, so the WAD's own list goes first; only
    // without one does the first list found in any WAD serve.
    int names = wad->FindLast("PNAMES");
    const TWadFile* namesWad = wad;
    for (size_t i = 0; names < 0 && i < wads_.size(); ++i) names = wads_[i]->FindLast("PNAMES"), namesWad = wads_[i];
    if (names < 0) wad->Fail(t1, "there is no PNAMES lump to name the patches of the textures");
    ReadPatchNames(*namesWad, names);
    ReadTextureLump(*wad, t1);
    const int t2 = wad->FindLast("TEXTURE2");
    if (t2 >= 0) ReadTextureLump(*wad, t2);
    break;
  }
  // try_emplace keeps the first definition of a repeated name, whereas a repeated lump name below
  // ends at its last lump.
  for (size_t i = 0; i < textures_.size(); ++i) textureIndex_.try_emplace(textures_[i].Name, i);
  // Indexing every lump once here spares each look-up a scan of the whole directory; walking the
  // lumps upwards leaves each name at its last lump, the one a backward search finds first.
  lumps_.reserve(wads_.size());
  for (const TWadFile* wad : wads_) {
    TLumpIndex& index = lumps_.emplace_back();
    // Marked lumps stay out of Patches, so a flat that shares a patch's name is not decoded as a
    // patch.
    std::vector<bool> marked(static_cast<size_t>(wad->LumpCount()), false);
    for (const auto& [letter, names] : {std::pair{'F', &index.Flats}, std::pair{'S', &index.Sprites}})
      for (const TLumpRange& r : MarkedRanges(*wad, letter))
        for (int i = r.First; i < r.End; ++i) {
          marked[static_cast<size_t>(i)] = true;
          (*names)[wad->Name(i)] = i;
        }
    for (int i = 0; i < wad->LumpCount(); ++i)
      if (!marked[static_cast<size_t>(i)]) index.Patches[wad->Name(i)] = i;
  }
}

// Appends the names in lump order, repeats included, because a placement's patch number is an
// index into patchNames_.
void TWadGraphics::ReadPatchNames(const TWadFile& wad, int lump) {
  const std::span<const uint8_t> d = wad.Data(lump);
  if (d.size() < 4) wad.Fail(lump, "truncated: " + Num(d.size()) + " bytes are too few for the count of names");
  const int32_t count = ReadI32(d.data());
  if (count < 0 || 4 + 8 * static_cast<uint64_t>(count) > d.size())
    wad.Fail(lump, "truncated: " + Num(count) + " names do not fit its " + Num(d.size()) + " bytes");
  for (int32_t i = 0; i < count; ++i) patchNames_.push_back(ReadName(d.data() + 4 + 8 * static_cast<size_t>(i)));
}

// Checks each entry in full before storing it, so that later reads through TTextureDef stay inside
// the lump. Definitions are appended, which puts those of TEXTURE2 after those of TEXTURE1 and
// lets the latter win a shared name.
void TWadGraphics::ReadTextureLump(const TWadFile& wad, int lump) {
  const std::span<const uint8_t> d = wad.Data(lump);
  const size_t size = d.size();
  if (size < 4) wad.Fail(lump, "truncated: " + Num(size) + " bytes are too few for the count of textures");
  const int32_t count = ReadI32(d.data());
  if (count < 0 || 4 + 4 * static_cast<uint64_t>(count) > size)
    wad.Fail(lump, "truncated: the offsets of " + Num(count) + " textures do not fit its " + Num(size) + " bytes");
  for (int32_t i = 0; i < count; ++i) {
    // Held in 64 bits so that adding the header and the placements to a large offset cannot wrap
    // past the checks.
    const uint64_t at = ReadU32(d.data() + 4 + 4 * static_cast<size_t>(i));
    if (at + 22 > size) wad.Fail(lump, "truncated: texture entry " + Num(i) + " at offset " + Num(at) + " runs past its end");
    const uint8_t* e = d.data() + at;
    TTextureDef t;
    t.Name = ReadName(e);
    t.Width = ReadI16(e + 12);
    t.Height = ReadI16(e + 14);
    // Only the place of the entry is kept, not its placements, so entries whose offsets lead to
    // the same bytes do not each hold a copy.
    t.Wad = &wad, t.Lump = lump, t.Entry = i, t.Offset = at;
    t.PatchCount = ReadI16(e + 20);
    if (t.PatchCount < 0 || at + 22 + 10 * static_cast<uint64_t>(t.PatchCount) > size)
      wad.Fail(lump, "truncated: the " + Num(t.PatchCount) + " patches of texture entry " + Num(i) + " (" + t.Name +
                         ") run past its end");
    if (t.Width <= 0 || t.Height <= 0 || t.Width > kMaxPictureSize || t.Height > kMaxPictureSize)
      wad.Fail(lump, "texture entry " + Num(i) + " (" + t.Name + ") claims a size of " + Num(t.Width) + " x " + Num(t.Height));
    textures_.push_back(std::move(t));
  }
}

// Takes the first 768 bytes of the first PLAYPAL found; further palettes in the lump are not read.
// The list of WADs must not be empty, as the failure is reported on its first.
TPalette TWadGraphics::Palette() const {
  for (const TWadFile* wad : wads_) {
    const int lump = wad->FindLast("PLAYPAL");
    if (lump < 0) continue;
    const std::span<const uint8_t> d = wad->Data(lump);
    if (d.size() < 768) wad->Fail(lump, "truncated: " + Num(d.size()) + " bytes are too few for a palette of 768");
    TPalette palette{};
    // Brings 8-bit components down to 6 bits: 255 becomes 63.
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>(d[i] >> 2);
    return palette;
  }
  wads_.front()->Fail("there is no PLAYPAL lump (the palette); give the IWAD with --iwad");
}

// Any marker but 'F' means the sprites. A result with a null Wad means not found, which callers
// test before using Lump.
TWadGraphics::TFound TWadGraphics::FindInRanges(const std::string& name, char marker) const {
  for (size_t w = 0; w < wads_.size(); ++w) {
    const std::unordered_map<std::string, int>& names = marker == 'F' ? lumps_[w].Flats : lumps_[w].Sprites;
    if (const auto at = names.find(name); at != names.end()) return {wads_[w], at->second};
  }
  return {};
}

TWadGraphics::TFound TWadGraphics::FindPatch(const std::string& name) const {
  for (size_t w = 0; w < wads_.size(); ++w)
    if (const auto at = lumps_[w].Patches.find(name); at != lumps_[w].Patches.end()) return {wads_[w], at->second};
  return {};
}

// The pointer leads into textures_, so it holds only while that vector does not grow; here it
// grows only through ReadTextureLump.
const TTextureDef* TWadGraphics::FindTexture(const std::string& name) const {
  const auto at = textureIndex_.find(name);
  return at == textureIndex_.end() ? nullptr : &textures_[at->second];
}

bool TWadGraphics::HasTexture(const std::string& name) const { return FindTexture(name) != nullptr; }

// 0 for an unknown name is also what MakeMapWalls takes from its textureHeight callback.
int TWadGraphics::TextureHeight(const std::string& name) const {
  const TTextureDef* def = FindTexture(name);
  return def ? def->Height : 0;
}

// Adds to a running total that is not paid back, so asking for the same texture twice is charged
// twice. A total equal to MaxPixels still passes. On failure the message blames the given lump,
// the one whose request crossed the limit.
void TWadGraphics::Spend(int64_t pixels, const TWadFile& wad, int lump, const std::string& what) const {
  spent_ += pixels;
  if (spent_ > budget_.MaxPixels)
    wad.Fail(lump, what + " would take the pictures of this import past the limit of " + Num(budget_.MaxPixels) +
                       " pixels decoded, composited and drawn");
}

// Clips the patch to the texture in patch coordinates, then copies what is left. A patch 64 wide
// at X = -8 on a texture 32 wide gives x0 = 8 and x1 = 40, which fill columns 0 to 31.
void TWadGraphics::DrawPatch(const TTextureDef& def, const TTextureDef::TPlacement& place, const TPatch& patch,
                             TPicture& out, int hole, uint8_t stand) const {
  const int x0 = std::max(0, -place.X), x1 = std::min(patch.Width, def.Width - place.X);
  const int y0 = std::max(0, -place.Y), y1 = std::min(patch.Height, def.Height - place.Y);
  if (x0 >= x1 || y0 >= y1) return;
  // Only the visible part is charged, but once per placement, so patches stacked on one another
  // each count.
  Spend(int64_t{x1 - x0} * (y1 - y0), *def.Wad, def.Lump, "texture " + def.Name + " (" + def.Source() + ")");
  // A patch's own holes are skipped, leaving what earlier patches drew. A visible pixel of the
  // hole's colour becomes `stand`, or it would turn into a hole.
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (const int c = patch.At(x, y); c >= 0) out.At(place.X + x, place.Y + y) = c == hole ? stand : static_cast<uint8_t>(c);
}

// Charges three kinds of work: the canvas, each decoded patch and each drawn area. A 128 x 128
// texture of two different 64 x 128 patches side by side costs 16384 + 2 x 8192 + 2 x 8192 = 49152
// pixels.
TComposite TWadGraphics::Texture(const std::string& name, bool seeThrough) const {
  const TTextureDef* def = FindTexture(name);
  TComposite out;
  if (!def) {
    out.Picture = Placeholder(Palette(), 64, 128);
    out.Notes.push_back("texture " + name + " is not defined in TEXTURE1 or TEXTURE2; a placeholder stands in for it");
    return out;
  }
  const std::string what = "texture " + name + " (" + def->Source() + ")";
  // The count needs a limit of its own: a repeated patch placed wholly outside the texture costs
  // no pixels, yet still takes a turn of the loop.
  if (def->PatchCount > budget_.MaxPlacements)
    def->Wad->Fail(def->Lump, what + " has " + Num(def->PatchCount) + " patch placements; the limit is " +
                                  Num(budget_.MaxPlacements));
  // Charged before the canvas is allocated, so a texture over the limit takes no memory for it.
  Spend(int64_t{def->Width} * def->Height, *def->Wad, def->Lump, what);
  // -1 matches no pixel, so an opaque texture keeps its patches' colours as they are; where no
  // patch draws, it shows colour 0.
  const int hole = seeThrough ? kSpriteTransparent : -1;
  const uint8_t stand = seeThrough ? NearestOtherColour(Palette(), kSpriteTransparent) : 0;
  out.Picture = TPicture(def->Width, def->Height, seeThrough ? kSpriteTransparent : 0);
  // A patch placed many times in a row is decoded once; only the last one is kept, so that a
  // texture holds at most one patch besides itself.
  TFound last;
  TPatch patch;
  for (int k = 0; k < def->PatchCount; ++k) {
    const TTextureDef::TPlacement place = def->Placement(k);
    // The patch number is read as signed, so both ends are tested.
    const bool named = place.Patch >= 0 && place.Patch < static_cast<int>(patchNames_.size());
    const TFound found = named ? FindPatch(patchNames_[static_cast<size_t>(place.Patch)]) : TFound{};
    if (!found.Wad) {
      const std::string patch = named ? patchNames_[static_cast<size_t>(place.Patch)] + " (PNAMES entry " + Num(place.Patch) + ")"
                                      : "PNAMES entry " + Num(place.Patch) + " (PNAMES has " + Num(patchNames_.size()) + ")";
      // One missing patch replaces the whole picture, including what was already drawn, at the
      // texture's own size so that its alignment holds.
      out.Picture = Placeholder(Palette(), def->Width, def->Height);
      out.Notes.push_back(what + ": its patch " + patch + " is missing; a placeholder stands in for the texture");
      return out;
    }
    // Placements in the order A, A, B decode two patches; A, B, A decodes three and is charged for
    // each.
    if (found.Wad != last.Wad || found.Lump != last.Lump) {
      patch = DecodePatch(*found.Wad, found.Lump);
      last = found;
      // A patch's size is known only after decoding, so this charge comes late; kMaxPictureSize
      // bounds what one patch can take before it.
      Spend(int64_t{patch.Width} * patch.Height, *def->Wad, def->Lump, what);
    }
    DrawPatch(*def, place, patch, out.Picture, hole, stand);
  }
  return out;
}

// A flat is 4096 raw indices without a header; bytes beyond them are ignored. Flats are not
// charged to the pixel budget.
std::optional<TPicture> TWadGraphics::Flat(const std::string& name) const {
  const TFound found = FindInRanges(name, 'F');
  if (!found.Wad) return std::nullopt;
  const std::span<const uint8_t> d = found.Wad->Data(found.Lump);
  if (d.size() < 4096) found.Wad->Fail(found.Lump, "truncated: " + Num(d.size()) + " bytes are too few for a 64 x 64 flat");
  TPicture flat(64, 64, 0);
  std::copy(d.begin(), d.begin() + 4096, flat.Pixels.begin());
  return flat;
}

// The set merges names that several WADs share and sorts them, as the unordered index has no order
// to rely on. An empty prefix matches every sprite.
std::vector<std::string> TWadGraphics::SpriteNames(const std::string& prefix) const {
  std::set<std::string> names;
  for (const TLumpIndex& index : lumps_)
    for (const auto& [name, lump] : index.Sprites)
      if (name.compare(0, prefix.size(), prefix) == 0) names.insert(name);
  return {names.begin(), names.end()};
}

std::optional<TPatch> TWadGraphics::Sprite(const std::string& name) const {
  const TFound found = FindInRanges(name, 'S');
  if (!found.Wad) return std::nullopt;
  const std::span<const uint8_t> d = found.Wad->Data(found.Lump);
  // The claimed area is tested before DecodePatch allocates it. Headers that are too short, or
  // sizes that are zero or negative, are left for DecodePatch to refuse.
  if (d.size() >= 4) {
    const int64_t area = int64_t{ReadI16(d.data())} * ReadI16(d.data() + 2);
    if (area > budget_.MaxSpriteArea)
      found.Wad->Fail(found.Lump, "sprite " + name + " claims " + Num(ReadI16(d.data())) + " x " +
                                      Num(ReadI16(d.data() + 2)) + " pixels; the limit is " +
                                      Num(budget_.MaxSpriteArea) + " pixels");
  }
  TPatch sprite = DecodePatch(*found.Wad, found.Lump);
  Spend(int64_t{sprite.Width} * sprite.Height, *found.Wad, found.Lump, "sprite " + name);
  return sprite;
}

// Smallest squared distance over the palette, a tie going to the lower index. Since at most one
// index is skipped, some colour is always found.
uint8_t NearestColour(const TPalette& palette, int r, int g, int b, int skip) {
  int best = -1, bestDistance = 0;
  for (int c = 0; c < 256; ++c) {
    if (c == skip) continue;
    const int dr = palette[3 * c] - r, dg = palette[3 * c + 1] - g, db = palette[3 * c + 2] - b;
    const int d = dr * dr + dg * dg + db * db;
    if (best < 0 || d < bestDistance) best = c, bestDistance = d;
  }
  return static_cast<uint8_t>(best);
}

// Looks for the entry's own colour with the entry itself left out, so a duplicate elsewhere in the
// palette is an exact match.
uint8_t NearestOtherColour(const TPalette& palette, uint8_t index) {
  return NearestColour(palette, palette[3 * index], palette[3 * index + 1], palette[3 * index + 2], index);
}

TPicture Placeholder(const TPalette& palette, int width, int height) {
  const uint8_t magenta = NearestColour(palette, 63, 0, 63), black = NearestColour(palette, 0, 0, 0);
  // Squares of 8 x 8: (0, 0) is magenta, (8, 0) sums to 1 and is black, (8, 8) sums to 2 and is
  // magenta again.
  return PaintPicture(width, height, [&](int x, int y) { return ((x / 8 + y / 8) % 2) ? black : magenta; });
}
