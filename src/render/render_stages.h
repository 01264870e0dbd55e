#pragma once
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "dib256.h"
#include "scene.h"
#include "subtree_bounds.h"
#include "viewer.h"

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 400;

// Values of DrawFlags: what a column filler does in each column besides stepping its edges.
inline constexpr int32_t kDrawFloor = 1;
inline constexpr int32_t kDrawCeiling = 2;
inline constexpr int32_t kClipBottomUp = 8;
inline constexpr int32_t kClipTopDown = 16;

// Receives the drawing calls of the span and column drawers, for tools and tests that want to
// see how a frame was put together. Called once per span or wall column, never per pixel.
namespace render {
class TFlatRegions;
class TSpanRegion;
}  // namespace render

class TDrawListener {
 public:
  virtual ~TDrawListener() = default;
  virtual void Span(bool ceiling, int32_t X, int32_t Y, uint16_t Count) = 0;
  virtual void WallColumn(int32_t X, int32_t Y, int32_t Count, uint16_t VStep, uint16_t V) = 0;
  virtual void Segment(bool front, int32_t Index) = 0;
};

// What a frame tells its caller besides its pixels: the sine and cosine of its heading, as the
// frame used them, which the window's mouse loop moves by.
struct TFrameResult {
  float Sin = 0, Cos = 0;
};

// The stages of the software renderer, for the render library's own files and the stage
// tests; everyone else uses TRenderer (renderer.h), which keeps them private. The stages walk
// the level's BSP tree front to back and draw one frame into a 640 x 400 frame buffer. They
// read the level and the assets from the scene, which they never change, and keep their
// working state in the record below, through which they hand values to each other.
class TRenderStages {
 public:
  // Works out the bounds of the scene's subtrees; LevelChanged does so again, and must be
  // called when the scene's segment table is replaced or edited in place.
  TRenderStages(const TScene& scene, TDIB256& dib);
  void LevelChanged();

  // One complete frame seen by `viewer`: BeginFrame, the tree walk from record 0, the weapon
  // overlay.
  TFrameResult RenderView(const TViewer& viewer);

  // What a segment set-up hands on: the projected columns of the ends (Visible is false when
  // nothing of the segment can be on the screen), the edge lines of a wall piece or opening,
  // and the floor and ceiling around it.
  struct TProjection {
    bool Visible;
    float SX1, SX2;
  };
  struct TEdges {
    float TopY, TopStep, BottomY, BottomStep;
  };
  struct TFlats {
    const uint8_t* FloorTexture;
    const uint8_t* CeilingTexture;
    int32_t CeilAbove, FloorBelow;
    float CeilSin, CeilCos, FloorSin, FloorCos;
    bool FloorSameInFullLight, CeilingSameInFullLight;
  };

