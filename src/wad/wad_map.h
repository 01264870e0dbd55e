#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "wad_file.h"

// One map of a WAD in the classic binary format, as its lumps hold it. Indices between the
// lumps have been checked: every line names existing vertices and sidedefs, every sidedef an
// existing sector.

inline constexpr uint16_t kNoSide = 0xFFFF;

// Bytes per record in the classic map lumps.
inline constexpr uint32_t kThingBytes = 10, kLineBytes = 14, kSideBytes = 30, kVertexBytes = 4, kSectorBytes = 26,
                          kSegBytes = 12;

struct TWadVertex {
  int32_t X = 0, Y = 0;
};

struct TWadLine {
  uint16_t V1 = 0, V2 = 0;
  uint16_t Flags = 0;
  uint16_t Special = 0;
  uint16_t Tag = 0;
  uint16_t Side[2] = {kNoSide, kNoSide};  // front (right of V1 -> V2) and back
};

// Line flags that matter for textures.
inline constexpr uint16_t kUpperUnpegged = 0x0008;
inline constexpr uint16_t kLowerUnpegged = 0x0010;

struct TWadSide {
  int32_t XOffset = 0, YOffset = 0;
  std::string Upper, Lower, Middle;  // "-" or empty: none
  uint16_t Sector = 0;
};

struct TWadSector {
  int32_t Floor = 0, Ceiling = 0;
  std::string FloorFlat, CeilingFlat;
  int32_t Light = 0;
  uint16_t Special = 0, Tag = 0;
};

struct TWadThing {
  int32_t X = 0, Y = 0;
  int32_t Angle = 0;  // degrees counter-clockwise from east
  uint16_t Type = 0;
  uint16_t Flags = 0;
};

enum class TMapFormat { Classic, Hexen, Udmf };
const char* MapFormatName(TMapFormat format);

// Where a map's lumps are: the marker and the lumps that follow it.
struct TMapEntry {
  std::string Name;
  int Marker = 0;
  int End = 0;  // one past the last of its lumps
  TMapFormat Format = TMapFormat::Classic;
  uint64_t Bytes = 0;  // all its lumps together
};

// Every map of the WAD in directory order: a marker followed by THINGS (or TEXTMAP).
std::vector<TMapEntry> ListMaps(const TWadFile& wad);

// Records in the map's lump `lump` of `recordBytes` each, from the lump's size alone; 0 when the
// map has no such lump.
uint64_t MapLumpRecords(const TWadFile& wad, const TMapEntry& e, const char* lump, uint32_t recordBytes);

struct TWadMap {
  std::string Name;
  std::vector<TWadThing> Things;
  std::vector<TWadLine> Lines;
  std::vector<TWadSide> Sides;
  std::vector<TWadVertex> Vertices;
  std::vector<TWadSector> Sectors;
  int SegCount = 0;  // of the map's own node build, for comparison; 0 without SEGS
  int LinesLump = 0, SidesLump = 0, ThingsLump = 0, SectorsLump = 0;
};

// A map's name as the WAD directory holds it: upper case, so that "e1m1" names E1M1.
std::string UpperMapName(std::string name);

// Reads and checks the map `name` (empty: the first map; any case). Raises EWadError for a missing map
// (listing those present), a map in another format, truncated lumps and dangling indices.
TWadMap ReadMap(const TWadFile& wad, const std::string& name);
