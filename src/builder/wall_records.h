#pragma once
#include <vector>

#include "map.h"
#include "seg.h"

// One wall record of a level before it takes its place in the tree: the record's fields
// (children and Length not yet set), the map line of its edge, and which wall it was made as.
struct TWallRecord {
  TSeg Seg{};
  int Line = 0;
  int Origin = 0;  // index of the wall this record is (a piece of)
};

// What the builder needs of a sector: its heights and flats.
struct TBuilderSector {
  int32_t Floor = 0, Ceiling = 0;
  int32_t FloorTex = 0, CeilTex = 0;
  int32_t Light = kFullLight;  // 0..255, the light of the records' sides facing into it
  bool SkyCeiling = false, SkyFloor = false;  // its ceiling or floor shows the sky
};

// One side of a wall, as seen from inside its sector: from A to B with Sector on the right
// (the front). Behind is the sector on the other side, or -1 where there is none. A wall two
// sectors share is given once from each side, with the same ends in opposite order; each side
// carries its own style. Line names the edge in messages (a map line, a line number of a WAD).
struct TBuilderEdge {
  TPoint A, B;
  int Sector = 0;
  int Behind = -1;
  TEdgeStyle Style;
  int Line = 0;
};

// The walls of a set of sectors and edges. Every edge gets a record whose front faces into
// its own sector where that sector sees a wall there: a solid wall where no sector lies behind
// it or where the two sectors' heights leave no opening, else an opening whose lower and upper
// walls face that sector. A shared edge where neither side sees a wall gets one record (from
// the side listed in the lower-numbered sector), so that the floor and ceiling behind it are
// drawn from both sides; an edge with a sector behind whose twin is not listed always gets its
// own record, and so does an opening's side with a middle texture, which only a record facing
// that side shows. Solid walls have no middle texture. Raises EMapError (under `file`) for an edge of length 0, an end outside
// -32767..32767 or a sector index out of range.
std::vector<TWallRecord> MakeWallRecords(const std::vector<TBuilderSector>& sectors,
                                         const std::vector<TBuilderEdge>& edges, const std::string& file);

// The walls of a checked map (see CheckMap), by the rules above.
std::vector<TWallRecord> MakeWallRecords(const TMap& map);

// The sectors and edges of a checked map: every edge of every loop, with the sector behind it
// where another sector shares it.
void MapSectorsAndEdges(const TMap& map, std::vector<TBuilderSector>& sectors, std::vector<TBuilderEdge>& edges);