  // The stages of a frame in pipeline order, each in its own source file.
  void BeginFrame();
  void WalkTree(int32_t Index);
  // Whether the subtree of record Index can draw nothing in this frame: its box lies behind
  // the eye, off the screen, or over columns that are all closed (and, with things, settled).
  // Errs towards false.
  bool SubtreeHidden(int32_t Index) const;
  void DrawSegFront(int32_t Index);
  void DrawSegBack(int32_t Index);
  // Shared by the two set-ups. ProjectEnds moves the ends (AX, AY) and (BX, BY) into view
  // space (VX1 .. VZ2, Det, DX, DZ) and projects them. EdgeLines gives the edges at heights hT
  // and hB relative to the eye, FlatPlanes the floor and ceiling below and above the piece.
  TProjection ProjectEnds(int32_t AX, int32_t AY, int32_t BX, int32_t BY);
  TEdges EdgeLines(int32_t hT, int32_t hB, float SX1) const;
  TFlats FlatPlanes(int32_t CeilingHeight, int32_t FloorHeight, int32_t CeilTex, int32_t FloorTex) const;
  void Use(const TEdges& e);
  void Use(const TFlats& f);
  // The shade offset and the sky marks of a side's light field, for the side drawn next.
  void UseLight(int32_t field);
  void FillFront(int32_t FromX, int32_t ToX, float Num, float Den);
  void FillBack(int32_t FromX, int32_t ToX);
  void CeilingSpan(int32_t X, int32_t Y, uint16_t Count);
  void FloorSpan(int32_t X, int32_t Y, uint16_t Count);
  void DrawSpan(uint16_t X, uint16_t Y, uint16_t Count);
  // A span of the sky instead of a ceiling or floor marked as sky: the panorama's column by the
  // heading and the screen column, its row by the screen row and the horizon; no shade.
  void SkySpan(int32_t X, int32_t Y, uint16_t Count);
  // The panorama row by row (the asset holds it column by column), made by LevelChanged: a
  // span reads one row's bytes instead of a byte from a different column for each pixel. Rows
  // are kSkyRowBytes apart, each with its first 16 bytes repeated after its end, so that the
  // 16 bytes from any of its columns are a window of the row that never wraps.
  static constexpr int32_t kSkyRowBytes = kSkyWidth + 16;
  std::vector<uint8_t> SkyRows;
  void DrawWallColumn(int32_t X, int32_t Y, int32_t Count, uint16_t VStep, uint16_t V);
  // DrawWallColumn in two halves: FillFront queues the slices of neighbouring columns and has
  // them drawn together. A wall pixel is final once drawn (it leaves its column's window), so
  // the slices may wait: at the latest until the walk ends.
  void QueueWallColumn(int32_t X, int32_t Y, int32_t Count, uint16_t VStep, uint16_t V);
  void DrawQueuedWallColumns();
  void DrawGun();
  // The weapon image's opaque pixels as runs along screen rows, with the image they were made
  // from: most of the image is transparent, and a run is copied whole instead of testing each
  // pixel. MakeGunRuns makes them again when the scene's image differs from GunRunsFrom.
  struct TGunRun {
    int16_t Row, First, Count;  // image row, first image column, columns
  };
  std::vector<TGunRun> GunRuns;
  std::vector<uint8_t> GunRowPixels;  // the image row by row
  std::array<uint8_t, kGunImageBytes> GunRunsFrom{};
  bool GunRunsMade = false;
  void MakeGunRuns();
  // The masked pass (masked.cpp), after the walk and before the weapon: the scene's things,
  // far to near, each clipped in every column by the window its column had once the walk had
  // drawn every piece of wall nearer than the thing there. RecordPiece keeps those windows:
  // called after a segment's fillers, it stores the segment's line and columns FromX..ToX - 1
  // (as the set-ups number them) and, in the unsettled ones, the clip rows as they are now.
  // KeepPieceWindows stores the clip rows of every column of the piece just recorded.
  void RecordPiece(int32_t FromX, int32_t ToX);
  void KeepPieceWindows();
  // Before the walk: the things in front of the eye with a column on the screen in Sprites,
  // and the columns they cover marked unsettled. DrawThings sorts them far to near.
  void ProjectThings();
  void DrawThings();
  void PlaceThings();
  // Middle textures in the masked pass (masked_mid.cpp). RecordMidPiece, called after the
  // fillers of an opening seen from its front whose record has one, keeps what the pass needs
  // to draw it; DrawMidsBehind draws, in the screen columns firstCol..endCol - 1, every
  // fragment not drawn yet whose depth is at least `depth`, far to near, and the pass calls it
  // before each thing and once more at its end.
  struct TPiece;
  struct TMidPiece;
  void RecordMidPiece(const TSeg& s, int32_t FromX, int32_t ToX);
  void DrawMidsBehind(int32_t firstCol, int32_t endCol, double depth);
  void DrawMidColumn(const TMidPiece& m, const TPiece& piece, int32_t col, double z);

  const TScene& Scene;

