#pragma once
#include <cstdint>

// A side's light field: its light on the scale of a WAD sector's light level in the low 8 bits
// (0 darkest, 255 brightest), plus kSkyCeiling when the side's ceiling is the sky and kSkyFloor
// when its floor is: 0..1023 in all.
inline constexpr int32_t kFullLight = 255;
inline constexpr int32_t kSkyCeiling = 256;
inline constexpr int32_t kSkyFloor = 512;
inline constexpr int32_t kLastLightField = kFullLight | kSkyCeiling | kSkyFloor;
inline constexpr int32_t LightLevelOf(int32_t field) { return field & kFullLight; }

// MidTex of a record without a middle texture.
inline constexpr int32_t kNoMidTex = -1;

// One level record: a wall segment and a node of the BSP tree in one.
// Fields 0..16 come from the level file in this order; Length is computed on load. The light
// of the two sides may follow field 16 on the record's line; without it both sides are lit
// fully, as every level was before it had light. After the light a middle texture may follow:
// a see-through picture in the opening of a record seen from its front (a grate, bars).
struct TSeg {
  int32_t X1, Y1;           // first end point
  int32_t X2, Y2;           // second end point; the front side is on the right going from 1 to 2
  int32_t FrontFloor;       // floor height of the space on the front side
  int32_t BackFloor;        // floor height behind; BackFloor == BackCeiling makes a solid wall
  int32_t BackCeiling;
  int32_t FrontCeiling;
  int32_t WallTex;          // wall texture slot 0..99
  int32_t FrontFloorTex;    // flat texture slots 0..99
  int32_t FrontCeilTex;
  int32_t BackFloorTex;
  int32_t BackCeilTex;
  int32_t TexX;             // horizontal wall texture offset, texels
  int32_t TexY;             // vertical wall texture offset, level units
  int32_t BackChild;        // root of the subtree on the back side; <= 0 means none
  int32_t FrontChild;       // root of the subtree on the front side; <= 0 means none
  int32_t Length;           // rounded length of the segment
  int32_t FrontLight = kFullLight;  // light and sky marks of the front side's space
  int32_t BackLight = kFullLight;   // of the back side's space
  int32_t MidTex = kNoMidTex;       // wall slot 0..99 of the middle texture, or kNoMidTex
  int32_t MidTop = 0;               // with a middle texture: the height of its top edge (row 0)
};
static_assert(sizeof(TSeg) == 88, "a level record is 22 32-bit fields");

// The size of the 18 fields that every record has, by which the largest level is measured.
inline constexpr int64_t kSegTableRecordBytes = 72;

// A record whose back space has no height is a wall seen from its front side only.
inline bool IsSolid(const TSeg& s) { return s.BackFloor == s.BackCeiling; }

inline constexpr int kSegFieldCount = 18;
inline constexpr int kSegFileFieldCount = 17;
// Field names in record order, for messages and dumps.
inline constexpr const char* kSegFieldNames[kSegFieldCount] = {
    "X1", "Y1", "X2", "Y2", "FrontFloor", "BackFloor", "BackCeiling", "FrontCeiling", "WallTex",
    "FrontFloorTex", "FrontCeilTex", "BackFloorTex", "BackCeilTex", "TexX", "TexY", "BackChild",
    "FrontChild", "Length"};

// The fields in record order, so that field i is reached without arithmetic on addresses.
inline constexpr int32_t TSeg::*kSegFields[kSegFieldCount] = {
    &TSeg::X1,           &TSeg::Y1,          &TSeg::X2,           &TSeg::Y2,           &TSeg::FrontFloor,
    &TSeg::BackFloor,    &TSeg::BackCeiling, &TSeg::FrontCeiling, &TSeg::WallTex,      &TSeg::FrontFloorTex,
    &TSeg::FrontCeilTex, &TSeg::BackFloorTex, &TSeg::BackCeilTex, &TSeg::TexX,         &TSeg::TexY,
    &TSeg::BackChild,    &TSeg::FrontChild,  &TSeg::Length};

inline int32_t* SegField(TSeg& s, int i) { return &(s.*kSegFields[i]); }
inline const int32_t* SegField(const TSeg& s, int i) { return &(s.*kSegFields[i]); }

using TSegMember = int32_t TSeg::*;

// The two optional light fields, in the order they follow field 16.
inline constexpr TSegMember kLightFields[] = {&TSeg::FrontLight, &TSeg::BackLight};
inline constexpr const char* kLightFieldNames[] = {"FrontLight", "BackLight"};
// The optional middle texture, in the order it follows the light fields.
inline constexpr TSegMember kMidFields[] = {&TSeg::MidTex, &TSeg::MidTop};
inline constexpr const char* kMidFieldNames[] = {"MidTex", "MidTop"};

// The name of a field, for messages.
constexpr const char* SegFieldName(TSegMember field) {
  for (int i = 0; i < kSegFieldCount; ++i)
    if (kSegFields[i] == field) return kSegFieldNames[i];
  for (int i = 0; i < 2; ++i)
    if (kLightFields[i] == field) return kLightFieldNames[i];
  for (int i = 0; i < 2; ++i)
    if (kMidFields[i] == field) return kMidFieldNames[i];
  return "?";
}

// Whether a record carries light other than the full light of a level without it, or a sky.
inline bool HasLight(const TSeg& s) { return s.FrontLight != kFullLight || s.BackLight != kFullLight; }
// Whether the record has a middle texture.
inline bool HasMidTex(const TSeg& s) { return s.MidTex != kNoMidTex; }
// Whether a side of the record shows the sky.
inline bool HasSky(const TSeg& s) { return ((s.FrontLight | s.BackLight) & (kSkyCeiling | kSkyFloor)) != 0; }

// Groups of fields that the checks and the tools treat alike.
// The texture slots, in the order the loader loads them.
inline constexpr TSegMember kTextureSlotFields[] = {&TSeg::WallTex, &TSeg::FrontFloorTex, &TSeg::FrontCeilTex,
                                                    &TSeg::BackFloorTex, &TSeg::BackCeilTex};
inline constexpr TSegMember kChildFields[] = {&TSeg::BackChild, &TSeg::FrontChild};
// The floor and ceiling heights of the two sides.
inline constexpr TSegMember kHeightFields[] = {&TSeg::FrontFloor, &TSeg::BackFloor, &TSeg::BackCeiling,
                                               &TSeg::FrontCeiling};
