#include "map_walls.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "asset_format.h"
#include "extended.h"

bool IsSkyCeiling(const TWadSector& s) { return s.CeilingFlat == kSkyFlat; }

namespace {

// Doors opened from the line in front of them: the sector behind that line moves.
bool IsManualDoor(uint16_t special) {
  return (special >= 26 && special <= 28) || (special >= 31 && special <= 34) || special == 1 || special == 117 ||
         special == 118;
}

// Doors opened from anywhere by a line: the sectors with the line's tag move.
bool IsRemoteDoor(uint16_t special) {
  static const std::set<uint16_t> kSpecials = {2,  3,  4,  16, 29, 42, 46, 50, 61, 63, 75, 76, 86, 90, 103,
                                               105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116,
                                               133, 134, 135, 136, 137};
  return kSpecials.count(special) != 0;
}

bool OneSided(const TWadLine& l) { return l.Side[0] == kNoSide || l.Side[1] == kNoSide; }

int SectorOfSide(const TWadMap& map, uint16_t side) {
  return side == kNoSide ? -1 : map.Sides[side].Sector;
}

bool NamesTexture(const std::string& name) { return !name.empty() && name != "-"; }

// The side of a line that faces one sector, with the other sector behind it.
struct TFacing {
  TPoint A, B;              // the record's ends, with the facing sector on the right
  const TWadSide* Side;
  int Sector, Behind;       // Behind -1: a one-sided line
};

class TWallMaker {
 public:
  TWallMaker(const TWadMap& map, const std::function<int(const std::string&)>& textureHeight)
      : map_(map), height_(textureHeight) {}

  std::vector<TMapWall> Run() {
    for (size_t i = 0; i < map_.Lines.size(); ++i) Line(static_cast<int>(i));
    return std::move(walls_);
  }

 private:
  void Line(int index) {
    const TWadLine& l = map_.Lines[static_cast<size_t>(index)];
    TPoint a{map_.Vertices[l.V1].X, map_.Vertices[l.V1].Y}, b{map_.Vertices[l.V2].X, map_.Vertices[l.V2].Y};
    uint16_t front = l.Side[0], back = l.Side[1];
    if (front == kNoSide) std::swap(a, b), std::swap(front, back);  // a line drawn with its only side on the left
    if (a == b) return;
    const int fs = SectorOfSide(map_, front), bs = SectorOfSide(map_, back);
    const TFacing ahead{a, b, &map_.Sides[front], fs, bs};
    if (bs < 0) return Add(index, l, ahead, false);
    const TFacing behind{b, a, &map_.Sides[back], bs, fs};
    const TWadSector &f = map_.Sectors[static_cast<size_t>(fs)], &k = map_.Sectors[static_cast<size_t>(bs)];
    if (std::max(f.Floor, k.Floor) >= std::min(f.Ceiling, k.Ceiling)) {
      Add(index, l, ahead, false);
      Add(index, l, behind, false);
      return;
    }
    const bool frontSees = SeesWall(ahead) || NamesTexture(ahead.Side->Middle);
    const bool backSees = SeesWall(behind) || NamesTexture(behind.Side->Middle);
    if (frontSees) Add(index, l, ahead, true);
    if (backSees) Add(index, l, behind, true);
    if (!frontSees && !backSees && !Alike(f, k)) Add(index, l, ahead, true);
  }

  // Sectors that differ in light alone still need a record between them: the floor and the
  // ceiling on each side are drawn with the light of the record they are drawn with.
  static bool Alike(const TWadSector& a, const TWadSector& b) {
    return a.Floor == b.Floor && a.Ceiling == b.Ceiling && a.FloorFlat == b.FloorFlat &&
           a.CeilingFlat == b.CeilingFlat && a.Light == b.Light;
  }

  // The ceiling of the sector behind as seen from the facing one: between two skies it is no
  // lower than the facing sector's own, so that no upper wall shows.
  int32_t BehindCeiling(const TFacing& f) const {
    const TWadSector &s = map_.Sectors[static_cast<size_t>(f.Sector)], &t = map_.Sectors[static_cast<size_t>(f.Behind)];
    return IsSkyCeiling(s) && IsSkyCeiling(t) ? std::max(s.Ceiling, t.Ceiling) : t.Ceiling;
  }

  bool SeesWall(const TFacing& f) const {
    const TWadSector &s = map_.Sectors[static_cast<size_t>(f.Sector)], &t = map_.Sectors[static_cast<size_t>(f.Behind)];
    return t.Floor > s.Floor || BehindCeiling(f) < s.Ceiling;
  }

  int Height(const std::string& texture) const {
    const int h = height_(texture);
    return h > 0 ? h : 128;
  }

