#include "level_import.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>

#include "level_directory.h"
#include "map_defects.h"
#include "map_walls.h"
#include "shown_input.h"
#include "slot_pictures.h"
#include "startup.h"
#include "texture_slots.h"
#include "wad_graphics.h"
#include "wad_map.h"

std::string SeeThroughKey(const std::string& texture) { return texture + " (see-through)"; }

std::string SkyTextureOf(const std::string& mapName) {
  if (mapName.size() == 4 && mapName[0] == 'E' && mapName[2] == 'M' && mapName[1] >= '1' && mapName[1] <= '4')
    return std::string("SKY") + mapName[1];
  if (mapName.size() == 5 && mapName.compare(0, 3, "MAP") == 0) {
    const int n = std::atoi(mapName.c_str() + 3);
    return n >= 21 ? "SKY3" : n >= 12 ? "SKY2" : "SKY1";
  }
  return "SKY1";
}

namespace {

// A texture or flat that may get a slot: its slot picture, what it looks like, how much of it
// shows. Only the slot picture is kept, however large the texture.
struct TCandidate {
  TPicture Slot{1, 1, 0};
  TColour Average;
  double Area = 0;
  bool Reserved = false;
  bool SeeThrough = false;
};

using TCandidates = std::map<std::string, TCandidate>;

// A directory holds at least the ten slot files of each kind that levels always had, so that a
// level naming any of slots 0..9 finds its file there.
constexpr size_t kMinimumSlotFiles = 10;

// Chooses the slots and gives them their pictures; slots below the minimum that no candidate
// takes repeat slot 0 (or, with no candidate at all, `none`).
TSlots FillSlots(const TCandidates& candidates, const TPicture& none, std::vector<TPicture>& pictures,
                 std::vector<TSlotUse>& uses) {
  std::vector<TSlotCandidate> list;
  for (const auto& [name, c] : candidates) list.push_back({name, c.Area, c.Average, c.Reserved, c.SeeThrough});
  TSlots slots = ChooseSlots(list);
  for (size_t i = 0; i < slots.Chosen.size(); ++i) {
    pictures.push_back(candidates.at(slots.Chosen[i]).Slot);
    uses.push_back({slots.Chosen[i], slots.StandsFor[i]});
  }
  if (pictures.empty()) pictures.push_back(none);
  while (pictures.size() < kMinimumSlotFiles) pictures.push_back(pictures.front());
  return slots;
}

// A sector's light as a record's: its light level, which a map may set past either end of the
// range, clamped to 0..255.
int32_t SideLight(const TWadSector& s) { return std::clamp<int32_t>(s.Light, 0, kFullLight); }

class TImporter {
 public:
  TImporter(const TWadFile& wad, const TWadFile* iwad, const TImportOptions& options)
      : wad_(wad), options_(options), graphics_(iwad ? std::vector<const TWadFile*>{&wad, iwad} : std::vector<const TWadFile*>{&wad}) {}

  TImport Run() {
    const auto t0 = std::chrono::steady_clock::now();
    map_ = ReadMap(wad_, options_.Map);
    out_.MapName = map_.Name;
    if (MapFileStem(map_.Name) != map_.Name)
      out_.Notes.push_back("the map's name is no file name: its level copy is " + MapFileStem(map_.Name) + ".bsp");
    CheckGeometry();
    out_.Sectors = static_cast<int>(map_.Sectors.size());
    out_.Lines = static_cast<int>(map_.Lines.size());
    out_.MapSegs = map_.SegCount;
    palette_ = graphics_.Palette();
    out_.Assets.Palette = palette_;
    if (options_.OpenDoors) out_.OpenedDoors = OpenDoors(map_);
    const TMapStart start = FindStart(wad_, map_);
    std::vector<TMapWall> walls = MakeMapWalls(map_, [&](const std::string& t) { return graphics_.TextureHeight(t); });
    AssignWallSlots(walls);
    AssignFlatSlots();
    BuildTree(walls, start);
    out_.Assets.Gun = Weapon();
    if (options_.Things) {
      out_.Things = MapThings(map_, graphics_, palette_, options_.Skill);
    }
    out_.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return std::move(out_);
  }

