// Compares the renderer with the plain reference renderer on many random levels and views,
// degenerate ones included: zero-length segments, viewers on a segment's line, ends at depth
// 0, eyes above ceilings and below floors, large horizon shifts.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "reference_renderer.h"
#include "renderer.h"

namespace {

// The slots an extended random level uses: the ten of every older level and two higher ones.
constexpr int32_t kSlots[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 57, 99};

class RandomWorld {
 public:
  explicit RandomWorld(uint32_t seed) : rng_(seed) {
    for (int i = 0; i < 10; ++i) RandomTextures(i);
    world.Assets.LightTable.reset(new uint8_t[kLightTableBytes]);
    for (int b = 0; b < kLightTableBytes; ++b) world.Assets.LightTable[b] = static_cast<uint8_t>(rng_());
    for (auto& g : world.Assets.GunImage) g = rng_() % 3 == 0 ? 255 : static_cast<uint8_t>(rng_());
  }
  void RandomTextures(int i) {
    world.Assets.WallTextures[i].reset(new uint8_t[kWallTextureBytes]);
    world.Assets.FlatTextures[i].reset(new uint8_t[kFlatTextureBytes]);
    for (int b = 0; b < kWallTextureBytes; ++b) world.Assets.WallTextures[i][b] = static_cast<uint8_t>(rng_());
    for (int b = 0; b < kFlatTextureBytes; ++b) world.Assets.FlatTextures[i][b] = static_cast<uint8_t>(rng_());
  }
  // From the next MakeLevel on, records use slots above 9 too and have light and sky marks.
  void Extend() {
    extended_ = true;
    for (int i : {57, 99}) RandomTextures(i);
    world.Assets.Sky.reset(new uint8_t[kSkyBytes]);
    for (int b = 0; b < kSkyBytes; ++b) world.Assets.Sky[b] = static_cast<uint8_t>(rng_());
  }

  int32_t Pick(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng_); }
  int32_t Slot() { return extended_ ? kSlots[Pick(0, std::size(kSlots) - 1)] : Pick(0, 9); }
  // Levels round the edges of the range as often as in between; a sky ceiling on one side in
  // four, a sky floor on one in eight.
  int32_t Light() {
    const int32_t edges[] = {0, 1, 128, 254, 255};
    const int32_t level = Pick(0, 1) ? edges[Pick(0, 4)] : Pick(0, 255);
    return level | (Pick(0, 3) == 0 ? kSkyCeiling : 0) | (Pick(0, 7) == 0 ? kSkyFloor : 0);
  }
  // A coordinate within +-span; a span of 0 means anywhere in the 32-bit range.
  int32_t Coord(int32_t span) { return span ? Pick(-span, span) : Pick(INT32_MIN, INT32_MAX); }

