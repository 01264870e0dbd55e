// The things of a map: which are drawn, at which skill, and the pictures they show.
#include "map_things.h"

#include <algorithm>
#include <map>
#include <optional>

namespace {

// What a kind of thing shows: its sprite's four letters and the frame, and whether it hangs
// from the ceiling.
struct TThingKind {
  uint16_t Type;
  const char* Sprite;
  char Frame;
  bool Hangs;
};

constexpr TThingKind kKinds[] = {
    // Monsters.
    {3004, "POSS", 'A', false}, {9, "SPOS", 'A', false}, {65, "CPOS", 'A', false}, {3001, "TROO", 'A', false},
    {3002, "SARG", 'A', false}, {58, "SARG", 'A', false}, {3005, "HEAD", 'A', false}, {3003, "BOSS", 'A', false},
    {69, "BOS2", 'A', false}, {3006, "SKUL", 'A', false}, {68, "BSPI", 'A', false}, {71, "PAIN", 'A', false},
    {66, "SKEL", 'A', false}, {67, "FATT", 'A', false}, {64, "VILE", 'A', false}, {16, "CYBR", 'A', false},
    {7, "SPID", 'A', false}, {84, "SSWV", 'A', false}, {72, "KEEN", 'A', true},
    // Weapons, ammunition, health, armour, powers and keys.
    {2001, "SHOT", 'A', false}, {2002, "MGUN", 'A', false}, {2003, "LAUN", 'A', false}, {2004, "PLAS", 'A', false},
    {2005, "CSAW", 'A', false}, {2006, "BFUG", 'A', false}, {82, "SGN2", 'A', false}, {2007, "CLIP", 'A', false},
    {2008, "SHEL", 'A', false}, {2010, "ROCK", 'A', false}, {2046, "BROK", 'A', false}, {2047, "CELL", 'A', false},
    {17, "CELP", 'A', false}, {2048, "AMMO", 'A', false}, {2049, "SBOX", 'A', false}, {8, "BPAK", 'A', false},
    {2011, "STIM", 'A', false}, {2012, "MEDI", 'A', false}, {2014, "BON1", 'A', false}, {2015, "BON2", 'A', false},
    {2018, "ARM1", 'A', false}, {2019, "ARM2", 'A', false}, {2013, "SOUL", 'A', false}, {2022, "PINV", 'A', false},
    {2023, "PSTR", 'A', false}, {2024, "PINS", 'A', false}, {2025, "SUIT", 'A', false}, {2026, "PMAP", 'A', false},
    {2045, "PVIS", 'A', false}, {83, "MEGA", 'A', false}, {5, "BKEY", 'A', false}, {6, "YKEY", 'A', false},
    {13, "RKEY", 'A', false}, {38, "RSKU", 'A', false}, {39, "YSKU", 'A', false}, {40, "BSKU", 'A', false},
    // Obstacles, lights and decorations.
    {2035, "BAR1", 'A', false}, {70, "FCAN", 'A', false}, {43, "TRE1", 'A', false}, {47, "SMIT", 'A', false},
    {54, "TRE2", 'A', false}, {41, "CEYE", 'A', false}, {42, "FSKU", 'A', false}, {44, "TBLU", 'A', false},
    {45, "TGRN", 'A', false}, {46, "TRED", 'A', false}, {55, "SMBT", 'A', false}, {56, "SMGT", 'A', false},
    {57, "SMRT", 'A', false}, {48, "ELEC", 'A', false}, {30, "COL1", 'A', false}, {31, "COL2", 'A', false},
    {32, "COL3", 'A', false}, {33, "COL4", 'A', false}, {36, "COL5", 'A', false}, {37, "COL6", 'A', false},
    {35, "CBRA", 'A', false}, {34, "CAND", 'A', false}, {2028, "COLU", 'A', false}, {85, "TLMP", 'A', false},
    {86, "TLP2", 'A', false}, {49, "GOR1", 'A', true}, {50, "GOR2", 'A', true}, {51, "GOR3", 'A', true},
    {52, "GOR4", 'A', true}, {53, "GOR5", 'A', true}, {59, "GOR2", 'A', true}, {60, "GOR4", 'A', true},
    {61, "GOR3", 'A', true}, {62, "GOR5", 'A', true}, {63, "GOR1", 'A', true}, {73, "HDB1", 'A', true},
    {74, "HDB2", 'A', true}, {75, "HDB3", 'A', true}, {76, "HDB4", 'A', true}, {77, "HDB5", 'A', true},
    {78, "HDB6", 'A', true}, {24, "POL5", 'A', false}, {25, "POL1", 'A', false}, {26, "POL6", 'A', false},
    {27, "POL4", 'A', false}, {28, "POL2", 'A', false}, {29, "POL3", 'A', false}, {79, "POB1", 'A', false},
    {80, "POB2", 'A', false}, {81, "BRS1", 'A', false},
    // Dead bodies: the last frame of a death.
    {10, "PLAY", 'W', false}, {12, "PLAY", 'W', false}, {15, "PLAY", 'N', false}, {18, "POSS", 'L', false},
    {19, "SPOS", 'L', false}, {20, "TROO", 'M', false}, {21, "SARG", 'N', false}, {22, "HEAD", 'L', false},
    {23, "SKUL", 'K', false},
};

const TThingKind* KindOf(uint16_t type) {
  for (const TThingKind& k : kKinds)
    if (k.Type == type) return &k;
  return nullptr;
}

// The thing flags of the skills (1 and 2 share one, as do 4 and 5) and of multiplayer alone.
constexpr uint16_t kEasy = 1, kMedium = 2, kHard = 4, kMultiplayerOnly = 16;

bool AtSkill(const TWadThing& t, int skill) {
  if (t.Flags & kMultiplayerOnly) return false;
  const uint16_t bit = skill <= 2 ? kEasy : skill == 3 ? kMedium : kHard;
  return (t.Flags & bit) != 0;
}

// The eight rotations of a sprite's frame, or its one picture: "NAMEF0", else each rotation r
// as "NAMEFr" or as one half of a pair "NAMEFrGm" (shown as is) or "NAMEGmFr" (mirrored), where
// the pair's other half may belong to another frame G.
std::optional<TPictureSet> FramePictures(const TWadGraphics& g, const TPalette& palette, const std::string& name, char frame) {
  const std::string base = name + frame;
  if (std::optional<TPatch> one = g.Sprite(base + '0'))
    return one->Width > kMaxSpriteSide || one->Height > kMaxSpriteSide ? std::nullopt
                                                                      : std::optional(TPictureSet{{SpritePicture(*one, palette, false)}});
  const std::vector<std::string> names = g.SpriteNames(name);
  TPictureSet set;
  // A pair's lump serves two rotations: it is decoded, and charged to the budget, once.
  std::map<std::string, std::optional<TPatch>> decoded;
  for (int r = 1; r <= 8; ++r) {
    const std::string own = base + static_cast<char>('0' + r);
    const auto first = std::find_if(names.begin(), names.end(), [&](const std::string& n) { return n.compare(0, 6, own) == 0; });
    const auto second = std::find_if(names.begin(), names.end(), [&](const std::string& n) { return n.size() == 8 && n.compare(6, 2, own, 4, 2) == 0; });
    const bool mirrored = first == names.end();
    if (mirrored && second == names.end()) return std::nullopt;
    const std::string& lump = mirrored ? *second : *first;
    auto at = decoded.find(lump);
    if (at == decoded.end()) at = decoded.emplace(lump, g.Sprite(lump)).first;
    const std::optional<TPatch>& p = at->second;
    // The sprite file holds pictures of up to 1024 a side.
    if (!p || p->Width > kMaxSpriteSide || p->Height > kMaxSpriteSide) return std::nullopt;
    set.Rotations.push_back(SpritePicture(*p, palette, mirrored));
  }
  return set;
}

}  // namespace

