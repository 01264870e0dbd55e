#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry.h"
#include "seg.h"

// A map as its author wrote it: named sectors, each a simple polygon with optional holes,
// texture names bound to slots, and the viewer's start. Every item keeps the line it came from.

inline constexpr int32_t kMapCoordLimit = 32767;

// How the wall of one edge is textured, as seen from inside its sector.
struct TEdgeStyle {
  int32_t WallTex = 0;
  int32_t TexX = 0;
  int32_t TexY = 0;
  int32_t MidTex = kNoMidTex;  // the middle texture of an opening, seen from inside the sector
  std::optional<int32_t> MidTop;  // the height of its top edge; unset: the lower ceiling
};

// One closed boundary. Edge i runs from Points[i] to Points[i + 1] (the last one back to the
// first) and has Styles[i] and the map line Lines[i] of the vertex it starts at.
struct TLoop {
  std::vector<TPoint> Points;
  std::vector<TEdgeStyle> Styles;
  std::vector<int> Lines;
  int Line = 0;  // where the loop begins: its sector line or its "hole" line
  bool Hole = false;
};

struct TSector {
  std::string Name;
  int Line = 0;
  int32_t Floor = 0, Ceiling = 0;
  int32_t FloorTex = 0, CeilTex = 0;
  int32_t Light = 255;  // 0 darkest .. 255 brightest, on the scale of a WAD sector's light
  bool SkyCeiling = false, SkyFloor = false;  // "sky ceiling", "sky floor"
  std::vector<TLoop> Loops;  // Loops[0] is the outline, the rest are holes
};

struct TStart {
  int32_t X = 0, Y = 0, EyeZ = 0, Heading = 0;
  int Line = 0;
};

struct TMap {
  std::string File;
  std::vector<TSector> Sectors;
  TStart Start;
};

// One thing wrong with a map, at a line of the map file.
struct TMapProblem {
  int Line = 0;
  std::string Text;
};

// A map that cannot be built. what() lists every problem as "FILE:LINE: error: TEXT".
class EMapError : public std::runtime_error {
 public:
  EMapError(const std::string& file, std::vector<TMapProblem> problems);
  const std::vector<TMapProblem>& Problems() const { return problems_; }

 private:
  std::vector<TMapProblem> problems_;
};

// Reads the map text; raises EMapError at the first syntax error.
TMap ParseMap(const std::string& text, const std::string& file);

// Checks the geometry and turns every outline clockwise and every hole counter-clockwise,
// so that each edge has its own sector on its right. Raises EMapError listing the problems.
void CheckMap(TMap& map);

// "(X, Y)", for messages.
inline std::string PointText(TPoint p) {
  std::string text = "(";
  text += std::to_string(p.X);
  text += ", ";
  text += std::to_string(p.Y);
  text += ")";
  return text;
}

// The sector whose inside holds p strictly (in doubled coordinates), or -1.
int SectorAtDoubled(const TMap& map, TPoint p2);