  // A random tree of n records; coordinates drawn from a small grid so that viewers land on
  // segment lines and ends coincide.
  void MakeLevel(int n, int32_t span) {
    world.Level.Segs.assign(n, TSeg{});
    for (int i = 0; i < n; ++i) {
      TSeg& s = world.Level.Segs[i];
      s.X1 = Coord(span);
      s.Y1 = Coord(span);
      if (Pick(0, 9) == 0) {
        s.X2 = s.X1, s.Y2 = s.Y1;  // zero length
      } else {
        s.X2 = Coord(span);
        s.Y2 = Coord(span);
      }
      s.FrontFloor = Pick(-64, 64);
      s.FrontCeiling = s.FrontFloor + Pick(-16, 256);
      const bool solid = Pick(0, 2) == 0;
      s.BackFloor = Pick(-64, 64);
      s.BackCeiling = solid ? s.BackFloor : s.BackFloor + Pick(-16, 256);
      for (TSegMember slot : kTextureSlotFields) s.*slot = Slot();
      // Light on about two records in three, at any level, full light included.
      if (extended_ && Pick(0, 2) != 0) s.FrontLight = Light(), s.BackLight = Light();
      s.TexX = Pick(-300, 300);
      s.TexY = Pick(-300, 300);
      // The loader's rounded length of the wrapped differences, kept to lengths it accepts.
      const long double dx = static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(s.X2) - static_cast<uint32_t>(s.X1)));
      const long double dy = static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(s.Y2) - static_cast<uint32_t>(s.Y1)));
      const long double length = std::nearbyint(std::sqrt(dx * dx + dy * dy));
      s.Length = length <= INT32_MAX ? static_cast<int32_t>(length) : INT32_MAX;
    }
    // Each record i > 0 hangs below a random earlier record that still has a free side.
    for (int i = 1; i < n; ++i) {
      for (;;) {
        TSeg& p = world.Level.Segs[Pick(0, i - 1)];
        int32_t& side = Pick(0, 1) ? p.FrontChild : p.BackChild;
        if (side == 0) {
          side = i;
          break;
        }
      }
    }
  }

  // A small picture, about one pixel in four see-through.
  TSpritePicture Picture() {
    TSpritePicture pic;
    pic.Width = Pick(1, 24);
    pic.Height = Pick(1, 40);
    pic.Left = Pick(-10, 30);
    pic.Top = Pick(-10, 50);
    pic.Pixels.resize(static_cast<size_t>(pic.Width) * pic.Height);
    for (uint8_t& p : pic.Pixels) p = Pick(0, 3) == 0 ? kSpriteTransparent : static_cast<uint8_t>(Pick(0, 254));
    return pic;
  }
  // Picture sets of one or eight rotations (one set left empty) and things anywhere in the
  // level's range or on its records' ends, one in four hanging, one in twenty showing a set
  // that is not there.
  void AddThings(int32_t span) {
    world.Sprites.assign(Pick(1, 4), {});
    for (size_t i = 0; i + 1 < world.Sprites.size() || i == 0; ++i)
      for (int k = Pick(0, 1) ? 8 : 1; k > 0; --k) world.Sprites[i].Rotations.push_back(Picture());
    for (int n = Pick(1, 30); n > 0; --n) {
      TThing t;
      if (Pick(0, 4) == 0) {
        const TSeg& s = world.Level.Segs[Pick(0, static_cast<int32_t>(world.Level.Segs.size()) - 1)];
        t.X = s.X1 + Pick(-1, 1), t.Y = s.Y1 + Pick(-1, 1);
      } else {
        t.X = Coord(span), t.Y = Coord(span);
      }
      t.Angle = Pick(0, 359);
      t.Picture = Pick(0, 19) == 0 ? Pick(0, 5) : Pick(0, static_cast<int32_t>(world.Sprites.size()) - 1);
      t.Flags = Pick(0, 3) == 0 ? kThingHangs : 0;
      world.Things.push_back(t);
    }
  }

  // Middle textures on about half of the openings: slot 42, a third of its pixels see-through,
  // or any other slot; hung anywhere from below the floors to above the ceilings.
  void AddMidTextures() {
    world.Assets.WallTextures[42].reset(new uint8_t[kWallTextureBytes]);
    for (int b = 0; b < kWallTextureBytes; ++b)
      world.Assets.WallTextures[42][b] = Pick(0, 2) == 0 ? kSpriteTransparent : static_cast<uint8_t>(Pick(0, 254));
    for (TSeg& s : world.Level.Segs) {
      if (IsSolid(s) || Pick(0, 1)) continue;
      s.MidTex = Pick(0, 1) ? 42 : Slot();
      s.MidTop = Pick(-100, 300);
    }
  }

  // Full light leaves every colour but 0..15 as it is, and the even slots' textures lack
  // those; the slots are marked, so the renderer leaves the table out for those textures in
  // full light, and the reference does not.
  void MarkEvenSlotsSameInFullLight() {
    uint8_t* fullLight = world.Assets.LightTable.get() + (kLightLevels - 1) * 256;
    for (int c = 0; c < 256; ++c) fullLight[c] = static_cast<uint8_t>(c < 16 ? 16 + c : c);
    for (int i = 0; i < kTextureSlots; i += 2) {
      for (auto* slot : {&world.Assets.WallTextures[i], &world.Assets.FlatTextures[i]}) {
        if (!*slot) continue;
        const int size = slot == &world.Assets.WallTextures[i] ? kWallTextureBytes : kFlatTextureBytes;
        for (int b = 0; b < size; ++b) (*slot)[b] = static_cast<uint8_t>(16 + (*slot)[b] % 240);
      }
    }
    MarkFullLightTextures(world.Assets);
    EXPECT_TRUE(world.Assets.WallSameInFullLight[0] && world.Assets.FlatSameInFullLight[0]);
    EXPECT_FALSE(world.Assets.WallSameInFullLight[1] || world.Assets.FlatSameInFullLight[1]);
  }

  void PlaceViewer(int32_t span) {
    if (Pick(0, 4) == 0) {
      // Exactly on the line of a record, at an integer point of it when there is one nearby.
      const TSeg& s = world.Level.Segs[Pick(0, static_cast<int32_t>(world.Level.Segs.size()) - 1)];
      const int32_t t = Pick(-2, 3);
      viewer.X = static_cast<int32_t>(s.X1 + static_cast<uint32_t>(t) * (static_cast<uint32_t>(s.X2) - s.X1));
      viewer.Y = static_cast<int32_t>(s.Y1 + static_cast<uint32_t>(t) * (static_cast<uint32_t>(s.Y2) - s.Y1));
    } else {
      viewer.X = Coord(span);
      viewer.Y = Coord(span);
    }
    viewer.EyeZ = Pick(-100, 300);
    viewer.Heading = static_cast<uint8_t>(Pick(0, 255));
    viewer.HorizonShift = Pick(0, 3) == 0 ? Pick(-2000, 2000) : Pick(-200, 200);
  }

  TScene world;
  TViewer viewer;

 private:
  std::mt19937 rng_;
  bool extended_ = false;
};

