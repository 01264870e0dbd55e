#pragma once
// Maps whose trees are as deep as maps go: nested rings, one convex room of many corners and a
// comb. Each is a valid map; their size is in the caller's hands.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

namespace deep_maps {

using TOutline = std::vector<std::pair<int, int>>;

inline std::string VertexLines(const TOutline& points) {
  std::string t;
  for (const auto& [x, y] : points) t += "  " + std::to_string(x) + " " + std::to_string(y) + "\n";
  t += "  " + std::to_string(points[0].first) + " " + std::to_string(points[0].second) + "\n";
  return t;
}

// The square of half side h around the origin, clockwise from its south-west corner.
inline TOutline Square(int h) { return {{-h, -h}, {-h, h}, {h, h}, {h, -h}}; }

// Ring k (k = 0 the outermost) of `rings` squares 3 units apart; the innermost is a solid
// square. Floors alternate so that every ring's walls show.
inline std::vector<std::pair<TOutline, TOutline>> Rings(int rings) {
  std::vector<std::pair<TOutline, TOutline>> out;
  for (int k = 0; k < rings; ++k) {
    const int outer = 3 * (rings - k) + 3;
    out.push_back({Square(outer), k + 1 < rings ? Square(outer - 3) : TOutline{}});
  }
  return out;
}

inline std::string NestedRingsMap(int rings) {
  std::string t = "start " + std::to_string(-3 * rings - 2) + " 0 eye 40 heading 0\n";
  const auto all = Rings(rings);
  for (size_t k = 0; k < all.size(); ++k) {
    t += "sector r" + std::to_string(k) + "\n  floor " + std::to_string(k % 2) + " 1\n  ceiling 200 2\n  wall 3\n";
    t += VertexLines(all[k].first);
    if (!all[k].second.empty()) t += "  hole\n" + VertexLines(all[k].second);
    t += "end\n";
  }
  return t;
}

// A convex polygon of `corners` corners (a multiple of 4), clockwise: its edges are the
// shortest primitive integer vectors in four turned copies, in order of their angle, so that no
// two are parallel and the polygon closes.
inline TOutline ConvexPolygon(int corners) {
  std::vector<std::pair<int, int>> quarter;  // directions with x > 0, y >= 0
  for (int r = 1; static_cast<int>(quarter.size()) < corners / 4; ++r) {
    std::vector<std::pair<int, int>> ring;
    for (int x = 1; x <= r; ++x)
      for (int y = 0; y <= r; ++y)
        if (std::max(x, y) == r && std::gcd(x, y) == 1) ring.push_back({x, y});
    for (const auto& v : ring)
      if (static_cast<int>(quarter.size()) < corners / 4) quarter.push_back(v);
  }
  std::vector<std::pair<int, int>> edges;
  for (int turn = 0; turn < 4; ++turn)
    for (auto [x, y] : quarter) {
      for (int t = 0; t < turn; ++t) {
        const int turned = x;
        x = y, y = -turned;
      }
      edges.push_back({x, y});
    }
  // Clockwise: angles falling.
  std::sort(edges.begin(), edges.end(), [](const auto& a, const auto& b) {
    return std::atan2(a.second, a.first) > std::atan2(b.second, b.first);
  });
  TOutline points;
  long x = 0, y = 0, minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (const auto& [dx, dy] : edges) {
    points.push_back({static_cast<int>(x), static_cast<int>(y)});
    x += dx, y += dy;
    minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  for (auto& [px, py] : points) px -= static_cast<int>((minX + maxX) / 2), py -= static_cast<int>((minY + maxY) / 2);
  return points;
}

inline std::string ConvexRoomMap(int corners) {
  return "start 0 0 eye 40 heading 0\nsector room\n  floor 0 1\n  ceiling 128 2\n  wall 3\n" +
         VertexLines(ConvexPolygon(corners)) + "end\n";
}

// A room of `teeth` teeth one unit wide and 30000 high, two units apart, standing on a strip:
// 4 * teeth + 2 edges.
inline TOutline CombOutline(int teeth) {
  TOutline p{{0, -10}};
  for (int i = 0; i < teeth; ++i) {
    if (i > 0) p.push_back({3 * i, 0});
    p.push_back({3 * i, 30000}), p.push_back({3 * i + 1, 30000}), p.push_back({3 * i + 1, 0});
  }
  p.push_back({3 * teeth, 0}), p.push_back({3 * teeth, -10});
  return p;
}

inline std::string CombRoomMap(int teeth) {
  return "start 2 -5 eye 40 heading 0\nsector comb\n  floor 0 1\n  ceiling 128 2\n  wall 3\n" +
         VertexLines(CombOutline(teeth)) + "end\n";
}

}  // namespace deep_maps
