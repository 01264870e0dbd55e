#pragma once
// Maps for import tests written lump by lump, for geometry the sector polygons of AddMap
// cannot draw: lines across a room, open outlines, sectors inside sectors.
#include "test_wad.h"
#include "wad_file.h"

namespace wad_test {

// A map written lump by lump: every line two-sided or one-sided as given, a side per sector.
struct TRawMap {
  std::vector<std::pair<int, int>> Vertices;
  struct TLine {
    int V1, V2, Front, Back;  // sectors of the two sides, -1 for none
  };
  std::vector<TLine> Lines;
  std::vector<std::pair<int, int>> Sectors{{0, 128}};  // floor, ceiling

  int Vertex(int x, int y) {
    Vertices.push_back({x, y});
    return static_cast<int>(Vertices.size()) - 1;
  }
  // A square room of sector `sector`, clockwise, its lines one-sided.
  void Room(int x0, int y0, int size, int sector) {
    const int a = Vertex(x0, y0), b = Vertex(x0, y0 + size), c = Vertex(x0 + size, y0 + size), d = Vertex(x0 + size, y0);
    for (const auto& [p, q] : {std::pair{a, b}, {b, c}, {c, d}, {d, a}}) Lines.push_back({p, q, sector, -1});
  }
  // Square `sector` of half side h around the origin, clockwise, facing that sector inside and
  // sector `outside` (-1: none) outside.
  void Square(int h, int sector, int outside) {
    const int a = Vertex(-h, -h), b = Vertex(-h, h), c = Vertex(h, h), d = Vertex(h, -h);
    for (const auto& [p, q] : {std::pair{a, b}, {b, c}, {c, d}, {d, a}}) Lines.push_back({p, q, sector, outside});
  }
  // A line inside `sector` with that sector on both sides.
  void Inner(int x1, int y1, int x2, int y2, int sector = 0) {
    const int a = Vertex(x1, y1), b = Vertex(x2, y2);
    Lines.push_back({a, b, sector, sector});
  }

  TWadFile Wad() const {
    TBytes things, lines, sides, vertices, sectors;
    for (int v : {16, 16, 90, 1, 7}) Put16(things, v);
    int side = 0;
    for (const TLine& l : Lines) {
      for (int v : {l.V1, l.V2, 0, 0, 0}) Put16(lines, v);
      for (int s : {l.Front, l.Back}) {
        if (s < 0) {
          Put16(lines, 0xFFFF);
          continue;
        }
        Put16(lines, side++);
        Put16(sides, 0), Put16(sides, 0);
        PutName(sides, "-"), PutName(sides, "-"), PutName(sides, "CWALL");
        Put16(sides, s);
      }
    }
    for (const auto& [x, y] : Vertices) Put16(vertices, x), Put16(vertices, y);
    for (const auto& [floor, ceiling] : Sectors) {
      Put16(sectors, floor), Put16(sectors, ceiling);
      PutName(sectors, "FLOORA"), PutName(sectors, "CEILA");
      for (int v : {160, 0, 0}) Put16(sectors, v);
    }
    TWadWriter w;
    AddTestGraphics(w);
    w.Add("E1M1");
    w.Add("THINGS", things), w.Add("LINEDEFS", lines), w.Add("SIDEDEFS", sides), w.Add("VERTEXES", vertices);
    w.Add("SEGS"), w.Add("SSECTORS"), w.Add("NODES"), w.Add("SECTORS", sectors);
    return TWadFile::FromBytes("t.wad", w.Bytes());
  }
};

}  // namespace wad_test
