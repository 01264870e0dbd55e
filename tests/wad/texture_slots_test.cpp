// Which textures get the hundred slots, and which slot each of the others is shown with.
#include <gtest/gtest.h>

#include "texture_slots.h"

namespace {

// "T3" and the like.
std::string Numbered(const char* prefix, int i) {
  std::string name = prefix;
  name += std::to_string(i);
  return name;
}

TSlotCandidate Candidate(const std::string& name, double area, double grey, bool reserved = false) {
  return {name, area, {grey, grey, grey}, reserved};
}

// Grey levels 0, 0.5, 1 ... for the hundred chosen ones: T3 is 1.5, T4 2, T99 49.5.
TEST(TextureSlots, TheHundredLargestAreasTakeTheSlotsAndTheRestGoToTheNearestColour) {
  std::vector<TSlotCandidate> c;
  for (int i = 0; i < kSlotCount; ++i) c.push_back(Candidate(Numbered("T", i), 10000 - 10 * i, 0.5 * i));
  c.push_back(Candidate("NEAR3", 5, 1.6));  // between T3 and T4: T3 is nearer
  c.push_back(Candidate("NEAR99", 1, 63));
  c.push_back(Candidate("TIE", 2, 1.75));    // as near to T3 as to T4: the lower slot
  const TSlots s = ChooseSlots(c);
  ASSERT_EQ(s.Chosen.size(), 100u);
  for (int i = 0; i < kSlotCount; ++i) EXPECT_EQ(s.Chosen[static_cast<size_t>(i)], Numbered("T", i));
  EXPECT_EQ(s.Slot.at("NEAR3"), 3);
  EXPECT_EQ(s.Slot.at("NEAR99"), 99);
  EXPECT_EQ(s.Slot.at("TIE"), 3);
  EXPECT_EQ(s.Slot.at("T77"), 77);
  EXPECT_EQ(s.StandsFor[3], (std::vector<std::string>{"NEAR3", "TIE"}));
  EXPECT_TRUE(s.StandsFor[0].empty());
}

TEST(TextureSlots, AMapWithinTheSlotsGivesEveryCandidateItsOwn) {
  std::vector<TSlotCandidate> c;
  for (int i = 0; i < 76; ++i) c.push_back(Candidate(Numbered("W", i), 76 - i, 0));
  const TSlots s = ChooseSlots(c);
  ASSERT_EQ(s.Chosen.size(), 76u);
  for (int i = 0; i < 76; ++i) EXPECT_EQ(s.Slot.at(Numbered("W", i)), i);
  for (const auto& stands : s.StandsFor) EXPECT_TRUE(stands.empty());
}

TEST(TextureSlots, AReservedCandidateAlwaysGetsASlotButStandsInForNothing) {
  std::vector<TSlotCandidate> c;
  for (int i = 0; i < 102; ++i) c.push_back(Candidate(Numbered("F", i), 1000 - i, 0.5 * i));
  c.push_back(Candidate("SKY", 0.5, 50.5, true));
  const TSlots s = ChooseSlots(c);
  ASSERT_EQ(s.Chosen.size(), 100u);
  EXPECT_EQ(s.Chosen.back(), "SKY") << "slots are ordered by area";
  EXPECT_EQ(s.Slot.at("F99"), 98) << "F99 lost its slot to the sky and goes to the nearest other colour";
  EXPECT_EQ(s.Slot.at("F101"), 98) << "F101 (50.5) is the sky's colour, yet it goes to F98 (49)";
}

// A see-through middle texture without a slot of its own goes to the nearest see-through one,
// never to a wall, and a wall never to a see-through one; with none of its kind chosen it has
// none.
TEST(TextureSlots, SeeThroughCandidatesStandInOnlyForTheirKind) {
  std::vector<TSlotCandidate> c;
  for (int i = 0; i < kSlotCount - 1; ++i) c.push_back(Candidate(Numbered("W", i), 10000 - i, 0.5 * i));
  c.push_back({"GRATE", 20, {40, 40, 40}, false, true});
  c.push_back({"BARS", 1, {1, 1, 1}, false, true});          // the colour of W2
  c.push_back(Candidate("LATE", 5, 40));                       // the colour of the grate
  const TSlots s = ChooseSlots(c);
  ASSERT_EQ(s.Chosen.size(), 100u);
  EXPECT_EQ(s.Slot.at("GRATE"), 99);
  EXPECT_EQ(s.Slot.at("BARS"), 99);
  EXPECT_EQ(s.Slot.at("LATE"), 80);
  EXPECT_EQ(s.StandsFor[99], std::vector<std::string>{"BARS"});

  c.erase(c.end() - 3);  // no grate: LATE takes the last slot and the bars have none
  const TSlots without = ChooseSlots(c);
  EXPECT_EQ(without.Slot.at("BARS"), kNoSlot);
  EXPECT_EQ(without.Slot.at("LATE"), 99);
}

TEST(TextureSlots, EqualAreasAreOrderedByName) {
  const TSlots s = ChooseSlots({Candidate("B", 1, 0), Candidate("A", 1, 0), Candidate("C", 2, 0)});
  EXPECT_EQ(s.Chosen, (std::vector<std::string>{"C", "A", "B"}));
}

TEST(TextureSlots, TheAverageColourIsTheMeanOfThePixels) {
  TPalette p{};
  p[3 * 1] = 60, p[3 * 1 + 1] = 30, p[3 * 2 + 2] = 40;
  TPicture pic(2, 2, 1);
  pic.At(1, 1) = 2;
  const TColour c = AverageColour(pic, p);
  EXPECT_DOUBLE_EQ(c.R, 45);
  EXPECT_DOUBLE_EQ(c.G, 22.5);
  EXPECT_DOUBLE_EQ(c.B, 10);
  // A see-through picture's holes are left out: it is as coloured as what it shows.
  const TColour opaque = AverageColour(pic, p, 2);
  EXPECT_DOUBLE_EQ(opaque.R, 60);
  EXPECT_DOUBLE_EQ(opaque.G, 30);
  EXPECT_DOUBLE_EQ(opaque.B, 0);
  const TColour none = AverageColour(TPicture(2, 2, 2), p, 2);
  EXPECT_DOUBLE_EQ(none.R + none.G + none.B, 0);
}

}  // namespace
