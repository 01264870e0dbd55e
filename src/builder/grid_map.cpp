/*
 * Builds the text of a benchmark map in one string: a header and start line, then one sector block
 * per cell of an n by n grid. Heights and texture numbers come only from the cell's indices, so
 * the same n gives the same text.
 */
#include "grid_map.h"

#include <string>

std::string GridMapText(int n) {
  constexpr int kCell = 256, kPillar = 48;
  std::string t = "# " + std::to_string(n) + " x " + std::to_string(n) + " rooms, made by o2vrax-build --generate-grid\n";
  // Centred on the origin, so that the largest grids stay within the coordinate range.
  const int origin = -(n / 2) * kCell;
  t += "start " + std::to_string(origin + kCell / 2) + " " + std::to_string(origin + kCell / 2) + " eye 48 heading 0\n";
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      // Room (1, 2) gets floor 16 * (13 % 4) = 16 and ceiling 16 + 128 + 32 * (7 % 3) = 176.
      // Floors end at 48 and ceilings begin at 128, so every opening is at least 80 high.
      const int floor = 16 * ((i * 7 + j * 3) % 4), ceiling = floor + 128 + 32 * ((i + 3 * j) % 3);
      const int x0 = origin + i * kCell, y0 = origin + j * kCell, x1 = x0 + kCell, y1 = y0 + kCell;
      auto vertex = [&](int x, int y) { t += "  " + std::to_string(x) + " " + std::to_string(y) + "\n"; };
      t += "sector room_" + std::to_string(i) + "_" + std::to_string(j) + "\n";
      t += "  floor " + std::to_string(floor) + " " + std::to_string(i % 10) + "\n";
      t += "  ceiling " + std::to_string(ceiling) + " " + std::to_string(j % 10) + "\n";
      t += "  wall " + std::to_string((i + j) % 10) + "\n";
      // Clockwise with Y up, while the pillar below runs counter-clockwise: both keep the room on
      // their right. The first vertex is repeated to close the loop.
      vertex(x0, y0), vertex(x0, y1), vertex(x1, y1), vertex(x1, y0), vertex(x0, y0);
      if ((i + j) % 2 == 1) {
        const int cx = x0 + kCell / 2, cy = y0 + kCell / 2;
        t += "  hole\n";
        vertex(cx, cy - kPillar), vertex(cx + kPillar, cy), vertex(cx, cy + kPillar), vertex(cx - kPillar, cy);
        vertex(cx, cy - kPillar);
      }
      t += "end\n";
    }
  }
  return t;
}