  void Add(int index, const TWadLine& l, const TFacing& f, bool opening) {
    const TWadSector& s = map_.Sectors[static_cast<size_t>(f.Sector)];
    if (IsClosed(s)) return;
    TMapWall w;
    TSeg& r = w.Record.Seg;
    r.X1 = static_cast<int32_t>(f.A.X), r.Y1 = static_cast<int32_t>(f.A.Y);
    r.X2 = static_cast<int32_t>(f.B.X), r.Y2 = static_cast<int32_t>(f.B.Y);
    r.FrontFloor = s.Floor, r.FrontCeiling = s.Ceiling;
    r.BackFloor = r.BackCeiling = s.Floor;
    r.TexX = f.Side->XOffset;
    w.Record.Line = index;
    w.Front = w.Back = f.Sector;
    const double length = Hypot(static_cast<double>(f.B.X - f.A.X), static_cast<double>(f.B.Y - f.A.Y));
    const int32_t yoff = f.Side->YOffset;
    if (f.Behind < 0) {
      Middle(w, l, *f.Side, s, yoff);
      w.Area = length * (s.Ceiling - s.Floor);
      walls_.push_back(w);
      return;
    }
    const TWadSector& t = map_.Sectors[static_cast<size_t>(f.Behind)];
    const int32_t behindCeiling = BehindCeiling(f);
    if (opening) {
      r.BackFloor = t.Floor, r.BackCeiling = behindCeiling;
      w.Back = f.Behind;
      w.Opening = true;
    }
    // The parts of the wall the facing side sees, clipped to its own floor and ceiling.
    const int32_t lower = std::clamp(t.Floor, s.Floor, s.Ceiling) - s.Floor;
    const int32_t upper = s.Ceiling - std::clamp(behindCeiling, s.Floor, s.Ceiling);
    const bool upperFirst = upper >= lower;
    const std::string& first = upperFirst ? f.Side->Upper : f.Side->Lower;
    const std::string& second = upperFirst ? f.Side->Lower : f.Side->Upper;
    const bool useUpper = NamesTexture(first) ? upperFirst : NamesTexture(second) ? !upperFirst : false;
    if (NamesTexture(first) || NamesTexture(second)) {
      w.Texture = useUpper ? f.Side->Upper : f.Side->Lower;
      const bool unpegged = (l.Flags & (useUpper ? kUpperUnpegged : kLowerUnpegged)) != 0;
      // Row 0 of the texture lies at height -TexY, and rows count downwards.
      const int32_t top = unpegged ? s.Ceiling : useUpper ? behindCeiling + Height(w.Texture) : t.Floor;
      r.TexY = -top - yoff;
    } else {
      Middle(w, l, *f.Side, s, yoff);
    }
    w.Area = length * (opening ? lower + upper : s.Ceiling - s.Floor);
    if (opening && NamesTexture(f.Side->Middle)) MiddleInOpening(w, l, *f.Side, s, t, length);
    walls_.push_back(w);
  }

  // The see-through middle texture of an opening's side: its top edge, and how much of it
  // shows between the higher floor and the lower ceiling (it is at most 128 high in its slot).
  void MiddleInOpening(TMapWall& w, const TWadLine& l, const TWadSide& side, const TWadSector& s, const TWadSector& t,
                       double length) const {
    const int32_t floor = std::max(s.Floor, t.Floor), ceiling = std::min(s.Ceiling, t.Ceiling);
    const int32_t height = Height(side.Middle);
    const int32_t top = ((l.Flags & kLowerUnpegged) ? floor + height : ceiling) + side.YOffset;
    w.MidTexture = side.Middle;
    w.Record.Seg.MidTop = top;
    const int32_t shown = std::min(top, ceiling) - std::max(floor, top - std::min(height, kWallSize));
    w.MidArea = length * std::max(shown, 0);
  }

  void Middle(TMapWall& w, const TWadLine& l, const TWadSide& side, const TWadSector& s, int32_t yoff) const {
    if (NamesTexture(side.Middle)) w.Texture = side.Middle;
    const int32_t top = (l.Flags & kLowerUnpegged) ? s.Floor + Height(side.Middle) : s.Ceiling;
    w.Record.Seg.TexY = -top - yoff;
  }

  const TWadMap& map_;
  const std::function<int(const std::string&)>& height_;
  std::vector<TMapWall> walls_;
};

}  // namespace

std::vector<int> DoorSectors(const TWadMap& map) {
  std::set<int> doors;
  for (const TWadLine& l : map.Lines) {
    if (IsManualDoor(l.Special) && l.Side[1] != kNoSide) doors.insert(SectorOfSide(map, l.Side[1]));
    if (IsRemoteDoor(l.Special) && l.Tag != 0)
      for (size_t s = 0; s < map.Sectors.size(); ++s)
        if (map.Sectors[s].Tag == l.Tag) doors.insert(static_cast<int>(s));
  }
  return {doors.begin(), doors.end()};
}

