#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "wad_map.h"
#include "wall_records.h"

// A WAD map seen as the level builder's walls, and the questions the importer asks about its
// sectors. Map coordinates are used as they are: a line's front side is on its right, as a
// record's is, so nothing is mirrored.

inline constexpr const char* kSkyFlat = "F_SKY1";

bool IsSkyCeiling(const TWadSector& s);
// A sector whose ceiling is at or below its floor: nobody can be inside it.
inline bool IsClosed(const TWadSector& s) { return s.Ceiling <= s.Floor; }

// The sectors that door specials move: the sector behind a line with a door a player opens by
// hand, and the sectors tagged by a line with a remote door special.
std::vector<int> DoorSectors(const TWadMap& map);

// Raises each door sector's ceiling to 4 below the lowest ceiling of the sectors next to it
// (never lowers it). Returns the sectors it raised.
std::vector<int> OpenDoors(TWadMap& map);

// The area of each sector (from the lines with the sector on a side).
std::vector<double> SectorAreas(const TWadMap& map);

// The sector that holds point (x, y): the one on the facing side of the nearest line to the
// point's east. -1 outside every sector.
int SectorAt(const TWadMap& map, double x, double y);

// The viewer's start from player 1's start: position, heading (0 north, 32 east, 128 to a
// turn) and the eye 41 above the floor there. Raises EWadError without a start, or with one
// outside every sector.
struct TMapStart {
  int32_t X = 0, Y = 0, EyeZ = 0, Heading = 0;
  int Sector = -1;
};
TMapStart FindStart(const TWadFile& wad, const TWadMap& map);

// Degrees counter-clockwise from east as a heading of 128 steps clockwise from north,
// rounded to the nearest step.
int32_t HeadingOfAngle(int32_t degrees);

// One record to be, with what the slots are chosen by.
struct TMapWall {
  TWallRecord Record;    // every field but the texture slots; Line is the line's index
  std::string Texture;   // the wall texture it shows; empty when its side names none
  std::string MidTexture;  // an opening's see-through middle texture; empty for none
  double MidArea = 0;      // the area of it that shows
  int Front = 0;         // the sector it faces
  int Back = 0;          // the sector whose floor and ceiling lie behind it; Front for a solid wall
  bool Opening = false;  // the record's back ceiling may lie above Back's, between two skies
  double Area = 0;       // the wall area it shows
};

// The walls of a map. A one-sided line is a solid wall facing its sector. A two-sided line is
// a solid wall facing each side where the sectors' heights leave no gap, else an opening
// facing each side that sees a lower or upper wall; where neither does, one opening facing the
// front, unless both sides have the same heights, flats and light, where no record is needed.
// A side of an opening that names a middle texture always gets an opening facing it, which
// carries that texture: drawn once from its top, hung from the lower ceiling or, with the
// line's lower-unpegged flag, standing on the higher floor, moved up by the side's y offset.
// Walls facing into a closed sector are left out: no one sees them. Between two sky ceilings
// no upper wall shows. `textureHeight` gives a texture's height for its vertical alignment
// (0 for an unknown one).
std::vector<TMapWall> MakeMapWalls(const TWadMap& map, const std::function<int(const std::string&)>& textureHeight);
