#pragma once
// The level builder's public interface, for o2vrax-build and the importer.
//
// From map text:
//   TBuild b = BuildLevel(text, "rooms.map", options);        // parse, check, walls, tree
//   WriteLevelFile("rooms.bsp", b.Level);
//
// From sectors and edges made elsewhere (a WAD's sectors and sidedefs, say):
//   std::vector<TBuilderSector> sectors = ...;   // heights and flats
//   std::vector<TBuilderEdge> edges = ...;       // ends, own sector on the right, sector behind,
//                                                // wall texture and offsets, a line for messages
//   TBuild b = BuildLevel(sectors, edges, start, "E1M1", options);
//   for (const std::string& w : BuildWarnings(b, "E1M1")) ...
//   b.Level.Segs: the records in tree order; b.Tree.Splits: cuts; b.Stats.Depth: tree depth.
//
// Step by step: ParseMap and CheckMap (map.h), MakeWallRecords (wall_records.h), BuildBsp with
// a TSplitterChoice of first, sampled or full (bsp_build.h), WriteLevelFile (level_writer.h, in the level library).
#include "bsp_build.h"
#include "build_level.h"
#include "grid_map.h"
#include "level_writer.h"
#include "map.h"
#include "wall_records.h"