  // The renderer record.
  TDIB256* DIB;
  TViewer Viewer;
  float CosA = 0, SinA = 0;
  float PosX256 = 0, PosY256 = 0;
  int32_t OpenColumns = 0;
  int32_t ClipTop[kScreenWidth] = {};
  int32_t ClipBottom[kScreenWidth] = {};
  uint16_t SpanStepU = 0, SpanStepV = 0;  // 8.8 fixed point
  uint16_t SpanU = 0, SpanV = 0;
  const uint8_t* ShadeRow = nullptr;
  int32_t ShadeOffset = 0;  // of the light of the side being drawn, added to the distance shade
  bool CeilingSky = false, FloorSky = false;  // the side's ceiling or floor is the sky
  const uint8_t* WallTexture = nullptr;
  const uint8_t* TexColumn = nullptr;
  const uint8_t* FloorTexture = nullptr;
  const uint8_t* CeilingTexture = nullptr;
  // Whether full light leaves WallTexture, FloorTexture and CeilingTexture as they are (their
  // slots' marks in the assets), so that their pixels in full light skip the light table.
  bool WallSameInFullLight = false, FloorSameInFullLight = false, CeilingSameInFullLight = false;
  // Whether the wall queue draws its pairs and groups of four slices by byte permutes, which
  // the CPU may lack; off, it draws pairs by plain loads (tests check both ways).
  static bool BytePermutesAvailable();
  bool WallPermutes = BytePermutesAvailable();
  // The light table's row for a light level, 0 (darkest) .. kLightLevels - 1 (full light).
  const uint8_t* LightRow(int32_t level) const { return Scene.Assets.LightTable.get() + level * 256; }
  const uint8_t* SpanTexture = nullptr;
  int32_t SegTexX = 0, SegTexY = 0;
  int32_t CeilAbove = 0, FloorBelow = 0;
  float CeilSin = 0, CeilCos = 0, FloorSin = 0, FloorCos = 0;
  float VX1 = 0, VZ1 = 0, VX2 = 0, VZ2 = 0;
  float Det = 0;
  float DX = 0, DZ = 0;
  float UStep = 0, DenStep = 0;
  float TopY = 0, BottomY = 0;
  float TopStep = 0, BottomStep = 0;
  int32_t DrawFlags = 0;

