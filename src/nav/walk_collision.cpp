#include "walk_collision.h"

#include <algorithm>
#include <cmath>

#include "extended.h"
#include "space_at.h"

namespace {

struct TWall {
  double X1, Y1, X2, Y2;
  explicit TWall(const TSeg& s) : X1(s.X1), Y1(s.Y1), X2(s.X2), Y2(s.Y2) {}
  bool Empty() const { return X1 == X2 && Y1 == Y2; }
  // Positive on the front side, the record's right going from its first point to its second.
  double Side(TPoint2 p) const { return (Y1 - Y2) * (X1 - p.X) - (X1 - X2) * (Y1 - p.Y); }
  double Distance(TPoint2 p) const {
    const double dx = X2 - X1, dy = Y2 - Y1;
    const double t = std::clamp(((p.X - X1) * dx + (p.Y - Y1) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return Hypot(p.X - (X1 + t * dx), p.Y - (Y1 + t * dy));
  }
  // Whether the stride a -> b meets the wall, ends included.
  bool Meets(TPoint2 a, TPoint2 b) const {
    const double sa = Side(a), sb = Side(b);
    if ((sa > 0 && sb > 0) || (sa < 0 && sb < 0)) return false;
    const double ex = b.X - a.X, ey = b.Y - a.Y;
    auto along = [&](double px, double py) { return ex * (py - a.Y) - ey * (px - a.X); };
    const double s1 = along(X1, Y1), s2 = along(X2, Y2);
    return !((s1 > 0 && s2 > 0) || (s1 < 0 && s2 < 0));
  }
};

constexpr double kCloser = 1e-6;
constexpr double kLongestMove = 1e7;  // a stride along a wall keeps its distance up to rounding

int32_t NearestWhole(double v) { return static_cast<int32_t>(std::clamp(std::nearbyint(v), -2147483648.0, 2147483647.0)); }

// The floor a stride starts from: the footprint's, or beside a record with no footprint
// known, the floor on the side the body comes from.
int64_t BodyFloor(const std::optional<TFootprint>& footprint, const TSeg& s, bool fromFront) {
  if (footprint) return footprint->Floor;
  return fromFront ? s.FrontFloor : s.BackFloor;
}

// The record that stops the stride a -> b, or nullptr.
const TSeg* Stopper(const std::vector<TSeg>& segs, TPoint2 a, TPoint2 b, int32_t eye, const TWalkRules& rules) {
  const std::optional<TFootprint> standing = FootprintAt(segs, a, rules);
  for (const TSeg& s : segs) {
    const TWall w(s);
    if (w.Empty()) continue;
    const double sa = w.Side(a), sb = w.Side(b);
    const bool leavesItsSide = sa != 0 && (sa > 0) != (sb > 0);
    const double db = w.Distance(b);
    const bool reaches = (leavesItsSide && w.Meets(a, b)) || (db < rules.Radius && db < w.Distance(a) - kCloser);
    if (!reaches) continue;
    // On the line itself, the body comes from the side it is not going to.
    const bool fromFront = sa > 0 || (sa == 0 && sb < 0);
    if (StopsWalker(s, BodyFloor(standing, s, fromFront), eye, rules)) return &s;
  }
  return nullptr;
}

void Cover(TFootprint& f, int32_t floor, int32_t ceiling) {
  f.Floor = std::max(f.Floor, floor);
  f.Ceiling = std::min(f.Ceiling, ceiling);
}

}  // namespace

std::optional<TFootprint> FootprintAt(const std::vector<TSeg>& segs, TPoint2 at, const TWalkRules& rules) {
  std::optional<TFootprint> f;
  const auto cover = [&f](int32_t floor, int32_t ceiling) {
    if (f)
      Cover(*f, floor, ceiling);
    else
      f = TFootprint{floor, ceiling};
  };
  if (const auto space = SpaceAt(segs, NearestWhole(at.X), NearestWhole(at.Y))) cover(space->Floor, space->Ceiling);
  for (const TSeg& s : segs) {
    const TWall w(s);
    if (w.Empty() || !(w.Distance(at) < rules.Radius)) continue;
    cover(s.FrontFloor, s.FrontCeiling);
    if (!IsSolid(s)) cover(s.BackFloor, s.BackCeiling);
  }
  return f;
}

bool StopsWalker(const TSeg& s, int64_t bodyFloor, int32_t eyeAboveFloor, const TWalkRules& rules) {
  if (IsSolid(s)) return true;
  const int64_t gapBottom = std::max(s.FrontFloor, s.BackFloor);
  const int64_t gapTop = std::min(s.FrontCeiling, s.BackCeiling);
  if (gapBottom - bodyFloor > rules.MaxStepUp) return true;
  return gapTop - gapBottom < int64_t{eyeAboveFloor} + rules.Headroom;
}

TPoint2 SlideMove(const std::vector<TSeg>& segs, TPoint2 from, TPoint2 to, int32_t eyeAboveFloor,
                  const TWalkRules& rules) {
  const double dx = to.X - from.X, dy = to.Y - from.Y;
  const double length = Hypot(dx, dy);
  if (!(length > 0)) return from;
  const double strideLimit = std::max(rules.Radius / 2, 1.0);
  // A move longer than any level (a corrupt position, say) is not walked stride by stride.
  if (!(length < kLongestMove)) return from;
  const int64_t strides = static_cast<int64_t>(std::ceil(length / strideLimit));
  const TPoint2 stride{dx / static_cast<double>(strides), dy / static_cast<double>(strides)};
  TPoint2 at = from;
  for (int64_t i = 0; i < strides; ++i) {
    const TPoint2 next{at.X + stride.X, at.Y + stride.Y};
    const TSeg* wall = Stopper(segs, at, next, eyeAboveFloor, rules);
    if (wall == nullptr) {
      at = next;
      continue;
    }
    // Slide: keep the part of the stride that runs along the wall.
    const TWall w(*wall);
    const double wx = w.X2 - w.X1, wy = w.Y2 - w.Y1;
    const double k = (stride.X * wx + stride.Y * wy) / (wx * wx + wy * wy);
    const TPoint2 slid{at.X + k * wx, at.Y + k * wy};
    // Straight into the wall nothing is left to slide, and every further stride would stop.
    if (std::fabs(k) * Hypot(wx, wy) < kCloser) break;
    if (Stopper(segs, at, slid, eyeAboveFloor, rules) != nullptr) break;
    at = slid;
  }
  return at;
}
