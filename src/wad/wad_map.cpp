/*
 * Finds the maps in a WAD's directory and decodes one of them into typed tables. ListMaps
 * recognises a map by the lump names after its marker, and Entry measures how far its lumps reach.
 * ReadMap picks an entry, turns away formats it can't decode, unpacks each lump through Records
 * and finally runs CheckIndices across the finished tables. Failures go through wad.Fail, and the
 * code after each such call relies on it not returning.
 */
#include "wad_map.h"

#include <algorithm>
#include <array>
#include <cctype>

const char* MapFormatName(TMapFormat format) {
  switch (format) {
    case TMapFormat::Classic: return "classic";
    case TMapFormat::Hexen: return "Hexen";
    case TMapFormat::Udmf: return "UDMF";
  }
  return "?";
}

namespace {

bool IsMapLump(const std::string& name) {
  static const std::array<const char*, 13> kNames = {"THINGS",  "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                                     "SSECTORS", "NODES",   "SECTORS",  "REJECT",   "BLOCKMAP",
                                                     "BEHAVIOR", "SCRIPTS", "GL_VERT"};
  return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

// The caller guarantees that a lump follows the marker, so reading the name at marker + 1 stays
// inside the directory.
TMapEntry Entry(const TWadFile& wad, int marker) {
  TMapEntry e;
  e.Name = wad.Name(marker);
  e.Marker = marker;
  int i = marker + 1;
  if (wad.Name(i) == "TEXTMAP") {
    e.Format = TMapFormat::Udmf;
    while (i < wad.LumpCount() && wad.Name(i) != "ENDMAP") ++i;
    // Steps past ENDMAP so that it belongs to the map; without an ENDMAP the map runs to the end
    // of the directory.
    if (i < wad.LumpCount()) ++i;
  } else {
    // The first name that isn't a map lump ends the run, usually the next map's marker. With the
    // marker at 5 and ten map lumps at 6 to 15, End becomes 16.
    while (i < wad.LumpCount() && IsMapLump(wad.Name(i))) {
      if (wad.Name(i) == "BEHAVIOR") e.Format = TMapFormat::Hexen;
      ++i;
    }
  }
  e.End = i;
  // Starts at the marker, so any bytes the marker lump holds count too.
  for (int j = marker; j < e.End; ++j) e.Bytes += wad.Lumps()[static_cast<size_t>(j)].Size;
  return e;
}

// The records of a lump of fixed-size records, each handed to `read`.
template <class T, class F>
std::vector<T> Records(const TWadFile& wad, int lump, size_t size, const char* what, const std::string& map, F read) {
  const std::span<const uint8_t> data = wad.Data(lump, map);
  // Refusing a remainder keeps every `read` call within the lump: 30 bytes of 14-byte lines leave
  // 2 over and fail. An empty lump passes and gives an empty table.
  if (data.size() % size != 0)
    wad.Fail(lump,
             "truncated: " + std::to_string(data.size()) + " bytes are not a whole number of " + std::to_string(size) +
                 "-byte " + what,
             map);
  std::vector<T> out(data.size() / size);
  for (size_t i = 0; i < out.size(); ++i) out[i] = read(data.data() + i * size);
  return out;
}

int RequiredLump(const TWadFile& wad, const TMapEntry& e, const char* name) {
  // The search keeps to this map's own range because every map uses the same lump names.
  const int at = wad.FindLast(name, e.Marker + 1, e.End);
  if (at < 0)
    wad.Fail(e.Marker, "the map has no " + std::string(name) + " lump among the lumps that follow its marker");
  return at;
}

void CheckIndices(const TWadFile& wad, const TWadMap& m) {
  for (size_t i = 0; i < m.Lines.size(); ++i) {
    const TWadLine& l = m.Lines[i];
    for (uint16_t v : {l.V1, l.V2})
      if (v >= m.Vertices.size())
        wad.Fail(m.LinesLump,
                 "line " + std::to_string(i) + " names vertex " + std::to_string(v) + ", but VERTEXES has only " +
                     std::to_string(m.Vertices.size()),
                 m.Name);
    // kNoSide marks an absent side and is exempt; any other index must be below the count, so with
    // 3 sidedefs 2 passes and 3 fails.
    for (uint16_t s : l.Side)
      if (s != kNoSide && s >= m.Sides.size())
        wad.Fail(m.LinesLump,
                 "line " + std::to_string(i) + " names sidedef " + std::to_string(s) + ", but SIDEDEFS has only " +
                     std::to_string(m.Sides.size()),
                 m.Name);
    if (l.Side[0] == kNoSide && l.Side[1] == kNoSide)
      wad.Fail(m.LinesLump, "line " + std::to_string(i) + " has no sidedef on either side", m.Name);
  }
  // A sidedef's sector has no "none" value, so even 0xFFFF is checked as an index.
  for (size_t i = 0; i < m.Sides.size(); ++i)
    if (m.Sides[i].Sector >= m.Sectors.size())
      wad.Fail(m.SidesLump,
               "sidedef " + std::to_string(i) + " names sector " + std::to_string(m.Sides[i].Sector) +
                   ", but SECTORS has only " + std::to_string(m.Sectors.size()),
               m.Name);
}

}  // namespace

uint64_t MapLumpRecords(const TWadFile& wad, const TMapEntry& e, const char* lump, uint32_t recordBytes) {
  const int at = wad.FindLast(lump, e.Marker + 1, e.End);
  // The division drops a partial record at the end, 40 bytes at 12 each giving 3, where Records
  // would raise.
  return at < 0 ? 0 : wad.Lumps()[static_cast<size_t>(at)].Size / recordBytes;
}

std::vector<TMapEntry> ListMaps(const TWadFile& wad) {
  std::vector<TMapEntry> maps;
  for (int i = 0; i + 1 < wad.LumpCount(); ++i) {
    const std::string& next = wad.Name(i + 1);
    // The marker itself must not be a map lump, or a lump that merely precedes THINGS inside a map
    // would be taken for a marker.
    if ((next == "THINGS" || next == "TEXTMAP") && !IsMapLump(wad.Name(i))) {
      maps.push_back(Entry(wad, i));
      // The loop's ++i then lands on End, so a map that follows directly is still seen: End 16
      // sets i to 15, and the next pass starts at 16.
      i = maps.back().End - 1;
    }
  }
  return maps;
}

std::string UpperMapName(std::string name) {
  // The cast to unsigned char matters because toupper is undefined for negative values other than
  // EOF.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

TWadMap ReadMap(const TWadFile& wad, const std::string& name) {
  const std::vector<TMapEntry> maps = ListMaps(wad);
  if (maps.empty()) wad.Fail("holds no maps");
  const std::string wanted = UpperMapName(name);
  // When several maps share a name, the first in directory order wins.
  const auto found = wanted.empty() ? maps.begin()
                                    : std::find_if(maps.begin(), maps.end(), [&](const TMapEntry& e) { return e.Name == wanted; });
  if (found == maps.end()) {
    std::string present;
    for (const TMapEntry& e : maps) present += (present.empty() ? "" : " ") + e.Name;
    wad.Fail("has no map " + name + "; its maps are " + present);
  }
  const TMapEntry& e = *found;
  // The format is settled before any record is read: Hexen things take 20 bytes, which divide
  // evenly by 10 and would be misread without an error.
  if (e.Format == TMapFormat::Hexen)
    wad.Fail(e.Marker, "the map is in the Hexen format (it has a BEHAVIOR lump); only classic binary maps can be imported");
  if (e.Format == TMapFormat::Udmf)
    wad.Fail(e.Marker, "the map is a UDMF text map (TEXTMAP); only classic binary maps can be imported");

  TWadMap m;
  m.Name = e.Name;
  m.ThingsLump = RequiredLump(wad, e, "THINGS");
  m.LinesLump = RequiredLump(wad, e, "LINEDEFS");
  m.SidesLump = RequiredLump(wad, e, "SIDEDEFS");
  m.SectorsLump = RequiredLump(wad, e, "SECTORS");
  const int vertices = RequiredLump(wad, e, "VERTEXES");
  m.Things = Records<TWadThing>(wad, m.ThingsLump, kThingBytes, "things", m.Name, [](const uint8_t* p) {
    // The values fill the struct by position, so their order must match the fields of TWadThing;
    // the same holds for the other records below.
    return TWadThing{ReadI16(p), ReadI16(p + 2), ReadI16(p + 4), ReadU16(p + 6), ReadU16(p + 8)};
  });
  m.Lines = Records<TWadLine>(wad, m.LinesLump, kLineBytes, "lines", m.Name, [](const uint8_t* p) {
    return TWadLine{ReadU16(p), ReadU16(p + 2), ReadU16(p + 4), ReadU16(p + 6), ReadU16(p + 8), {ReadU16(p + 10), ReadU16(p + 12)}};
  });
  m.Sides = Records<TWadSide>(wad, m.SidesLump, kSideBytes, "sidedefs", m.Name, [](const uint8_t* p) {
    // Names take 8 bytes each, at 4, 12 and 20, which puts the sector at 28 and ends the record at
    // 30.
    return TWadSide{ReadI16(p), ReadI16(p + 2), ReadName(p + 4), ReadName(p + 12), ReadName(p + 20), ReadU16(p + 28)};
  });
  m.Vertices = Records<TWadVertex>(wad, vertices, kVertexBytes, "vertices", m.Name,
                                   [](const uint8_t* p) { return TWadVertex{ReadI16(p), ReadI16(p + 2)}; });
  m.Sectors = Records<TWadSector>(wad, m.SectorsLump, kSectorBytes, "sectors", m.Name, [](const uint8_t* p) {
    return TWadSector{ReadI16(p), ReadI16(p + 2), ReadName(p + 4), ReadName(p + 12), ReadI16(p + 20), ReadU16(p + 22), ReadU16(p + 24)};
  });
  // A lump's size fits 32 bits, so its count of 12-byte records fits an int.
  m.SegCount = static_cast<int>(MapLumpRecords(wad, e, "SEGS", kSegBytes));
  // Must come after all the tables are filled, since it compares lines with vertices and sidedefs,
  // and sidedefs with sectors.
  CheckIndices(wad, m);
  return m;
}