  // Where each thing of the scene stands, worked out once by LevelChanged: whether it is in
  // open space, the height its picture hangs from (TopHeight) and the light field of its space.
  struct TThingPlace {
    bool Open = false;
    bool Hangs = false;
    int32_t Floor = 0, Ceiling = 0;  // of its space
    int32_t Light = kFullLight;
    // The height of the top row of the picture pic: its top offset above the floor, or for a
    // hanging thing the ceiling, whichever rotation it shows.
    double TopHeight(const TSpritePicture& pic) const {
      return Hangs ? static_cast<double>(Ceiling) : static_cast<double>(Floor) + pic.Top;
    }
  };
  std::vector<TThingPlace> ThingPlaces;
  // The things in open space as ProjectThings looks at them, made with the places
  // (thing_groups.cpp): all it needs of a thing in one record, and the records in groups of
  // neighbours, each group's being ThingSpots[First] .. ThingSpots[End - 1], with the box of
  // their positions and the largest reach of their pictures on either side, so that a group
  // wholly behind the eye or beside the screen is passed over at once. The groups halve each
  // other down to at most kGroupSize things: a group's halves follow it, and the entry after
  // all of them is Next.
  struct TThingSpot {
    int32_t X, Y, Angle;
    uint32_t Thing, Set;
    uint32_t FirstSpan;  // its set's rotation 0 in PictureSpans
    // How far its pictures reach left and right of its position, in picture columns: the
    // largest Left and Width - Left over its rotations.
    double ReachLeft, ReachRight;
    bool EightRotations;
    // For a thing of eight rotations facing Angle degrees (0..359): the cosine and sine of the
    // direction where the sector of its rotation 0 begins, Angle - 202.5 degrees.
    bool Facing;
    double FacingCos, FacingSin;
  };
  struct TThingGroup {
    int32_t MinX, MinY, MaxX, MaxY;
    double ReachLeft, ReachRight;
    uint32_t First, End;
    uint32_t Next;
  };
  static constexpr uint32_t kGroupSize = 8;
  // The left offset and the width of every picture, set by set.
  struct TPictureSpan {
    int32_t Left, Width;
  };
  std::vector<TThingSpot> ThingSpots;
  std::vector<TThingGroup> ThingGroups;
  std::vector<TPictureSpan> PictureSpans;
  void GroupThings();
  void GroupPart(uint32_t first, uint32_t end);
  TThingSpot SpotOf(size_t i, uint32_t span) const;
  bool GroupOutOfSight(const TThingGroup& g) const;
  void ProjectThing(const TThingSpot& spot);
  // The rotation of the thing that faces the eye, as RotationSeen works it out, mostly without
  // its arc tangent.
  size_t RotationFacingEye(const TThingSpot& spot) const;
  bool AnyThingPlaced = false;  // some thing has a space and a picture, so frames may draw it
  // What the masked pass needs of the walk, recorded only for a frame with sprites in sight:
  // one entry per segment drawn, with its columns' depths and clip rows in PieceColumns.
  bool RecordPieces = false;
  struct TPiece {
    int32_t FirstCol, EndCol;  // screen columns
    size_t At;                 // its first column's entry in PieceColumns, once kept
    float Det, DZ, DX;         // its line in view space, whose depth the pass works out
    // The depth of the line along the ray of screen column col; 0 (hiding everything) where
    // rounding near the ends leaves a ray that misses it.
    double DepthAt(int32_t col) const {
      const double depth = 320.0 * Det / (static_cast<double>(col - 320) * DZ - 320.0 * DX);
      return depth > 0 ? depth : 0;
    }
    // A depth no column of the piece lies nearer than. Where both end columns have a depth
    // above 0, the divisor keeps its sign in between (it is a rounded linear function of the
    // column) and the rounded depths lie between those of the ends; else 0.
    double NearestDepth() const {
      const double a = DepthAt(FirstCol), b = DepthAt(EndCol - 1);
      return a > 0 && b > 0 ? std::min(a, b) : 0;
    }
  };
  struct TPieceColumn {
    int16_t Top, Bottom;
  };
  std::vector<TPiece> Pieces;
  std::vector<TPieceColumn> PieceColumns;
  // The pieces that left an unsettled column open, latest first: a column's latest link is
  // LastLink[column] (-1 for none), each link names its piece, the column's clip rows once
  // the piece was drawn and the column's link before it. The pass looks for a sprite's
  // windows along these, not through every piece. The frame's links are the first LinkCount
  // entries of PieceLinks, which only grows: RecordPiece makes room for a link in each of a
  // piece's columns before its loop, which then stores them without a test of the room left.
  struct TPieceLink {
    int32_t Piece, Prev;
    TPieceColumn Window;
  };
  std::vector<TPieceLink> PieceLinks;
  int32_t LinkCount = 0;
  int32_t LastLink[kScreenWidth] = {};
  // The opaque runs of a picture's columns: column u's runs of picture rows [First, End) are
  // Runs[ColumnStart[u]] .. Runs[ColumnStart[u + 1] - 1], top first.
  struct TPictureRuns {
    struct TRun {
      int16_t First, End;
    };
    std::vector<uint32_t> ColumnStart;
    std::vector<TRun> Runs;
  };
  std::vector<std::vector<TPictureRuns>> SpriteRuns;  // of each rotation of each picture set
  void FindPictureRuns();
  // A thing as the masked pass draws it: its place in view space, the picture of the rotation
  // seen and the screen columns FirstCol .. EndCol - 1 it covers.
  struct TSprite {
    size_t Thing;
    double X, Z;
    const TSpritePicture* Picture;
    const TPictureRuns* Runs;
    int32_t FirstCol, EndCol;
  };
  std::vector<TSprite> Sprites;
  // Whether every column of the sprite is settled or closed by a piece nearer than it.
  bool HiddenEverywhere(const TSprite& sp) const;
  // The window rows of each of the sprite's columns in top and bottom (indexed by column),
  // and the rows from the least top to the largest bottom of those that are not empty
  // (First >= End when all are).
  struct TRowRange {
    int32_t First, End;
  };
  TRowRange SpriteWindows(const TSprite& sp, int32_t* top, int32_t* bottom) const;
  // A column is unsettled while some sprite over it may still show there: set by ProjectThings
  // for the columns sprites cover, cleared once a piece nearer than the nearest of them
  // (NearestSprite) leaves the column closed, or is recorded there after it closed. Every
  // sprite is then hidden in that column whatever the walk draws later, so the walk may pass
  // over hidden subtrees that meet only closed, settled columns, and the pass over sprites with
  // no unsettled column.
  uint64_t UnsettledMask[kScreenWidth / 64] = {};
  // Of each unsettled column: the least and the largest depth of the sprites over it, and the
  // least depth of the pieces recorded there that left it closed (infinity for none), which
  // hide every sprite farther than that. The sprites' depths are set in blocks of
  // kSpriteDepthBlock columns from a sprite's first, so the two depth tables reach that far
  // past the screen's last column.
  static constexpr int32_t kSpriteDepthBlock = 16;
  float NearestSprite[kScreenWidth + kSpriteDepthBlock] = {};  // sprites' depths are rounded to float
  float FarthestSprite[kScreenWidth + kSpriteDepthBlock] = {};
  void MarkSpriteDepths(const TSprite& sp);
  double ClosedNearest[kScreenWidth] = {};
  // Of each word of the column masks: the columns whose ClosedNearest a piece has set (the
  // others closed since the last piece recorded there, if at all), and the largest value it
  // was set to, which none of them exceeds since: a piece no nearer than that lowers none.
  uint64_t ClosedRecorded[kScreenWidth / 64] = {};
  double ClosedBound[kScreenWidth / 64] = {};
  bool AnyUnsettled(int32_t first, int32_t last) const;
  // Some record of the level has a middle texture (worked out by LevelChanged): only then does
  // the walk record the openings that show one.
  bool RecordMids = false;
  // An opening with a middle texture as the walk drew it: its piece (for its line and its
  // window), its picture and where it hangs, and which of its columns the pass has drawn
  // (MidDone, from its entry Done on, one byte a column of the piece).
  struct TMidPiece {
    size_t Piece;
    const uint8_t* Texture;
    float VX1, VZ1;  // the record's first end in view space
    int32_t Length, TexX;
    int32_t Top;                  // MidTop: the height of the picture's top edge
    int32_t OpenTop, OpenBottom;  // the lower ceiling and the higher floor
    int32_t ShadeOffset;          // of the front side's light
    size_t Done;
  };
  std::vector<TMidPiece> MidPieces;
  std::vector<uint8_t> MidDone;
  // The columns some middle-texture piece covers, as a column mask: a sprite over none of
  // them has no fragment to draw before it.
  uint64_t MidMask[kScreenWidth / 64] = {};
  bool AnyMid(int32_t first, int32_t last) const;