std::vector<int> OpenDoors(TWadMap& map) {
  const std::vector<int> doors = DoorSectors(map);
  std::vector<int32_t> lowest(map.Sectors.size(), std::numeric_limits<int32_t>::max());
  for (const TWadLine& l : map.Lines) {
    if (OneSided(l)) continue;
    const int a = SectorOfSide(map, l.Side[0]), b = SectorOfSide(map, l.Side[1]);
    if (a == b) continue;
    lowest[static_cast<size_t>(a)] = std::min(lowest[static_cast<size_t>(a)], map.Sectors[static_cast<size_t>(b)].Ceiling);
    lowest[static_cast<size_t>(b)] = std::min(lowest[static_cast<size_t>(b)], map.Sectors[static_cast<size_t>(a)].Ceiling);
  }
  // Every door's new height comes from its neighbours' heights before any door moved.
  std::vector<int> raised;
  std::vector<int32_t> top(doors.size());
  for (size_t i = 0; i < doors.size(); ++i) {
    const int32_t around = lowest[static_cast<size_t>(doors[i])];
    top[i] = around == std::numeric_limits<int32_t>::max() ? map.Sectors[static_cast<size_t>(doors[i])].Ceiling : around - 4;
  }
  for (size_t i = 0; i < doors.size(); ++i) {
    TWadSector& s = map.Sectors[static_cast<size_t>(doors[i])];
    if (top[i] > s.Ceiling) s.Ceiling = top[i], raised.push_back(doors[i]);
  }
  return raised;
}

std::vector<double> SectorAreas(const TWadMap& map) {
  // Each side adds the signed area swept by its line seen with its sector on the right; lines
  // with the same sector on both sides cancel out.
  std::vector<double> twice(map.Sectors.size(), 0.0);
  for (const TWadLine& l : map.Lines) {
    const TWadVertex &a = map.Vertices[l.V1], &b = map.Vertices[l.V2];
    const double cross = static_cast<double>(a.X) * b.Y - static_cast<double>(b.X) * a.Y;
    if (l.Side[0] != kNoSide) twice[map.Sides[l.Side[0]].Sector] -= cross;
    if (l.Side[1] != kNoSide) twice[map.Sides[l.Side[1]].Sector] += cross;
  }
  for (double& t : twice) t = std::abs(t) / 2;
  return twice;
}

int SectorAt(const TWadMap& map, double x, double y) {
  double nearest = std::numeric_limits<double>::infinity();
  int sector = -1;
  for (const TWadLine& l : map.Lines) {
    const TWadVertex &a = map.Vertices[l.V1], &b = map.Vertices[l.V2];
    if ((a.Y > y) == (b.Y > y)) continue;
    const double at = a.X + (y - a.Y) * (b.X - a.X) / static_cast<double>(b.Y - a.Y);
    if (at < x || at >= nearest) continue;
    nearest = at;
    // Right of a -> b is the front.
    const double side = (static_cast<double>(a.Y) - b.Y) * (a.X - x) - (static_cast<double>(a.X) - b.X) * (a.Y - y);
    sector = SectorOfSide(map, side > 0 ? l.Side[0] : l.Side[1]);
  }
  return sector;
}

int32_t HeadingOfAngle(int32_t degrees) {
  const double steps = std::nearbyint((90.0 - degrees) * 128.0 / 360.0);
  const auto h = static_cast<int32_t>(steps) % 128;
  return h < 0 ? h + 128 : h;
}

TMapStart FindStart(const TWadFile& wad, const TWadMap& map) {
  const auto start = std::find_if(map.Things.begin(), map.Things.end(), [](const TWadThing& t) { return t.Type == 1; });
  if (start == map.Things.end())
    wad.Fail(map.ThingsLump, "there is no player 1 start (a thing of type 1)", map.Name);
  TMapStart s;
  s.X = start->X, s.Y = start->Y;
  s.Heading = HeadingOfAngle(start->Angle);
  s.Sector = SectorAt(map, s.X, s.Y);
  if (s.Sector < 0)
    wad.Fail(map.ThingsLump,
             "player 1's start (thing " + std::to_string(start - map.Things.begin()) + " at " + std::to_string(s.X) + ", " +
                 std::to_string(s.Y) + ") lies outside every sector",
             map.Name);
  s.EyeZ = map.Sectors[static_cast<size_t>(s.Sector)].Floor + 41;
  return s;
}

std::vector<TMapWall> MakeMapWalls(const TWadMap& map, const std::function<int(const std::string&)>& textureHeight) {
  return TWallMaker(map, textureHeight).Run();
}
