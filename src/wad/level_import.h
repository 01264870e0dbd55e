#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "asset_set.h"
#include "builder.h"
#include "level_directory.h"
#include "map_things.h"
#include "wad_file.h"

// A WAD map made into a complete level directory: the level with its tree, a wall texture
// slot for each texture the map shows and a flat slot for each flat (up to a hundred of each),
// the palette and the weapon.

struct TImportOptions {
  std::string Map;         // empty: the first map of the WAD
  bool OpenDoors = false;  // raise every door to the lowest ceiling beside it, less 4
  bool Things = true;      // write the things of Skill and their pictures
  int Skill = kDefaultSkill;  // 1..5
  TBspOptions Bsp;
};

// A see-through middle texture is a candidate for a wall slot of its own, apart from the same
// texture used as a wall, since its slot keeps the holes: it is named by this key.
std::string SeeThroughKey(const std::string& texture);

// What a slot holds: the texture (or flat) it was chosen for and the others it stands in for.
struct TSlotUse {
  std::string Name;
  std::vector<std::string> StandsFor;
};

struct TImport {
  std::string MapName;
  int Sectors = 0, Lines = 0;
  int MapSegs = 0;      // the SEGS of the map's own node build
  std::vector<TWallRecord> Walls;  // the records before the tree cut them
  TLevel Level;
  TBspResult Tree;
  TTreeStats Stats;
  std::vector<std::string> Warnings;  // the builder's: walls bent by cuts off the grid
  TAssetSet Assets;
  std::vector<TSlotUse> WallSlots, FlatSlots;
  std::string Weapon;               // where the weapon picture came from
  std::vector<int> OpenedDoors;     // sectors --open-doors raised
  std::vector<std::string> Notes;   // missing patches, textures and flats
  TMapThings Things;                // empty without options.Things; notes of missing sprites
  std::vector<std::string> Defects;  // small faults of the map's geometry, repaired or left out
  double Seconds = 0;               // reading, converting and building
};

// Imports one map. `iwad`, when given, supplies what `wad` lacks of textures, flats, sprites and
// the palette. Raises EWadError for a bad WAD or map (a map without lines, a sector outline
// that does not close, many crossing lines: see RefusedDefects), std::runtime_error for walls the builder
// refuses (coordinates out of its range), std::logic_error should the tree not be a proper
// partition.
TImport ImportMap(const TWadFile& wad, const TWadFile* iwad, const TImportOptions& options);

// Every file of the level directory: "level1.bsp", the copy named after the map (MapFileStem),
// the asset set and, for a map with drawn things, THINGS.TXT and SPRITES.DAT.
std::vector<TAssetFile> ImportFiles(const TImport& import);

// Writes the level directory `dir` (see WriteLevelDirectory): made whole beside it and renamed
// into place, replacing an existing one only when `existing` allows and it is a level
// directory. Raises std::runtime_error naming what could not be written or was refused.
void WriteImport(const TImport& import, const std::filesystem::path& dir,
                 TExistingDirectory existing = TExistingDirectory::Refuse);

// What the tool prints: map, sectors, lines, records, cuts, depth, slots, start, notes, time.
std::string ImportSummary(const TImport& import, const std::string& wadPath, const std::filesystem::path& dir);

// The sky texture of a map by its name: SKY1..SKY4 by episode, or by MAP number.
std::string SkyTextureOf(const std::string& mapName);