  // A compact mirror of the open columns (ClipTop < ClipBottom), bit i % 64 of word i / 64
  // for screen column i; the fillers clear a column's bit when they close it.
  uint64_t OpenMask[kScreenWidth / 64] = {};
  void MarkClosed(int32_t col) { OpenMask[col >> 6] &= ~(uint64_t{1} << (col & 63)); }
  // Whether any of the screen columns first..last (inclusive, 0..639) is open.
  bool AnyOpen(int32_t first, int32_t last) const;
  // Sets the bits of the columns first .. end - 1 (0 <= first < end <= 640) in a column mask.
  static void MarkColumns(uint64_t* mask, int32_t first, int32_t end);
  // The bits of word w of a column mask that stand for the columns first..last (inclusive,
  // first >> 6 <= w <= last >> 6).
  static uint64_t ColumnBits(int32_t w, int32_t first, int32_t last) {
    const uint64_t head = w == first >> 6 ? ~uint64_t{0} << (first & 63) : ~uint64_t{0};
    const uint64_t tail = w == last >> 6 ? ~uint64_t{0} >> (63 - (last & 63)) : ~uint64_t{0};
    return head & tail;
  }

  // The span steps and shade level of each screen row, for ceilings and for floors, with the
  // plane values they were made from; they are used again only while those values match. An
  // entry starts as the one made from a plane of height 0 with products 0 on the horizon row,
  // so that no entry needs a mark of its own for whether it was made.
  struct TRowSteps {
    uint64_t Products = 0;  // the plane's products Cos and Sin, bit for bit, Sin's in the high half
    uint64_t Key = 0;       // the plane's height, and in the high half the row's distance from the horizon
    uint16_t StepU = 0, StepV = 0;
    uint16_t StartU = 0, StartV = 0;  // the row's start position at column 0 from the eye's
    int32_t Level = 254;  // the raw distance shade, before the side's light and the clamping
  };
  // Rows outside the screen share the entry after the screen's rows.
  TRowSteps CeilingRowSteps[kScreenHeight + 1] = {};
  TRowSteps FloorRowSteps[kScreenHeight + 1] = {};

  // Passing over hidden subtrees changes no pixel; tests of the visiting order switch it off.
  bool SkipHiddenSubtrees = true;