TSpritePicture SpritePicture(const TPatch& patch, const TPalette& palette, bool mirrored) {
  const uint8_t stand = NearestColour(palette, palette[3 * kSpriteTransparent], palette[3 * kSpriteTransparent + 1],
                                      palette[3 * kSpriteTransparent + 2], kSpriteTransparent);
  TSpritePicture p{patch.Width, patch.Height, mirrored ? patch.Width - 1 - patch.LeftOffset : patch.LeftOffset,
                   patch.TopOffset, {}};
  p.Pixels.reserve(static_cast<size_t>(patch.Width) * static_cast<size_t>(patch.Height));
  for (int x = 0; x < patch.Width; ++x)
    for (int y = 0; y < patch.Height; ++y) {
      const int c = patch.At(mirrored ? patch.Width - 1 - x : x, y);
      p.Pixels.push_back(c < 0 ? kSpriteTransparent : c == kSpriteTransparent ? stand : static_cast<uint8_t>(c));
    }
  return p;
}

// One picture set per sprite and frame, made when a thing first needs it; a kind whose sprite
// is missing (or larger than the sprite file holds) is skipped with one note.
TMapThings MapThings(const TWadMap& map, const TWadGraphics& graphics, const TPalette& palette, int skill) {
  TMapThings out;
  std::map<std::string, int> setOf;  // "NAMEF" -> picture set, -1 for a missing sprite
  for (const TWadThing& t : map.Things) {
    const TThingKind* kind = KindOf(t.Type);
    if (out.Things.size() == static_cast<size_t>(kMaxThings)) {
      out.Notes.push_back("more than " + std::to_string(kMaxThings) + " things; the rest are left out");
      out.Skipped += static_cast<int>(map.Things.size() - static_cast<size_t>(&t - map.Things.data()));
      break;
    }
    if (!kind || !AtSkill(t, skill)) {
      ++out.Skipped;
      continue;
    }
    const std::string key = std::string(kind->Sprite) + kind->Frame;
    auto [it, added] = setOf.try_emplace(key, -1);
    if (added) {
      if (std::optional<TPictureSet> set = FramePictures(graphics, palette, kind->Sprite, kind->Frame)) {
        it->second = static_cast<int>(out.Sprites.size());
        out.Sprites.push_back(std::move(*set));
      } else {
        out.Notes.push_back("thing type " + std::to_string(t.Type) + " has no sprite " + key + "; its things are left out");
      }
    }
    if (it->second < 0) {
      ++out.Skipped;
      continue;
    }
    const int32_t angle = ((t.Angle % 360) + 360) % 360;
    out.Things.push_back({t.X, t.Y, angle, it->second, kind->Hangs ? kThingHangs : 0});
  }
  return out;
}
