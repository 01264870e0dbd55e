/*
 * Ranks a map's textures by the area they show, gives the leading ones slots and points the rest
 * at a slot close in colour. AverageColour makes the kind of value that ChooseSlots compares.
 * ChooseSlots sorts twice, once to pick who gets a slot and once to number the slots, before it
 * places the leftovers.
 */
#include "texture_slots.h"

#include <algorithm>

TColour AverageColour(const TPicture& picture, const TPalette& palette, int skip) {
  TColour sum;
  size_t count = 0;
  for (uint8_t c : picture.Pixels) {
    if (c == skip) continue;
    sum.R += palette[3 * c];
    sum.G += palette[3 * c + 1];
    sum.B += palette[3 * c + 2];
    ++count;
  }
  // Dividing by 1 keeps the sums at zero when every pixel was skipped.
  const double n = count == 0 ? 1.0 : static_cast<double>(count);
  return {sum.R / n, sum.G / n, sum.B / n};
}

namespace {

double Distance(const TColour& a, const TColour& b) {
  const double r = a.R - b.R, g = a.G - b.G, bl = a.B - b.B;
  return r * r + g * g + bl * bl;
}

bool MoreVisible(const TSlotCandidate& a, const TSlotCandidate& b) {
  if (a.Area != b.Area) return a.Area > b.Area;
  return a.Name < b.Name;
}

}  // namespace

TSlots ChooseSlots(std::vector<TSlotCandidate> candidates) {
  std::sort(candidates.begin(), candidates.end(), [](const TSlotCandidate& a, const TSlotCandidate& b) {
    if (a.Reserved != b.Reserved) return a.Reserved;
    return MoreVisible(a, b);
  });
  const size_t count = std::min<size_t>(candidates.size(), kSlotCount);
  std::vector<TSlotCandidate> chosen(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(count));
  // Being reserved counts only for the selection above; slots are numbered by area, so a small sky
  // can end up in the last one.
  std::sort(chosen.begin(), chosen.end(), MoreVisible);

  TSlots slots;
  slots.StandsFor.resize(chosen.size());
  for (size_t i = 0; i < chosen.size(); ++i) {
    slots.Chosen.push_back(chosen[i].Name);
    slots.Slot[chosen[i].Name] = static_cast<int>(i);
  }
  std::vector<TSlotCandidate> rest(candidates.begin() + static_cast<std::ptrdiff_t>(count), candidates.end());
  std::sort(rest.begin(), rest.end(), MoreVisible);
  for (const TSlotCandidate& c : rest) {
    // A floor should not turn into the sky: reserved slots stand in for nothing else.
    size_t best = chosen.size();
    for (size_t i = 0; i < chosen.size(); ++i)
      if (!chosen[i].Reserved && chosen[i].SeeThrough == c.SeeThrough &&
          (best == chosen.size() || Distance(c.Average, chosen[i].Average) < Distance(c.Average, chosen[best].Average)))
        best = i;
    if (best == chosen.size() && c.SeeThrough) {
      slots.Slot[c.Name] = kNoSlot;
      continue;
    }
    // Candidates are left over only when all kSlotCount slots are taken, so slot 0 exists here.
    if (best == chosen.size()) best = 0;
    slots.Slot[c.Name] = static_cast<int>(best);
    slots.StandsFor[best].push_back(c.Name);
  }
  return slots;
}