  // Optional observer of the drawing calls; nullptr (the default) costs one test per call.
  TDrawListener* Listener = nullptr;

  // Optional flags, one byte per record: a record's byte is set to 1 when a frame reaches it
  // while one of the columns it covers is still open, so that part of it is drawn. The
  // renderer never clears them. nullptr (the default) costs one test per segment.
  uint8_t* SeenFlags = nullptr;
  void MarkSeen(int32_t Index, int32_t FromX, int32_t ToX);

  // Counts of the last frame, for benchmarks: reset by BeginFrame.
  struct TFrameStats {
    int64_t NodesEntered = 0;    // records whose side test the walk made
    int64_t SubtreesSkipped = 0;  // subtrees passed over as hidden
    int64_t SpriteColumns = 0;    // columns of things the masked pass drew into
    int64_t MidColumns = 0;       // columns of middle textures the masked pass drew into
  };
  TFrameStats Stats;

  // Inside RenderView's walk, where the fillers leave their pending spans and slices to the
  // runs after them; stage tests set it to run fillers one after another as the walk does.
  bool InFrame = false;

 private:
  // The tree walk's own stack, kept between frames so that a frame allocates nothing once it
  // has grown to the depth of the tree. A node waits on it while its near side is walked.
  struct TTreeWalkFrame {
    int32_t Index;
    bool SideDecided;  // the viewer's side is known and the near side has been entered
    bool Front;        // the viewer is on the record's front side
    bool NearWalked;   // a near subtree exists and was walked
  };
  std::vector<TTreeWalkFrame> TreeWalkStack;
  // Asks for the records and boxes of the grandchildren of record Index, which is entered.
  void PrefetchGrandchildren(int32_t Index) const;
  std::unique_ptr<TSubtreeBounds> Bounds;
  // Wall slices waiting to be drawn: Count rows from row Y of column X (at Dst) down, and the
  // position.
  // V and VStep hold the 16-bit texture position and step shifted to the top of 32 bits, so
  // that the texel row (bits 8..14 of the position) is the position's top 7 bits.
  static constexpr uint32_t kWallTexelShift = 25;
  static uint32_t WallTexelPosition(uint32_t v) { return v << (kWallTexelShift - 8); }
  template <ptrdiff_t kDown>
  void DrawWallQueue(ptrdiff_t down);
  struct TQueuedWallColumn {
    int32_t X, Y;  // the column and the top row
    int32_t Count;
    uint32_t V, VStep;
    const uint8_t* Texels;
    const uint8_t* Shade;
    uint8_t* Dst;
  };
  static constexpr int32_t kWallQueueSize = 32;
  TQueuedWallColumn WallQueue[kWallQueueSize];
  int32_t WallQueueLength = 0;
  // Whether a slice of the rows [Y, End) in column X lies wholly inside the frame buffer.
  bool SliceInside(int32_t X, int32_t Y, int32_t End) const {
    return DIB->Bits() && X >= 0 && X < DIB->Width() && Y >= 0 && End <= DIB->Height();
  }
  // Queues a non-empty slice that lies inside the frame buffer; V is the texture position at
  // row Y (only its low 15 bits count).
  void QueueInsideSlice(int32_t X, int32_t Y, int32_t End, uint32_t VStep, uint32_t V) {
    TQueuedWallColumn& q = WallQueue[WallQueueLength++];
    q.X = X;
    q.Y = Y;
    q.Count = End - Y;
    q.V = WallTexelPosition(V);
    q.VStep = WallTexelPosition(VStep);
    q.Texels = TexColumn;
    // The texture column's cache lines (two, or three when it straddles them) are asked for
    // now, so that they have most often arrived by the time the queue is drawn: the frame's
    // stores keep evicting them.
    __builtin_prefetch(TexColumn);
    __builtin_prefetch(TexColumn + 64);
    __builtin_prefetch(TexColumn + 127);
    // No shade row (nullptr) stands for one that leaves the texels as they are.
    q.Shade = WallSameInFullLight && ShadeRow == LightRow(kLightLevels - 1) ? nullptr : ShadeRow;
    q.Dst = DIB->Row(Y) + X;
    if (WallQueueLength == kWallQueueSize) DrawQueuedWallColumns();
  }

