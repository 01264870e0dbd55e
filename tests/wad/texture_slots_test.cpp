// Which textures get the ten slots, and which slot each of the others is shown with.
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

TEST(TextureSlots, TheTenLargestAreasTakeTheSlotsAndTheRestGoToTheNearestColour) {
  std::vector<TSlotCandidate> c;
  for (int i = 0; i < 10; ++i) c.push_back(Candidate(Numbered("T", i), 1000 - 10 * i, 6 * i));
  c.push_back(Candidate("NEAR3", 5, 19));  // between T3 (18) and T4 (24): T3 is nearer
  c.push_back(Candidate("NEAR9", 1, 63));
  c.push_back(Candidate("TIE", 2, 21));    // as near to T3 as to T4: the lower slot
  const TSlots s = ChooseSlots(c);
  ASSERT_EQ(s.Chosen.size(), 10u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(s.Chosen[static_cast<size_t>(i)], Numbered("T", i));
  EXPECT_EQ(s.Slot.at("NEAR3"), 3);
  EXPECT_EQ(s.Slot.at("NEAR9"), 9);
  EXPECT_EQ(s.Slot.at("TIE"), 3);
  EXPECT_EQ(s.Slot.at("T7"), 7);
  EXPECT_EQ(s.StandsFor[3], (std::vector<std::string>{"NEAR3", "TIE"}));
  EXPECT_TRUE(s.StandsFor[0].empty());
}

TEST(TextureSlots, AReservedCandidateAlwaysGetsASlotButStandsInForNothing) {
  std::vector<TSlotCandidate> c;
  for (int i = 0; i < 12; ++i) c.push_back(Candidate(Numbered("F", i), 100 - i, 5 * i));
  c.push_back(Candidate("SKY", 0.5, 55, true));
  const TSlots s = ChooseSlots(c);
  ASSERT_EQ(s.Chosen.size(), 10u);
  EXPECT_EQ(s.Chosen.back(), "SKY") << "slots are ordered by area";
  EXPECT_EQ(s.Slot.at("F9"), 8) << "F9 lost its slot to the sky and goes to the nearest other colour";
  EXPECT_EQ(s.Slot.at("F11"), 8) << "F11 (55) is the sky's colour, yet it goes to F8 (40)";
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
}

}  // namespace
