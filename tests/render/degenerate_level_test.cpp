// Random levels with degenerate geometry: zero-length segments, viewers on lines and at end
// points, extreme coordinates and heights, large horizon shifts.
#include <algorithm>
#include <cstring>
#include <random>

#include "render_fixture.h"

namespace render_test {
namespace {

class DegenerateLevelTest : public RenderFixture {
 protected:
  std::mt19937 Rng{12345};

  int32_t Any(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(Rng); }
  // Mostly small values, sometimes the extremes of the 32-bit range.
  int32_t Coordinate() {
    switch (Any(0, 9)) {
      case 0: return Any(INT32_MIN, INT32_MAX);
      case 1: return Any(0, 1) ? INT32_MAX : INT32_MIN;
      case 2: return Any(-70000, 70000);
      default: return Any(-300, 300);
    }
  }
  std::vector<TSeg> RandomLevel(int32_t count) {
    std::vector<TSeg> segs;
    for (int32_t i = 0; i < count; ++i) {
      TSeg s = MakeSeg(Coordinate(), Coordinate(), 0, 0, Coordinate(), Coordinate(), 0, Coordinate());
      if (Any(0, 4) == 0) {  // zero length
        s.X2 = s.X1;
        s.Y2 = s.Y1;
      } else {
        s.X2 = Coordinate();
        s.Y2 = Coordinate();
      }
      s.BackCeiling = Any(0, 2) == 0 ? s.BackFloor : Coordinate();  // solid or opening
      s.WallTex = Any(0, 9);
      s.FrontFloorTex = Any(0, 9);
      s.FrontCeilTex = Any(0, 9);
      s.BackFloorTex = Any(0, 9);
      s.BackCeilTex = Any(0, 9);
      s.TexX = Coordinate();
      s.TexY = Coordinate();
      s.Length = Any(0, 3) == 0 ? Any(0, INT32_MAX) : Any(0, 1000);
      s.FrontChild = Any(-3, 0);
      s.BackChild = Any(-3, 0);
      if (i > 0) {  // hang the record below an earlier one with a free side: a tree
        while (true) {
          TSeg& parent = segs[static_cast<size_t>(Any(0, i - 1))];
          int32_t& child = Any(0, 1) ? parent.FrontChild : parent.BackChild;
          if (child <= 0) {
            child = i;
            break;
          }
        }
      }
      segs.push_back(s);
    }
    return segs;
  }
  // The picture set of every thing: 12 columns of 30 rows, every seventh pixel see-through.
  void UseThingPicture() {
    TSpritePicture picture{12, 30, 6, 30, {}};
    for (int i = 0; i < 12 * 30; ++i) picture.Pixels.push_back(i % 7 == 0 ? kSpriteTransparent : static_cast<uint8_t>(40 + i % 50));
    Scene.Sprites = {TPictureSet{{picture}}};
  }
  // Sometimes on a record's line or at one of its ends.
  void RandomViewer() {
    const TSeg& s = Scene.Level.Segs[static_cast<size_t>(Any(0, static_cast<int32_t>(Scene.Level.Segs.size()) - 1))];
    int32_t x = Coordinate(), y = Coordinate();
    switch (Any(0, 3)) {
      case 0: x = s.X1; y = s.Y1; break;
      case 1: {
        const int64_t k = Any(-3, 3);  // a whole multiple of the segment along its line
        x = static_cast<int32_t>(static_cast<uint32_t>(s.X1) + static_cast<uint32_t>(k * (int64_t{s.X2} - s.X1)));
        y = static_cast<int32_t>(static_cast<uint32_t>(s.Y1) + static_cast<uint32_t>(k * (int64_t{s.Y2} - s.Y1)));
        break;
      }
      default: break;
    }
    const int32_t shift = Any(0, 3) == 0 ? Coordinate() : Any(-500, 500);
    SetViewer(x, y, Coordinate(), static_cast<uint8_t>(Any(0, 255)), shift);
  }
};

TEST_F(DegenerateLevelTest, FramesKeepTheClipsInsideTheScreenAndOpenColumnsAnUpperBound) {
  for (int level = 0; level < 150; ++level) {
    SetSegs(RandomLevel(Any(1, 12)));
    for (int view = 0; view < 20; ++view) {
      RandomViewer();
      R->RenderView(Viewer);
      int open = 0;
      for (int i = 0; i < 640; ++i) {
        ASSERT_GE(R->ClipTop[i], 0);
        ASSERT_LE(R->ClipTop[i], 400);
        ASSERT_GE(R->ClipBottom[i], 0);
        ASSERT_LE(R->ClipBottom[i], 400);
        open += R->ClipTop[i] < R->ClipBottom[i];
      }
      ASSERT_GE(R->OpenColumns, open);
      ASSERT_LE(R->OpenColumns, 640);
    }
  }
}

// Skipping hidden subtrees must not change a single pixel, drawing call or clip: the same
// frames with and without it, over the degenerate levels above and over crowded levels of
// small walls where much of the tree lies behind the viewer or behind nearer walls, half of
// them with things among the walls (whose pieces clip the things).
TEST_F(DegenerateLevelTest, SkippingHiddenSubtreesChangesNothingThatIsDrawn) {
  UseThingPicture();
  TDIB256 otherDib;
  otherDib.SetWidth(640);
  otherDib.SetHeight(400);
  TRenderStages other(Scene, otherDib);
  other.SkipHiddenSubtrees = false;
  TRecorder otherRecorder;
  other.Listener = &otherRecorder;
  R->Listener = &Recorder;
  const auto drawn = [](const TRecorder& r) {
    std::vector<TCall> out;
    for (const TCall& c : r.Calls)
      if (c.Kind != TCall::FrontFace && c.Kind != TCall::BackFace) out.push_back(c);
    return out;
  };
  int64_t skipped = 0, enteredWith = 0, enteredWithout = 0, skippedWithThings = 0, spriteColumns = 0;
  for (int level = 0; level < 300; ++level) {
    const bool crowded = level % 2 == 1, things = level % 4 == 3;
    Scene.Things.clear();
    for (int n = things ? Any(1, 40) : 0; n > 0; --n) Scene.Things.push_back({Any(-400, 400), Any(-400, 400), 0, 0, Any(0, 1)});
    std::vector<TSeg> segs = RandomLevel(crowded ? Any(20, 200) : Any(1, 12));
    if (crowded)
      for (TSeg& s : segs) {  // short walls scattered over a few hundred units
        s.X1 = Any(-400, 400), s.Y1 = Any(-400, 400);
        s.X2 = s.X1 + Any(-60, 60), s.Y2 = s.Y1 + Any(-60, 60);
        s.FrontFloor = Any(-20, 10), s.FrontCeiling = Any(40, 120);
        s.BackFloor = Any(-20, 30), s.BackCeiling = Any(0, 2) ? s.BackFloor : Any(30, 100);
      }
    SetSegs(std::move(segs));
    other.LevelChanged();
    for (int view = 0; view < 10; ++view) {
      if (crowded)
        SetViewer(Any(-300, 300), Any(-300, 300), Any(0, 60), static_cast<uint8_t>(Any(0, 255)), Any(-100, 100));
      else
        RandomViewer();
      FillFrame(7);
      std::memset(otherDib.Bits(), 7, static_cast<size_t>(otherDib.BufferSize()));
      Recorder.Calls.clear();
      otherRecorder.Calls.clear();
      R->RenderView(Viewer);
      other.RenderView(Viewer);
      ASSERT_EQ(std::memcmp(Dib.Bits(), otherDib.Bits(), static_cast<size_t>(Dib.BufferSize())), 0)
          << "level " << level << " view " << view;
      ASSERT_EQ(drawn(Recorder), drawn(otherRecorder)) << "level " << level << " view " << view;
      ASSERT_EQ(R->OpenColumns, other.OpenColumns);
      for (int i = 0; i < 640; ++i) {
        ASSERT_EQ(R->ClipTop[i], other.ClipTop[i]) << i;
        ASSERT_EQ(R->ClipBottom[i], other.ClipBottom[i]) << i;
        // The mask mirrors the clips exactly.
        ASSERT_EQ(R->AnyOpen(i, i), R->ClipTop[i] < R->ClipBottom[i]) << i;
      }
      skipped += R->Stats.SubtreesSkipped;
      enteredWith += R->Stats.NodesEntered;
      enteredWithout += other.Stats.NodesEntered;
      if (things) skippedWithThings += R->Stats.SubtreesSkipped;
      spriteColumns += R->Stats.SpriteColumns;
    }
  }
  // The comparison means something only if subtrees were in fact skipped, things drawn, and
  // subtrees skipped in frames with things.
  EXPECT_GT(skipped, 1000);
  EXPECT_LT(enteredWith, enteredWithout * 3 / 4);
  EXPECT_GT(spriteColumns, 1000);
  EXPECT_GT(skippedWithThings, 3000);
}

// Middle textures on the openings of random levels, their tops and texture offsets anywhere in
// the 32-bit range, with things among them: every frame draws only inside the 640 x 400
// picture (into a frame buffer with a band to the right and below, the band keeps its marker)
// and the same pixels as into a buffer of the picture's size, whose rows the masked pass
// writes directly.
TEST_F(DegenerateLevelTest, MiddleTexturesOfExtremeRecordsDrawOnlyInsideThePicture) {
  constexpr int32_t kBand = 64;
  constexpr uint8_t kMarker = 0xA5;
  SetWallTextures(Scene, [](int n, int u, int v) {
    return (u + 3 * v + n) % 4 == 0 ? kSpriteTransparent : static_cast<uint8_t>(30 + (u + v) % 40);
  });
  UseThingPicture();
  TDIB256 banded;
  banded.SetWidth(640 + kBand);
  banded.SetHeight(400 + kBand);
  int64_t midColumns = 0;
  for (int level = 0; level < 150; ++level) {
    Scene.Things.clear();
    for (int n = level % 2 ? Any(1, 20) : 0; n > 0; --n) Scene.Things.push_back({Coordinate(), Coordinate(), 0, 0, Any(0, 1)});
    std::vector<TSeg> segs = RandomLevel(Any(1, 12));
    for (TSeg& s : segs)
      if (Any(0, 3) != 0) {
        s.MidTex = Any(0, 9);
        s.MidTop = Any(0, 1) ? Coordinate() : std::min(s.FrontCeiling, s.BackCeiling);
      }
    SetSegs(std::move(segs));
    TRenderer bandedRenderer(Scene, banded);
    for (int view = 0; view < 20; ++view) {
      RandomViewer();
      FillFrame(kMarker);
      std::memset(banded.Bits(), kMarker, static_cast<size_t>(banded.BufferSize()));
      R->RenderView(Viewer);
      bandedRenderer.RenderView(Viewer);
      midColumns += R->Stats.MidColumns;
      for (int32_t y = 0; y < 400 + kBand; ++y) {
        const uint8_t* row = banded.Row(y);
        const int32_t band = y < 400 ? 640 : 0;
        ASSERT_TRUE(std::all_of(row + band, row + 640 + kBand, [](uint8_t b) { return b == kMarker; }))
            << "drawn outside the picture in row " << y << " (level " << level << " view " << view << ")";
        if (y < 400) {
          ASSERT_EQ(std::memcmp(row, Dib.Row(y), 640), 0) << "row " << y << " (level " << level << " view " << view << ")";
        }
      }
    }
  }
  // The frames mean something only if middle textures were in fact drawn.
  EXPECT_GT(midColumns, 1000);
}

TEST_F(DegenerateLevelTest, SubtreesBehindTheEyeOrBehindAWallAreNotEntered) {
  // Record 0: a solid wall straight ahead over the middle of the view (columns 192..447).
  // Its far side holds record 1, hidden behind it; its near side record 2, behind the viewer.
  TSeg wall = MakeSeg(-20, 50, 20, 50, 0, 0, 0, 64);
  TSeg beyond = MakeSeg(-10, 200, 10, 200, 0, 0, 0, 64);
  TSeg behind = MakeSeg(-10, -100, 10, -100, 0, 0, 0, 64);
  wall.BackChild = 1;
  wall.FrontChild = 2;
  SetSegs({wall, beyond, behind});
  R->Listener = &Recorder;
  R->RenderView({0, 0, 32, 0, 0});
  EXPECT_EQ(R->Stats.NodesEntered, 1);
  EXPECT_EQ(R->Stats.SubtreesSkipped, 2);
  std::vector<TCall> faces;
  for (const TCall& c : Recorder.Calls)
    if (c.Kind == TCall::FrontFace || c.Kind == TCall::BackFace) faces.push_back(c);
  EXPECT_EQ(faces, (std::vector<TCall>{{TCall::FrontFace, 0, 0, 0}}));
  // Turned round, the record behind is in view and drawn.
  Recorder.Calls.clear();
  R->RenderView({0, 0, 32, 64, 0});
  EXPECT_EQ(R->Stats.NodesEntered, 2);
}

TEST_F(DegenerateLevelTest, ATableReplacedInPlaceGetsBoundsOfItsOwn) {
  // A wall far off to the left: its subtree is hidden and skipped.
  SetSegs({MakeSeg(-1000, 100, -900, 100, 0, 0, 0, 64)});
  Scene.Assets.GunImage.fill(255);
  FillFrame(250);
  R->RenderView({0, 0, 32, 0, 0});
  EXPECT_EQ(R->Stats.SubtreesSkipped, 1);
  EXPECT_EQ(CountPixels(0, 0, 640, 400, 250), 640 * 400);
  // The same vector, same size, now holding a wall straight ahead, without LevelChanged.
  Scene.Level.Segs[0] = MakeSeg(-10, 100, 10, 100, 0, 0, 0, 64);
  R->RenderView({0, 0, 32, 0, 0});
  EXPECT_EQ(R->Stats.SubtreesSkipped, 0);
  EXPECT_EQ(CountPixels(288, 0, 352, 400, 250), 0);
}

}  // namespace
}  // namespace render_test
