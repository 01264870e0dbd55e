#pragma once
#include <map>
#include <string>
#include <vector>

#include "palette.h"
#include "picture.h"
#include "seg.h"
#include "slot_names.h"

// The texture slots of a level: which of a map's textures get a slot of their own, and, for a
// map that uses more than a level's hundred, which chosen one stands in for each of the others.

inline constexpr int kSlotCount = kTextureSlots;

struct TColour {
  double R = 0, G = 0, B = 0;  // 6-bit components
};

// The mean colour of a picture's pixels, leaving out those of index `skip` (a see-through
// picture's holes, which show what lies behind and have no colour of their own); black when
// no pixel is left.
TColour AverageColour(const TPicture& picture, const TPalette& palette, int skip = -1);

struct TSlotCandidate {
  std::string Name;
  double Area = 0;         // how much of it the level shows
  TColour Average;
  bool Reserved = false;   // gets a slot whatever its area (the sky)
  bool SeeThrough = false;  // a middle texture with holes: stands in only for its kind
};

struct TSlots {
  std::vector<std::string> Chosen;  // slot by slot, the most visible first
  std::map<std::string, int> Slot;  // every candidate's slot; kNoSlot for none
  // For each slot, the candidates it stands in for besides its own, by decreasing area.
  std::vector<std::vector<std::string>> StandsFor;
};

inline constexpr int kNoSlot = kNoMidTex;  // a record's MidTex without a slot is none

// Reserved candidates and then the largest areas (ties by name) take the slots; every other
// candidate goes to the chosen unreserved one of its kind (see-through or not) nearest in average
// colour (ties to the lower slot). Should none of its kind be chosen, an opaque one goes to slot
// 0, a see-through one to kNoSlot: a see-through slot would show holes in a wall, an opaque one
// would close an opening.
TSlots ChooseSlots(std::vector<TSlotCandidate> candidates);