  // A floor or ceiling plane as its spans are drawn: everything but the row that a span's
  // pixels depend on.
  struct TFlatPlane {
    bool Ceiling;
    const uint8_t* Texture;
    int32_t Height;  // CeilAbove or FloorBelow
    float Cos, Sin;  // CeilCos, CeilSin or FloorCos, FloorSin
    int32_t ShadeOffset;
    bool Sky;  // drawn as the sky panorama instead
    bool SameInFullLight;  // Texture's mark: full light leaves it as it is
    bool Same(const TFlatPlane& o) const {
      return Ceiling == o.Ceiling && Texture == o.Texture && Height == o.Height && ShadeOffset == o.ShadeOffset &&
             Sky == o.Sky && SameInFullLight == o.SameInFullLight &&
             std::bit_cast<uint32_t>(Cos) == std::bit_cast<uint32_t>(o.Cos) &&
             std::bit_cast<uint32_t>(Sin) == std::bit_cast<uint32_t>(o.Sin);
    }
  };
  TFlatPlane CeilingPlane() const {
    return {true, CeilingTexture, CeilAbove, CeilCos, CeilSin, ShadeOffset, CeilingSky, CeilingSameInFullLight};
  }
  TFlatPlane FloorPlane() const {
    return {false, FloorTexture, FloorBelow, FloorCos, FloorSin, ShadeOffset, FloorSky, FloorSameInFullLight};
  }
  // A span of `plane`: CeilingSpan or FloorSpan with the plane's values in place of the record's.
  void PlaneSpan(const TFlatPlane& plane, int32_t X, int32_t Y, uint16_t Count);
  // The start columns of a region's rows, indexed by row 0..kScreenHeight - 1, with kRowPad
  // spare entries on either side: a region's edge that moves by up to kRowPad rows writes the
  // starts of the rows that enter it as one block of kRowPad entries beside the edge, without
  // testing how far it moved. The rows of that block outside the region are dead.
  struct TRowStarts {
    static constexpr int32_t kRowPad = 4;
    int32_t& operator[](int32_t row) { return Entries[row + kRowPad]; }
    int32_t operator[](int32_t row) const { return Entries[row + kRowPad]; }
    // The kRowPad entries from row `from` on (-kRowPad <= from <= kScreenHeight) set to col.
    void FillBlock(int32_t from, int32_t col) {
      for (int32_t k = 0; k < kRowPad; ++k) Entries[from + kRowPad + k] = col;
    }
    int32_t Entries[kRowPad + kScreenHeight + kRowPad];
  };
  // The spans a filler run left pending for the next run (flat_regions.h): the rows
  // [First, End), each from Starts[row] up to EndCol - 1, of Plane. EndCol is -1 when none
  // are pending. They lie outside the windows of their columns or are drawn before anything
  // else draws, so that waiting does not change the picture. Inside is set once some of them
  // may have stayed inside a window (a piece whose bottom edge lies above its top one moves
  // the window's edge only to the nearer of the two).
  struct TPendingSpans {
    TFlatPlane Plane{};
    int32_t First = 0, End = 0, EndCol = -1;
    bool Inside = false;
    TRowStarts Starts;
  };
  TPendingSpans PendingCeiling, PendingFloor;
  // A span a region left during a filler run, waiting to be drawn with the others of its run.
  struct TLeftSpan {
    int32_t X, Y, Count;
  };
  // The n spans of `plane` in spans, drawn with the plane's set-up once for all of them.
  void DrawLeftSpans(const TFlatPlane& plane, const TLeftSpan* spans, int32_t n);
  // Calls eachSpan(span), whose span(X, Y, Count) draws a span of `plane` (span_draw.cpp).
  template <class EachSpan>
  void WithPlaneRows(const TFlatPlane& plane, EachSpan eachSpan);
  // Draws the rows of p up to endCol - 1 and leaves none in it.
  void DrawSpansUpTo(TPendingSpans& p, int32_t endCol);
  void DrawPendingSpans(TPendingSpans& p);
  void DrawPendingSpans() {
    DrawPendingSpans(PendingCeiling);
    DrawPendingSpans(PendingFloor);
  }
  friend class render::TFlatRegions;
  friend class render::TSpanRegion;
};