 private:
  // Refuses a map whose geometry is no map, and notes the small faults real maps have.
  void CheckGeometry() {
    if (map_.Lines.empty()) wad_.Fail(map_.LinesLump, "the map has no lines", map_.Name);
    const TMapDefects defects = FindMapDefects(map_);
    if (const std::string refused = RefusedDefects(map_, defects); !refused.empty())
      wad_.Fail(map_.LinesLump, refused, map_.Name);
    out_.Defects = DefectNotes(map_, defects);
  }

  void AssignWallSlots(std::vector<TMapWall>& walls) {
    TCandidates textures;
    for (const TMapWall& w : walls) {
      if (!w.Texture.empty()) AddWallCandidate(textures, w.Texture, w.Texture, false, w.Area);
      if (!w.MidTexture.empty()) AddWallCandidate(textures, SeeThroughKey(w.MidTexture), w.MidTexture, true, w.MidArea);
    }
    const TSlots slots = FillSlots(textures, FitWallTexture(Placeholder(palette_, 64, 64)), out_.Assets.Walls, out_.WallSlots);
    // A side that names no texture shows the most visible one.
    for (TMapWall& w : walls) {
      w.Record.Seg.WallTex = w.Texture.empty() ? 0 : slots.Slot.at(w.Texture);
      if (!w.MidTexture.empty()) w.Record.Seg.MidTex = slots.Slot.at(SeeThroughKey(w.MidTexture));
    }
  }

  // Adds `area` to the candidate `key`, made from `texture` (with its holes when seeThrough) the
  // first time the key is met. A texture shown both as a wall and as a middle texture is made
  // once for each of its two keys, so what is noted about it is noted only once.
  void AddWallCandidate(TCandidates& textures, const std::string& key, const std::string& texture, bool seeThrough,
                        double area) {
    auto [it, added] = textures.try_emplace(key);
    if (added) {
      const TComposite c = seeThrough ? graphics_.SeeThroughTexture(texture) : graphics_.Texture(texture);
      it->second.Slot = seeThrough ? FitMiddleTexture(c.Picture) : FitWallTexture(c.Picture);
      it->second.Average = AverageColour(c.Picture, palette_, seeThrough ? kSpriteTransparent : -1);
      it->second.SeeThrough = seeThrough;
      for (const std::string& note : c.Notes)
        if (std::find(out_.Notes.begin(), out_.Notes.end(), note) == out_.Notes.end()) out_.Notes.push_back(note);
    }
    it->second.Area += area;
  }

  // The flat key of a sector's ceiling: its flat, or the sky.
  std::string CeilingKey(const TWadSector& s) const { return IsSkyCeiling(s) ? "sky " + SkyTextureOf(map_.Name) : s.CeilingFlat; }

  TPicture FlatPicture(const std::string& name) {
    if (std::optional<TPicture> flat = graphics_.Flat(name)) return FlatSlot(*flat);
    out_.Notes.push_back("flat " + name + " is not between the flat markers; a placeholder stands in for it");
    return Placeholder(palette_, 64, 64);
  }

  // The sky's flat for its slot; the panorama that the renderer draws goes into the asset set.
  TPicture SkyPicture() {
    const std::string sky = SkyTextureOf(map_.Name);
    if (!graphics_.HasTexture(sky)) {
      out_.Notes.push_back("the sky texture " + sky + " is not defined; a placeholder stands in for the sky");
      out_.Assets.Sky = Placeholder(palette_, kSkyWidth, kSkyHeight);
      return Placeholder(palette_, 64, 64);
    }
    TComposite c = graphics_.Texture(sky);
    out_.Notes.insert(out_.Notes.end(), c.Notes.begin(), c.Notes.end());
    out_.Assets.Sky = SkyPanorama(c.Picture);
    return SkyFlat(c.Picture);
  }