void ExpectFramesEqualTheReference(bool extended, bool things = false, bool mids = false, bool fullLightMarks = false) {
  int differing = 0;
  for (uint32_t seed = 1; seed <= 300 && differing < 5; ++seed) {
    RandomWorld r(seed);
    if (extended) r.Extend();
    const int32_t spans[] = {20, 400, 5000, 0};
    const int32_t span = spans[seed % 4];
    r.MakeLevel(r.Pick(1, 40), span);
    if (things) r.AddThings(span);
    if (mids) r.AddMidTextures();
    if (fullLightMarks) r.MarkEvenSlotsSameInFullLight();
    TDIB256 a, b;
    a.SetWidth(640), a.SetHeight(400), b.SetWidth(640), b.SetHeight(400);
    for (int i = 0; i < a.BufferSize(); ++i) a.Bits()[i] = b.Bits()[i] = static_cast<uint8_t>(i * 7);
    TRenderer renderer(r.world, a);
    TReferenceRenderer reference(r.world, b);
    for (int frame = 0; frame < 8; ++frame) {
      r.PlaceViewer(span);
      renderer.RenderView(r.viewer);
      reference.RenderView(r.viewer);
      if (std::memcmp(a.Bits(), b.Bits(), a.BufferSize()) != 0) {
        int first = 0;
        while (a.Bits()[first] == b.Bits()[first]) ++first;
        ADD_FAILURE() << "seed " << seed << " frame " << frame << ": first difference at column "
                      << first % 640 << ", row " << 399 - first / 640 << " (viewer " << r.viewer.X << ","
                      << r.viewer.Y << " eye " << r.viewer.EyeZ << " heading " << int(r.viewer.Heading)
                      << " shift " << r.viewer.HorizonShift << ")";
        ++differing;
        break;
      }
    }
  }
}

TEST(RendererDiff, FramesEqualTheReferenceOnRandomLevels) { ExpectFramesEqualTheReference(false); }

// Slots above 9, and light and sky marks on both sides of about two records in three.
TEST(RendererDiff, FramesEqualTheReferenceOnRandomLevelsWithLightSkyAndHighSlots) { ExpectFramesEqualTheReference(true); }

// Things of one or eight rotations, standing and hanging, in front of, behind and between the
// walls, partly off the screen, some in solid space or showing a missing picture set.
TEST(RendererDiff, FramesEqualTheReferenceOnRandomLevelsWithThings) { ExpectFramesEqualTheReference(true, true); }

// Middle textures on about half of the openings, hung at any height, with things among them
// and without any.
TEST(RendererDiff, FramesEqualTheReferenceOnRandomLevelsWithMiddleTexturesAndThings) {
  ExpectFramesEqualTheReference(true, true, true);
}
TEST(RendererDiff, FramesEqualTheReferenceOnRandomLevelsWithMiddleTextures) { ExpectFramesEqualTheReference(true, false, true); }

// Textures that full light leaves as they are, marked so, beside others that it changes.
TEST(RendererDiff, FramesEqualTheReferenceOnRandomLevelsWithTexturesMarkedSameInFullLight) {
  ExpectFramesEqualTheReference(true, false, false, true);
}

}  // namespace
