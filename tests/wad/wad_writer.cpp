/*
 * Builds a WAD in memory out of little-endian numbers and fixed-width names, which Put16, Put32
 * and PutName append to a byte vector. The lump functions each return the finished bytes of one
 * lump, which the caller hands to TWadWriter, while AddMap appends a whole group of lumps itself.
 * Nothing is laid out until Bytes joins the lumps in the order they were added and writes the
 * directory behind them. Offsets inside a lump count from that lump's start, so a lump does not
 * depend on its place in the WAD.
 */
#include "wad_writer.h"

#include <set>

namespace wad_test {

// Keeps the low 16 bits, low byte first. Negative values come out in two's complement: -1 gives FF
// FF, the same bytes as 0xFFFF.
void Put16(TBytes& out, int64_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void Put32(TBytes& out, int64_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, (v >> 16) & 0xFFFF);
}

// Writes exactly 8 bytes: a shorter name is padded with zeros, a longer one is cut, and one of 8
// characters has no terminator.
void PutName(TBytes& out, const std::string& name) {
  for (size_t i = 0; i < 8; ++i) out.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
}

// Reads four characters of magic, so it must have at least that many.
TBytes TWadWriter::Bytes(const char* magic) const {
  TBytes out(magic, magic + 4);
  size_t data = 0;
  for (const auto& [name, bytes] : Lumps) data += bytes.size();
  Put32(out, static_cast<int64_t>(Lumps.size()));
  // The header takes 12 bytes: magic, lump count and this offset. Lumps of 5 and 7 bytes put the
  // directory at 24.
  Put32(out, static_cast<int64_t>(12 + data));
  for (const auto& [name, bytes] : Lumps) out.insert(out.end(), bytes.begin(), bytes.end());
  size_t at = 12;
  for (const auto& [name, bytes] : Lumps) {
    // An empty lump is given offset 0 and leaves the running position where it was.
    Put32(out, static_cast<int64_t>(bytes.empty() ? 0 : at));
    Put32(out, static_cast<int64_t>(bytes.size()));
    PutName(out, name);
    at += bytes.size();
  }
  return out;
}

// Calls pixel more than once for the same place, so it must give the same answer each time. Start
// row and run length take one byte each, which holds for heights up to 255.
TBytes PatchLump(int width, int height, const std::function<int(int, int)>& pixel, int left, int top) {
  TBytes out;
  Put16(out, width), Put16(out, height), Put16(out, left), Put16(out, top);
  std::vector<TBytes> columns(static_cast<size_t>(width));
  for (int x = 0; x < width; ++x) {
    TBytes& c = columns[static_cast<size_t>(x)];
    for (int y = 0; y < height;) {
      if (pixel(x, y) < 0) {
        ++y;
        continue;
      }
      // Gathers one unbroken run of opaque pixels into a post. A column of -1, 5, 6, -1 becomes 1,
      // 2, 0, 5, 6, 0 and the end marker 0xFF.
      int n = 0;
      while (y + n < height && pixel(x, y + n) >= 0) ++n;
      c.push_back(static_cast<uint8_t>(y)), c.push_back(static_cast<uint8_t>(n)), c.push_back(0);
      for (int i = 0; i < n; ++i) c.push_back(static_cast<uint8_t>(pixel(x, y + i)));
      c.push_back(0);
      y += n;
    }
    // A fully transparent column consists of this byte alone.
    c.push_back(0xFF);
  }
  // Column data starts after the 8-byte header and one 4-byte offset per column, so at 16 for a
  // width of 2.
  size_t at = 8 + 4 * static_cast<size_t>(width);
  for (const TBytes& c : columns) Put32(out, static_cast<int64_t>(at)), at += c.size();
  for (const TBytes& c : columns) out.insert(out.end(), c.begin(), c.end());
  return out;
}

TBytes SharedColumnPatchLump(int width, int height, const TBytes& column) {
  TBytes out;
  Put16(out, width), Put16(out, height), Put16(out, 0), Put16(out, 0);
  for (int x = 0; x < width; ++x) Put32(out, 8 + 4 * static_cast<int64_t>(width));
  out.insert(out.end(), column.begin(), column.end());
  return out;
}

TBytes FlatLump(const std::function<uint8_t(int, int)>& pixel) {
  TBytes out;
  // Rows are the outer loop, so the 4096 bytes run left to right, then down.
  for (int v = 0; v < 64; ++v)
    for (int u = 0; u < 64; ++u) out.push_back(pixel(u, v));
  return out;
}

TBytes PaletteLump(const std::function<std::array<uint8_t, 3>(int)>& colour) {
  TBytes out;
  for (int i = 0; i < 256; ++i)
    for (uint8_t c : colour(i)) out.push_back(c);
  return out;
}

TBytes TextureLump(const std::vector<TTextureFixture>& textures) {
  TBytes out;
  Put32(out, static_cast<int64_t>(textures.size()));
  size_t at = 4 + 4 * textures.size();
  // An entry is 22 bytes plus 10 per patch. With two textures, the first having one patch, the
  // offsets are 12 and 44.
  for (const TTextureFixture& t : textures) Put32(out, static_cast<int64_t>(at)), at += 22 + 10 * t.Patches.size();
  for (const TTextureFixture& t : textures) {
    PutName(out, t.Name);
    Put32(out, 0);
    Put16(out, t.Width), Put16(out, t.Height);
    Put32(out, 0);
    Put16(out, static_cast<int64_t>(t.Patches.size()));
    for (const TTextureFixture::TPlace& p : t.Patches) Put16(out, p.X), Put16(out, p.Y), Put16(out, p.Patch), Put16(out, 1), Put16(out, 0);
  }
  return out;
}

TBytes RepeatedEntryTextureLump(int64_t entries, const TTextureFixture& texture) {
  TBytes entry = TextureLump({texture});
  entry.erase(entry.begin(), entry.begin() + 8);  // its count and its one offset
  TBytes out;
  Put32(out, entries);
  // Each offset points just past the offset table: 16 for three entries.
  for (int64_t i = 0; i < entries; ++i) Put32(out, 4 + 4 * entries);
  out.insert(out.end(), entry.begin(), entry.end());
  return out;
}

TBytes PatchNamesLump(const std::vector<std::string>& names) {
  TBytes out;
  Put32(out, static_cast<int64_t>(names.size()));
  for (const std::string& n : names) PutName(out, n);
  return out;
}

// Walks the sectors twice: first to collect every directed edge, then to write sidedefs and pair
// up lines. The first walk must be complete, because a side has to know of a neighbour that comes
// later in the list.
void AddMap(TWadWriter& wad, const std::string& name, const TMapFixture& map) {
  using TPoint = std::pair<int, int>;
  std::map<TPoint, int> vertexIndex;
  std::vector<TPoint> vertices;
  // Numbers points in order of first use; equal coordinates share one vertex.
  auto vertex = [&](TPoint p) {
    auto [it, added] = vertexIndex.try_emplace(p, static_cast<int>(vertices.size()));
    if (added) vertices.push_back(p);
    return it->second;
  };
  struct TLine {
    int V1, V2, Front, Back = 0xFFFF;
    TLineExtra Extra;
  };
  std::vector<TLine> lines;
  std::map<std::pair<TPoint, TPoint>, size_t> lineOf;
  std::set<std::pair<TPoint, TPoint>> edges;
  for (const TSectorFixture& sector : map.Sectors)
    for (size_t i = 0; i < sector.Points.size(); ++i)
      edges.insert({sector.Points[i], sector.Points[(i + 1) % sector.Points.size()]});
  TBytes sides;
  int sideCount = 0;
  for (size_t s = 0; s < map.Sectors.size(); ++s) {
    const TSectorFixture& sector = map.Sectors[s];
    for (size_t i = 0; i < sector.Points.size(); ++i) {
      const TPoint a = sector.Points[i], b = sector.Points[(i + 1) % sector.Points.size()];
      const auto edge = sector.EdgeSides.find(i);
      TSideFixture side = edge == sector.EdgeSides.end() ? sector.Sides : edge->second;
      // Only the sector's general side loses its middle texture here; one from EdgeSides is kept
      // as given.
      if (edge == sector.EdgeSides.end() && edges.count({b, a})) side.Middle = "-";
      Put16(sides, side.XOffset), Put16(sides, side.YOffset);
      PutName(sides, side.Upper), PutName(sides, side.Lower), PutName(sides, side.Middle);
      Put16(sides, static_cast<int64_t>(s));
      // The neighbour runs along a shared edge the other way, so its line is found under the
      // reversed key. The sidedef just written becomes that line's back.
      const auto twin = lineOf.find({b, a});
      if (twin != lineOf.end()) {
        lines[twin->second].Back = sideCount++;
        continue;
      }
      TLine l{vertex(a), vertex(b), sideCount++, 0xFFFF, {}};
      // Looked up only in the direction of the sector that came first; a key with the points of a
      // shared edge swapped has no effect.
      const auto extra = map.Extras.find({a, b});
      if (extra != map.Extras.end()) l.Extra = extra->second;
      lineOf[{a, b}] = lines.size();
      lines.push_back(l);
    }
  }
  TBytes things, linedefs, vertexes, sectors;
  for (const TThingFixture& t : map.Things) Put16(things, t.X), Put16(things, t.Y), Put16(things, t.Angle), Put16(things, t.Type), Put16(things, t.Flags);
  for (const TLine& l : lines) {
    // Adds 1 to the flags of a one-sided line and 4 to those of a two-sided one.
    Put16(linedefs, l.V1), Put16(linedefs, l.V2), Put16(linedefs, l.Extra.Flags | (l.Back == 0xFFFF ? 1 : 4));
    Put16(linedefs, l.Extra.Special), Put16(linedefs, l.Extra.Tag), Put16(linedefs, l.Front), Put16(linedefs, l.Back);
  }
  for (const TPoint& p : vertices) Put16(vertexes, p.first), Put16(vertexes, p.second);
  for (const TSectorFixture& s : map.Sectors) {
    Put16(sectors, s.Floor), Put16(sectors, s.Ceiling);
    PutName(sectors, s.FloorFlat), PutName(sectors, s.CeilingFlat);
    Put16(sectors, s.Light), Put16(sectors, 0), Put16(sectors, s.Tag);
  }
  wad.Add(name);
  wad.Add("THINGS", things);
  wad.Add("LINEDEFS", linedefs);
  wad.Add("SIDEDEFS", sides);
  wad.Add("VERTEXES", vertexes);
  // One zeroed 12-byte record per line, so the lump's size still gives a seg count.
  wad.Add("SEGS", TBytes(12 * lines.size(), 0));
  wad.Add("SSECTORS");
  wad.Add("NODES");
  wad.Add("SECTORS", sectors);
  wad.Add("REJECT");
  wad.Add("BLOCKMAP");
}

}  // namespace wad_test