  void AssignFlatSlots() {
    const std::vector<double> areas = SectorAreas(map_);
    TCandidates flats;
    for (size_t i = 0; i < map_.Sectors.size(); ++i) {
      const TWadSector& s = map_.Sectors[i];
      if (IsClosed(s)) continue;
      for (const std::string& key : {s.FloorFlat, CeilingKey(s)}) {
        auto [it, added] = flats.try_emplace(key);
        if (added) {
          it->second.Reserved = key != s.FloorFlat && IsSkyCeiling(s);
          it->second.Slot = it->second.Reserved ? SkyPicture() : FlatPicture(key);
          it->second.Average = AverageColour(it->second.Slot, palette_);
        }
        it->second.Area += areas[i];
      }
    }
    flatSlots_ = FillSlots(flats, Placeholder(palette_, 64, 64), out_.Assets.Flats, out_.FlatSlots);
  }

  // The walls as the builder's sectors and edges, one edge for each record to be: an opening's
  // edge names the sector behind it alone, so the builder makes its record whatever the other
  // side sees, and between two skies a copy of that sector with the ceiling the wall shows.
  void BuildTree(const std::vector<TMapWall>& walls, const TMapStart& start) {
    // A closed sector's flats have no slot: no record shows them.
    const auto slot = [&](const std::string& flat) {
      const auto found = flatSlots_.Slot.find(flat);
      return found == flatSlots_.Slot.end() ? 0 : found->second;
    };
    std::vector<TBuilderSector> sectors;
    for (const TWadSector& s : map_.Sectors)
      sectors.push_back({s.Floor, s.Ceiling, slot(s.FloorFlat), slot(CeilingKey(s)), SideLight(s), IsSkyCeiling(s)});
    std::vector<TBuilderEdge> edges;
    for (const TMapWall& w : walls) {
      const TSeg& r = w.Record.Seg;
      TBuilderEdge e;
      e.A = {r.X1, r.Y1}, e.B = {r.X2, r.Y2};
      e.Sector = w.Front;
      e.Behind = w.Opening ? w.Back : -1;
      if (w.Opening && r.BackCeiling != sectors[static_cast<size_t>(w.Back)].Ceiling) {
        e.Behind = static_cast<int>(sectors.size());
        sectors.push_back(sectors[static_cast<size_t>(w.Back)]);
        sectors.back().Ceiling = r.BackCeiling;
      }
      e.Style = {r.WallTex, r.TexX, r.TexY, r.MidTex, r.MidTop};
      e.Line = w.Record.Line;
      edges.push_back(e);
    }
    if (edges.empty()) wad_.Fail(map_.LinesLump, "the map has no walls anyone could see", map_.Name);
    TBuild b;
    try {
      b = BuildLevel(sectors, edges, {start.X, start.Y, start.EyeZ, start.Heading, 0}, map_.Name, options_.Bsp);
    } catch (const std::logic_error& e) {
      throw std::logic_error(wad_.Path() + ": " + e.what());
    } catch (const std::exception& e) {
      throw std::runtime_error(wad_.Path() + ": " + e.what());
    }
    out_.Walls = std::move(b.Walls);
    out_.Tree = std::move(b.Tree);
    out_.Level = std::move(b.Level);
    out_.Stats = b.Stats;
    out_.Warnings = BuildWarnings(b, map_.Name);
  }

  TPicture Weapon() {
    // The pistol first: it is what a player starts with.
    for (const char* name : {"PISGA0", "SHTGA0", "CHGGA0", "SHT2A0", "MISGA0", "PLSGA0", "BFGGA0", "SAWGA0", "PUNGA0"})
      if (std::optional<TPatch> sprite = graphics_.Sprite(name)) {
        out_.Weapon = std::string("sprite ") + name;
        return FitWeapon(*sprite, palette_);
      }
    out_.Weapon = "the demo's weapon (the WAD has no weapon sprite)";
    return DemoWeapon(palette_);
  }

  const TWadFile& wad_;
  const TImportOptions& options_;
  TWadGraphics graphics_;
  TWadMap map_;
  TPalette palette_{};
  TSlots flatSlots_;
  TImport out_;
};

}  // namespace

TImport ImportMap(const TWadFile& wad, const TWadFile* iwad, const TImportOptions& options) {
  return TImporter(wad, iwad, options).Run();
}

std::vector<TAssetFile> ImportFiles(const TImport& import) {
  std::vector<TAssetFile> files = EncodeAssetSet(import.Assets);
  const std::string text = LevelText(import.Level);
  const std::vector<uint8_t> level(text.begin(), text.end());
  files.push_back({kDefaultLevelFile, level});
  files.push_back({MapFileStem(import.MapName) + ".bsp", level});
  if (!import.Things.Things.empty()) {
    const std::string things = ThingsText(import.Things.Things);
    files.push_back({kThingsFile, std::vector<uint8_t>(things.begin(), things.end())});
    files.push_back({kSpritesFile, EncodeSprites(import.Things.Sprites)});
  }
  return files;
}

void WriteImport(const TImport& import, const std::filesystem::path& dir, TExistingDirectory existing) {
  WriteLevelDirectory(dir, ImportFiles(import), existing);
}

namespace {

std::string Format(const char* format, auto... args) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

std::string SlotLines(const char* kind, const std::vector<TSlotUse>& slots) {
  std::string text;
  for (size_t i = 0; i < slots.size(); ++i) {
    text += Format("  %s %zu  %-8s", kind, i, slots[i].Name.c_str());
    if (!slots[i].StandsFor.empty()) {
      text += " and";
      for (const std::string& other : slots[i].StandsFor) text += " " + other;
    }
    text += "\n";
  }
  return text;
}

}  // namespace

std::string ImportSummary(const TImport& im, const std::string& wadPath, const std::filesystem::path& dir) {
  std::string t = "o2vrax-import: " + ShownInput(wadPath) + " " + ShownInput(im.MapName) + " -> " +
                  ShownInput(dir.string()) + "\n";
  t += Format("  sectors        %d\n", im.Sectors);
  t += Format("  lines          %d\n", im.Lines);
  t += Format("  walls          %zu\n", im.Walls.size());
  t += Format("  records        %d (the map's own SEGS: %d)\n", im.Stats.Records, im.MapSegs);
  t += Format("  cuts           %d", im.Tree.Splits);
  if (im.Tree.InexactSplits)
    t += Format(" (%d off the integer grid, moved up to %.2f units onto their partition lines)", im.Tree.InexactSplits,
                im.Tree.MaxBend);
  t += "\n";
  t += Format("  tree depth     %d (a perfectly balanced tree: %d)\n", im.Stats.Depth, im.Stats.BalancedDepth);
  if (!im.OpenedDoors.empty()) t += Format("  doors opened   %zu\n", im.OpenedDoors.size());
  t += SlotLines("wall", im.WallSlots);
  t += SlotLines("flat", im.FlatSlots);
  t += "  weapon         " + im.Weapon + "\n";
  t += Format("  things         %zu in %zu picture sets (%d left out)\n", im.Things.Things.size(), im.Things.Sprites.size(),
              im.Things.Skipped);
  t += Format("  start          %d %d, eye %d, heading %d\n", im.Level.Start.X, im.Level.Start.Y,
              im.Level.Start.EyeZ, im.Level.Start.Heading);
  for (const std::string& note : im.Notes) t += "  note: " + note + "\n";
  for (const std::string& note : im.Things.Notes) t += "  note: " + note + "\n";
  for (const std::string& defect : im.Defects) t += "  map defect: " + defect + "\n";
  for (const std::string& warning : im.Warnings) t += "  " + warning + "\n";
  t += Format("  time           %.3f s\n", im.Seconds);
  return t;
}
