// The innermost drawers: flat spans along a screen row, wall slices down a screen column.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#include <tmmintrin.h>
#include <immintrin.h>
#endif

#include "numerics.h"
#include "renderer.h"

using namespace render;

namespace {

constexpr int32_t kHorizonRow = 200;
constexpr int32_t kCentreColumn = 320;

// A shade row that leaves every colour as it is, for textures that full light does not change:
// it stands in for the row's pointer in the pixel loops.
struct TUnshaded {
  uint8_t operator[](uint8_t colour) const { return colour; }
};

// Byte of a 64 x 64 flat at the 8.8 position (u, v); only bits 8..13 of each count.
inline uint32_t FlatTexel(uint32_t u, uint32_t v) { return ((v >> 2) & 0xFC0u) | ((u >> 8) & 63u); }

// A span's position packed so that one add and one add-with-carry step both coordinates and
// a rotation brings the texel's row and column next to each other. Only bits 0..13 of u and
// v matter. Packed holds u's bits 0..13 at its top (50..63) and v's bits 8..15 at its
// bottom; v's fraction (bits 0..7) sits at the top of Fraction, whose carry goes into the
// bottom of Packed. Carries out of v's integer bits run up into bits 8..49, which Count
// steps of at most 256 each cannot fill, so they never reach u.
struct TPackedSpan {
  uint64_t Packed;
  uint32_t Fraction;
  TPackedSpan(uint32_t u, uint32_t v) : Packed(uint64_t{u} << 50 | (v & 0xFFFFu) >> 8), Fraction(v << 24) {}
  // The texel: u's bits 8..13 rotate round to 0..5, v's bits 8..13 come up to 6..11.
  uint32_t Texel() const { return static_cast<uint32_t>(std::rotl(Packed, 6)) & 0xFFFu; }
  void Step(const TPackedSpan& step) {
    const bool carry = __builtin_add_overflow(Fraction, step.Fraction, &Fraction);
    Packed += step.Packed + carry;
  }
};

#if defined(__SSE2__) && defined(__x86_64__)
// The positions of eight neighbouring pixels of a span in 16-bit lanes, all stepped by one add,
// and their texels by two shifts, two masks and an or, as FlatTexel makes them. A position's
// lane is its exact low 16 bits, and only bits 8..13 count, so the texels are those of the
// scalar loop.
class TSpanLanes {
 public:
  // The lanes of the pixels 0..7 of a span that starts at (u, v).
  TSpanLanes(uint32_t u, uint32_t v, uint32_t du, uint32_t dv)
      : U(Lanes(u, du)), V(Lanes(v, 0u - dv)), StepU(Broadcast(8 * du)), StepV(Broadcast(0u - 8 * dv)) {}

  __m128i Texels() const {
    const __m128i rowMask = _mm_set1_epi16(0xFC0), columnMask = _mm_set1_epi16(63);
    return _mm_or_si128(_mm_and_si128(_mm_srli_epi16(V, 2), rowMask), _mm_and_si128(_mm_srli_epi16(U, 8), columnMask));
  }
  // On to the next eight pixels.
  void Advance() {
    U = _mm_add_epi16(U, StepU);
    V = _mm_add_epi16(V, StepV);
  }

 private:
  static __m128i Broadcast(uint32_t x) { return _mm_set1_epi16(static_cast<int16_t>(static_cast<uint16_t>(x))); }
  static __m128i Lanes(uint32_t x, uint32_t step) {
    const __m128i k = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
    return _mm_add_epi16(Broadcast(x), _mm_mullo_epi16(Broadcast(step), k));
  }

  __m128i U, V;
  const __m128i StepU, StepV;
};

// Eight pixels from their texel numbers. The numbers come out of the register four at a time,
// as two 64-bit halves, and are taken apart by shifts: cheaper than a move out of the vector
// unit for each.
template <class Shade>
inline void DrawEight(uint8_t* dst, const uint8_t* tex, Shade shade, __m128i texels) {
  const uint64_t low = static_cast<uint64_t>(_mm_cvtsi128_si64(texels));
  const uint64_t high = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(texels, texels)));
  for (int k = 0; k < 4; ++k) {
    dst[k] = shade[tex[(low >> (16 * k)) & 0xFFFFu]];
    dst[4 + k] = shade[tex[(high >> (16 * k)) & 0xFFFFu]];
  }
}

// Where the pixels of a span's last group of eight go, by the number of them inside the span
// (1..8): pixel k to min(k, number - 1). Those past the span's end all land on its last pixel,
// and as the group is stored from its end backwards, the last store there is that pixel's own.
struct TLastGroupOffsets {
  uint8_t At[8][8];
  constexpr TLastGroupOffsets() : At{} {
    for (int n = 0; n < 8; ++n)
      for (int k = 0; k < 8; ++k) At[n][k] = static_cast<uint8_t>(std::min(k, n));
  }
};
constexpr TLastGroupOffsets kLastGroup;

// The last 1..8 pixels of a span, `inside` of them, from their texel numbers: eight stores at
// offsets from kLastGroup, so that the span's length costs no jump that could be mispredicted.
template <class Shade>
inline void DrawLastGroup(uint8_t* dst, uint32_t inside, const uint8_t* tex, Shade shade, __m128i texels) {
  const uint8_t* at = kLastGroup.At[inside - 1];
  const uint64_t low = static_cast<uint64_t>(_mm_cvtsi128_si64(texels));
  const uint64_t high = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(texels, texels)));
  for (int k = 3; k >= 0; --k) dst[at[4 + k]] = shade[tex[(high >> (16 * k)) & 0xFFFFu]];
  for (int k = 3; k >= 0; --k) dst[at[k]] = shade[tex[(low >> (16 * k)) & 0xFFFFu]];
}
#endif

template <class Shade>
inline void SpanPixelsShaded(uint8_t* dst, uint32_t count, const uint8_t* tex, Shade shade, uint32_t u, uint32_t v,
                             uint32_t du, uint32_t dv) {
#if defined(__SSE2__) && defined(__x86_64__)
  // Every group but the last has eight pixels, the last one 1..8.
  if (count == 0) return;
  TSpanLanes lanes(u, v, du, dv);
  for (uint32_t n = (count - 1) / 8; n > 0; --n, dst += 8) {
    DrawEight(dst, tex, shade, lanes.Texels());
    lanes.Advance();
  }
  DrawLastGroup(dst, (count - 1) % 8 + 1, tex, shade, lanes.Texels());
#else
  TPackedSpan p(u, v);
  const TPackedSpan step(du, 0u - dv);
  const auto next = [&] {
    const uint8_t pixel = shade[tex[p.Texel()]];
    p.Step(step);
    return pixel;
  };
  for (uint32_t quads = count / 4; quads > 0; --quads, dst += 4) {
    dst[0] = next();
    dst[1] = next();
    dst[2] = next();
    dst[3] = next();
  }
  for (uint32_t rest = count % 4; rest > 0; --rest) *dst++ = next();
#endif
}

// The pixels of a span that lies inside its row; v goes down by dv a pixel, u up by du. No
// shade row (nullptr) stands for one that leaves the texture's colours as they are, so that
// the lookup is left out.
[[gnu::always_inline]] inline void SpanPixels(uint8_t* dst, uint32_t count, const uint8_t* tex, const uint8_t* shade,
                                              uint32_t u, uint32_t v, uint32_t du, uint32_t dv) {
  if (!shade)
    SpanPixelsShaded(dst, count, tex, TUnshaded{}, u, v, du, dv);
  else
    SpanPixelsShaded(dst, count, tex, shade, u, v, du, dv);
}

// The frame buffer as the spans of one call see it: a span wholly inside it is drawn by
// SpanPixels, any other pixel by pixel.
struct TSpanTarget {
  TDIB256& Dib;
  uint8_t* Top;    // row 0, when Height is not 0
  ptrdiff_t Down;  // from a row to the one below it
  int32_t Width;
  int32_t Height;  // 0 for a buffer without pixels, so that no span counts as inside it
  explicit TSpanTarget(TDIB256& dib)
      : Dib(dib), Top(nullptr), Down(dib.DownStep()), Width(dib.Width()), Height(dib.Bits() ? dib.Height() : 0) {
    if (Height > 0) Top = dib.Row(0);
  }
  // Count pixels of a span from column X of row Y, which lies inside the row; v goes down by
  // dv a pixel, u up by du.
  [[gnu::always_inline]] void Paint(uint16_t X, uint16_t Y, uint16_t Count, const uint8_t* tex, const uint8_t* shade,
                                    uint32_t u, uint32_t v, uint32_t du, uint32_t dv, bool unshaded) const {
    if (Y < Height && X + Count <= Width) {
      SpanPixels(Top + Y * Down + X, Count, tex, unshaded ? nullptr : shade, u, v, du, dv);
    } else {
      // Partly outside the buffer, or wrapping past column 65535: pixel by pixel.
      for (uint32_t i = 0; i < Count; ++i)
        Dib.PutPixel(static_cast<uint16_t>(X + i), Y, shade[tex[FlatTexel(u + i * du, v - i * dv)]]);
    }
  }
};

}  // namespace

void TRenderStages::DrawSpan(uint16_t X, uint16_t Y, uint16_t Count) {
  TSpanTarget(*DIB).Paint(X, Y, Count, SpanTexture, ShadeRow, SpanU, SpanV, SpanStepU, SpanStepV, false);
  SpanU = static_cast<uint16_t>(SpanU + Count * SpanStepU);
  SpanV = static_cast<uint16_t>(SpanV - Count * SpanStepV);
}

namespace {

// The steps and the distance shade (before the side's light) of a row of a plane, made into
// the cache entry e together with the key they are made from: three divisions, the same for
// every span of that row and plane. Rows level with the eye (rowDist 0) step by nothing.
// It is part of the span loops, not a call, so that the third or so of the spans that miss
// the cache pay for no call and need not read the values back from the entry: measured, the
// frames of maps with many spans are a little faster so.
[[gnu::always_inline]] inline void MakeRowSteps(TRenderStages::TRowSteps& e, uint64_t products, uint64_t key, int32_t rowDist,
                                    int32_t height, bool shaded) {
  const float cos = std::bit_cast<float>(static_cast<uint32_t>(products));
  const float sin = std::bit_cast<float>(static_cast<uint32_t>(products >> 32));
  e.Products = products;
  e.Key = key;
  uint16_t stepU = 0, stepV = 0;
  if (rowDist != 0) {
    stepU = NearestU16(static_cast<double>(cos) / rowDist);
    stepV = NearestU16(static_cast<double>(sin) / rowDist);
  }
  e.StepU = stepU;
  e.StepV = stepV;
  // The start position at column x is the eye's plus StartU + x * StepU, StartV - x * StepV:
  // the row's centre column lies (320 StepV, 320 StepU) from the eye.
  e.StartU = static_cast<uint16_t>(kCentreColumn * (stepV - stepU));
  e.StartV = static_cast<uint16_t>(kCentreColumn * (stepU + stepV));
  e.Level = shaded ? RawShadeLevel(512.0 * rowDist / height) : kFullBrightness;
}

// The entries of a row-steps cache start as those of the horizon row of a plane at the eye's
// height, whose spans have no steps and full brightness.
static_assert(TRenderStages::TRowSteps{}.Level == kFullBrightness && TRenderStages::TRowSteps{}.StepU == 0 &&
              TRenderStages::TRowSteps{}.StepV == 0);

// What the last span left for DrawSpan to go on from.
struct TSpanEnd {
  uint16_t StepU, StepV, U, V;
  const uint8_t* Shade;
};

// The spans of one floor or ceiling plane: everything its rows have in common, worked out once
// for all the spans a call draws of it. Spans of one row and plane often come several to a
// frame, cut apart by walls, so each row's steps are kept in the renderer's cache for the
// plane (CeilingRowSteps or FloorRowSteps) together with everything they were made from.
class TPlaneRows {
 public:
  TPlaneRows(TRenderStages& r, bool ceiling, const uint8_t* texture, int32_t height, float cos, float sin,
             int32_t shadeOffset, bool sameInFullLight)
      : Target(*r.DIB),
        Cache(ceiling ? r.CeilingRowSteps : r.FloorRowSteps),
        Texture(texture),
        LightTable(r.Scene.Assets.LightTable.get()),
        Products(uint64_t{std::bit_cast<uint32_t>(cos)} | uint64_t{std::bit_cast<uint32_t>(sin)} << 32),
        Height(height),
        Horizon(Add32(kHorizonRow, r.Viewer.HorizonShift)),
        ShadeOffset(shadeOffset),
        RowSign(ceiling ? ~0u : 0u),
        // PosX256 and PosY256 hold integers and the steps are integers, so the start position is
        // an exact integer sum, of which only the low 16 bits count.
        EyeU(static_cast<uint32_t>(static_cast<int64_t>(r.PosX256))),
        EyeV(static_cast<uint32_t>(static_cast<int64_t>(r.PosY256))),
        // A ceiling's distance shade counts only above the eye, a floor's above or below it.
        Shaded(ceiling ? height > 0 : height != 0),
        SameInFullLight(sameInFullLight) {}

  // The span of Count pixels from column X of screen row Y.
  [[gnu::always_inline]] TSpanEnd Span(int32_t X, int32_t Y, uint16_t Count) const {
    // Rows from the horizon towards the plane: up for a ceiling, down for a floor.
    const int32_t rowDist = Wrap32((static_cast<uint32_t>(Sub32(Y, Horizon)) ^ RowSign) - RowSign);
    const uint64_t key = uint64_t{static_cast<uint32_t>(Height)} | uint64_t{static_cast<uint32_t>(rowDist)} << 32;
    TRenderStages::TRowSteps& steps = Cache[Y >= 0 && Y < kScreenHeight ? Y : kScreenHeight];
    if (steps.Products != Products || steps.Key != key)
      MakeRowSteps(steps, Products, key, rowDist, Height, Shaded);
    const uint32_t x = static_cast<uint32_t>(X), du = steps.StepU, dv = steps.StepV;
    const uint16_t u = static_cast<uint16_t>(EyeU + steps.StartU + x * du);
    const uint16_t v = static_cast<uint16_t>(EyeV + steps.StartV - x * dv);
    const int32_t level = LitShadeLevel(steps.Level, ShadeOffset);
    const uint8_t* shade = LightTable + level * 256;
    Target.Paint(static_cast<uint16_t>(X), static_cast<uint16_t>(Y), Count, Texture, shade, u, v, du, dv,
                 level == kFullBrightness && SameInFullLight);
    return {static_cast<uint16_t>(du), static_cast<uint16_t>(dv), static_cast<uint16_t>(u + Count * du),
            static_cast<uint16_t>(v - Count * dv), shade};
  }

 private:
  TSpanTarget Target;
  TRenderStages::TRowSteps* Cache;
  const uint8_t* Texture;
  const uint8_t* LightTable;
  // The plane's products, plane height * 256 * CosA and SinA, bit for bit as the cache's
  // entries hold them.
  uint64_t Products;
  int32_t Height;     // plane height relative to the eye, towards the plane
  int32_t Horizon;    // the horizon's row
  int32_t ShadeOffset;  // of the side's light
  uint32_t RowSign;   // all ones for a ceiling, whose rows count up from the horizon
  uint32_t EyeU, EyeV;
  bool Shaded;           // whether the level is computed from the row distance
  bool SameInFullLight;  // full light leaves Texture as it is
};

template <class Plane>
TPlaneRows PlaneRowsOf(TRenderStages& r, const Plane& plane) {
  return TPlaneRows(r, plane.Ceiling, plane.Texture, plane.Height, plane.Cos, plane.Sin, plane.ShadeOffset,
                    plane.SameInFullLight);
}

// CeilingSpan and FloorSpan: PlaneSpan, which leaves the record as it is, and then the record's
// span values as DrawSpan would go on from them.
template <class Plane>
void RecordedPlaneSpan(TRenderStages& r, const Plane& plane, int32_t X, int32_t Y, uint16_t Count) {
  if (r.Listener) r.Listener->Span(plane.Ceiling, X, Y, Count);
  if (plane.Sky) return r.SkySpan(X, Y, Count);
  const TSpanEnd end = PlaneRowsOf(r, plane).Span(X, Y, Count);
  r.SpanStepU = end.StepU;
  r.SpanStepV = end.StepV;
  r.SpanU = end.U;
  r.SpanV = end.V;
  r.ShadeRow = end.Shade;
  r.SpanTexture = plane.Texture;
}

}  // namespace

void TRenderStages::CeilingSpan(int32_t X, int32_t Y, uint16_t Count) {
  RecordedPlaneSpan(*this, CeilingPlane(), X, Y, Count);
}

void TRenderStages::FloorSpan(int32_t X, int32_t Y, uint16_t Count) {
  RecordedPlaneSpan(*this, FloorPlane(), X, Y, Count);
}

void TRenderStages::PlaneSpan(const TFlatPlane& plane, int32_t X, int32_t Y, uint16_t Count) {
  if (Listener) Listener->Span(plane.Ceiling, X, Y, Count);
  if (plane.Sky) return SkySpan(X, Y, Count);
  PlaneRowsOf(*this, plane).Span(X, Y, Count);
}

namespace {

// The sky panorama's column offset of each screen column from the one the heading faces: the
// angle of the column's centre, atan((x + 0.5 - 320) / 320), at 1024 columns to a full turn.
// The offset grows by 0 or 1 a column, by at most 8 over a 16-aligned group of 16 columns;
// Step is each column's offset from its group's first column, the byte shuffle that makes a
// group's pixels from the 16 panorama bytes at that first column.
struct TSkyColumns {
  int32_t Offset[kScreenWidth];
  alignas(16) uint8_t Step[kScreenWidth];
  TSkyColumns() {
    for (int32_t x = 0; x < kScreenWidth; ++x)
      Offset[x] = static_cast<int32_t>(NearestSmall(std::atan((x - 319.5) / 320.0) * (512.0 / std::numbers::pi)));
    for (int32_t x = 0; x < kScreenWidth; ++x) Step[x] = static_cast<uint8_t>(Offset[x] - Offset[x & ~15]);
  }
};
const TSkyColumns kSkyColumns;

constexpr int32_t kSkyHorizonRow = 100;  // the panorama's row at the horizon; two screen rows a row

// The panorama's column at screen column x when the heading faces column facing.
inline int32_t SkyColumn(int32_t facing, int32_t x) { return (facing + kSkyColumns.Offset[x]) & (kSkyWidth - 1); }

// The sky pixels first .. end - 1 of the screen row dst from the panorama row skyRow.
void SkyPixels(uint8_t* dst, const uint8_t* skyRow, int32_t facing, int32_t first, int32_t end) {
  for (int32_t x = first; x < end; ++x) dst[x] = skyRow[SkyColumn(facing, x)];
}

#if defined(__SSE2__) && defined(__x86_64__)
// SkyPixels 16 at a time, for about half the cost of a span: each 16-aligned group of screen
// columns is the 16 bytes of the padded panorama row from the group's first column put in
// place by one byte shuffle (SSSE3's pshufb) with the group's steps. A group the span only
// partly covers is blended with the row as it is, so that its pixels outside the span stay.
// The row dst must hold every group the span touches (kScreenWidth pixels).
__attribute__((target("ssse3"))) void SkyGroups(uint8_t* dst, const uint8_t* skyRow, int32_t facing, int32_t first,
                                                int32_t end) {
  const __m128i lane = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  for (int32_t x0 = first & ~15; x0 < end; x0 += 16) {
    const __m128i window = _mm_loadu_si128(reinterpret_cast<const __m128i*>(skyRow + SkyColumn(facing, x0)));
    __m128i pixels = _mm_shuffle_epi8(window, _mm_load_si128(reinterpret_cast<const __m128i*>(kSkyColumns.Step + x0)));
    __m128i* at = reinterpret_cast<__m128i*>(dst + x0);
    if (x0 < first || end - x0 < 16) {
      const __m128i from = _mm_set1_epi8(static_cast<char>(std::max(first - x0, 0)));
      const __m128i to = _mm_set1_epi8(static_cast<char>(std::min(end - x0, 16)));
      const __m128i inside = _mm_andnot_si128(_mm_cmplt_epi8(lane, from), _mm_cmplt_epi8(lane, to));
      pixels = _mm_or_si128(_mm_and_si128(inside, pixels), _mm_andnot_si128(inside, _mm_loadu_si128(at)));
    }
    _mm_storeu_si128(at, pixels);
  }
}

// The build assumes only SSE2, so the shuffle is used where the CPU has it, asked once.
const bool kHasByteShuffle = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3") != 0;
}();
#endif

}  // namespace

bool TRenderStages::BytePermutesAvailable() {
#if defined(__SSE2__) && defined(__x86_64__)
  static const bool available = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi");
  }();
  return available;
#else
  return false;
#endif
}

namespace {

// The sky's spans of one call: what they have in common, worked out once for all of them.
class TSkyRows {
 public:
  explicit TSkyRows(TRenderStages& r)
      : Rows(r.SkyRows.data()),
        Top(nullptr),
        Down(r.DIB->DownStep()),
        Height(r.SkyRows.empty() || !r.DIB->Bits() ? 0 : r.DIB->Height()),
        End(std::min(r.DIB->Width(), kScreenWidth)),
        Horizon(int64_t{kHorizonRow} + r.Viewer.HorizonShift),
        Facing(8 * static_cast<int32_t>(r.Viewer.Heading)),
#if defined(__SSE2__) && defined(__x86_64__)
        Groups(kHasByteShuffle && r.DIB->Width() >= kScreenWidth)
#else
        Groups(false)
#endif
  {
    if (Height > 0) Top = r.DIB->Row(0);
  }

  // The span of Count pixels from column X of screen row Y; the rows and columns outside the
  // buffer are left out.
  [[gnu::always_inline]] void Span(int32_t X, int32_t Y, uint16_t Count) const {
    if (Y < 0 || Y >= Height) return;
    const int64_t below = (int64_t{Y} - Horizon) >> 1;
    const int64_t row = std::clamp<int64_t>(kSkyHorizonRow + below, 0, kSkyHeight - 1);
    const int32_t first = std::max(X, 0), end = std::min(X + int32_t{Count}, End);
    const uint8_t* skyRow = Rows + row * TRenderStages::kSkyRowBytes;
    uint8_t* dst = Top + Y * Down;
#if defined(__SSE2__) && defined(__x86_64__)
    if (Groups) return SkyGroups(dst, skyRow, Facing, first, end);
#endif
    SkyPixels(dst, skyRow, Facing, first, end);
  }

 private:
  const uint8_t* Rows;  // the panorama row by row
  uint8_t* Top;         // row 0 of the frame, when Height is not 0
  ptrdiff_t Down;       // from a row to the one below it
  int32_t Height;       // of the frame; 0 without pixels or without a panorama, so that no row is drawn
  int32_t End;          // the column past the last one drawn
  int64_t Horizon;      // the horizon's row
  int32_t Facing;       // the panorama column the heading faces
  bool Groups;          // SkyGroups draws the rows
};

}  // namespace

void TRenderStages::SkySpan(int32_t X, int32_t Y, uint16_t Count) { TSkyRows(*this).Span(X, Y, Count); }

// Without a listener the plane's set-up is done once for all the spans eachSpan draws.
template <class EachSpan>
void TRenderStages::WithPlaneRows(const TFlatPlane& plane, EachSpan eachSpan) {
  if (Listener)
    eachSpan([&](int32_t x, int32_t y, uint16_t count) { PlaneSpan(plane, x, y, count); });
  else if (plane.Sky)
    eachSpan([rows = TSkyRows(*this)](int32_t x, int32_t y, uint16_t count) { rows.Span(x, y, count); });
  else
    eachSpan([rows = PlaneRowsOf(*this, plane)](int32_t x, int32_t y, uint16_t count) { rows.Span(x, y, count); });
}

void TRenderStages::DrawLeftSpans(const TFlatPlane& plane, const TLeftSpan* spans, int32_t n) {
  WithPlaneRows(plane, [&](const auto& span) {
    for (int32_t i = 0; i < n; ++i) span(spans[i].X, spans[i].Y, static_cast<uint16_t>(spans[i].Count));
  });
}

void TRenderStages::DrawSpansUpTo(TPendingSpans& p, int32_t endCol) {
  const int32_t first = p.First, end = p.End;
  if (first < end)
    WithPlaneRows(p.Plane, [&](const auto& span) {
      for (int32_t r = first; r < end; ++r)
        if (const int32_t count = endCol - p.Starts[r]; count > 0) span(p.Starts[r], r, static_cast<uint16_t>(count));
    });
  p.First = end;
}

void TRenderStages::DrawPendingSpans(TPendingSpans& p) {
  DrawSpansUpTo(p, p.EndCol);
  p.EndCol = -1;
}

void TRenderStages::DrawWallColumn(int32_t X, int32_t Y, int32_t Count, uint16_t VStep, uint16_t V) {
  QueueWallColumn(X, Y, Count, VStep, V);
  DrawQueuedWallColumns();
}

void TRenderStages::QueueWallColumn(int32_t X, int32_t Y, int32_t Count, uint16_t VStep, uint16_t V) {
  if (Listener) Listener->WallColumn(X, Y, Count, VStep, V);
  if (Count <= 0 || !DIB->Bits() || X < 0 || X >= DIB->Width()) return;
  // Only rows inside the buffer are written; the texture position still advances over the
  // rows above it.
  const int64_t first = std::max<int64_t>(Y, 0);
  const int64_t end = std::min<int64_t>(int64_t{Y} + Count, DIB->Height());
  if (first >= end) return;
  QueueInsideSlice(X, static_cast<int32_t>(first), static_cast<int32_t>(end), VStep,
                   static_cast<uint32_t>(V) + static_cast<uint32_t>(first - Y) * VStep);
}

// Down one column the frame's rows are a row's length apart, so a slice's rows fall into only
// some of the first-level cache's sets: half of them for this frame's row length in a cache
// of 64 sets. Each queued slice (or pair, see DrawWallQueue) is drawn whole, from its top row
// down, and the next one, most often the neighbouring column of the same wall, finds most of
// its rows' lines still there. Bands of 64 rows drawn across the queue instead measured
// slower: the set-up and the loop exit of every band cost more than the misses they spare.
// Wall slices never share a pixel with each other or with a span of the same frame, so the
// order of the stores does not change the picture.
void TRenderStages::DrawQueuedWallColumns() {
  // The frame's own row length is a constant in the loop, so that the stores of an unrolled
  // slice address their rows by fixed offsets; other buffers take the general loop.
  if (DIB->DownStep() == -kScreenWidth)
    DrawWallQueue<-kScreenWidth>(DIB->DownStep());
  else
    DrawWallQueue<0>(DIB->DownStep());
  WallQueueLength = 0;
}

namespace {

// Calls put(row, position) for the n rows (n >= 4) of a slice from dst down, the first at
// texture position v (the texel row in its top 7 bits), each next one `step` further on.
// kDown is the step between rows when it is known at compile time, 0 when `down` holds it.
template <ptrdiff_t kDown, class TPut>
inline void EachSliceRow(uint8_t* dst, ptrdiff_t down, uint32_t v, uint32_t step, int32_t n, TPut put) {
  if constexpr (kDown != 0) down = kDown;
  // The rows left over as the four that end the slice: those drawn already get the same
  // bytes again, and no loop with a varying count runs over the last few.
  if (n % 4 != 0) {
    uint8_t* const last = dst + (n - 4) * down;
    const uint32_t at = v + static_cast<uint32_t>(n - 4) * step;
    put(last, at);
    put(last + down, at + step);
    put(last + 2 * down, at + 2 * step);
    put(last + 3 * down, at + 3 * step);
  }
  // Four rows at a time, each with a position of its own: one add a row would chain every
  // row's texel to the row before it.
  const uint32_t step4 = 4 * step;
  uint32_t v0 = v, v1 = v0 + step, v2 = v1 + step, v3 = v2 + step;
  for (int32_t k = n / 4; k > 0; --k) {
    put(dst, v0);
    put(dst + down, v1);
    put(dst + 2 * down, v2);
    put(dst + 3 * down, v3);
    dst += 4 * down;
    v0 += step4;
    v1 += step4;
    v2 += step4;
    v3 += step4;
  }
}

constexpr uint32_t kTexelShift = 25;  // TRenderStages::kWallTexelShift

// Draws the n rows (n > 0) of one wall slice from dst down, as EachSliceRow steps through
// them. The slice's values come in as arguments, so that the byte stores, which could alias
// anything, make the compiler reload none of them.
template <ptrdiff_t kDown, class TShade>
inline void DrawSliceRows(uint8_t* dst, ptrdiff_t down, const uint8_t* texels, TShade shade, uint32_t v,
                          uint32_t step, int32_t n) {
  if constexpr (kDown != 0) down = kDown;
  const auto pixel = [&](uint32_t at) { return shade[texels[at >> kTexelShift]]; };
  if (n < 4) {
    for (int32_t k = 0; k < n; ++k) dst[k * down] = pixel(v + static_cast<uint32_t>(k) * step);
    return;
  }
  EachSliceRow<kDown>(dst, down, v, step, n, [&](uint8_t* at, uint32_t pos) { *at = pixel(pos); });
}

// Draws the n rows (n >= 4) of two slices side by side, a from dst and b from dst + 1, that
// step through the texture alike: one position gives both their texel rows, and each row's
// two pixels go out as one 16-bit store, a's byte first in memory.
template <ptrdiff_t kDown, class TShadeA, class TShadeB>
inline void DrawPairRows(uint8_t* dst, ptrdiff_t down, const uint8_t* texelsA, TShadeA shadeA, const uint8_t* texelsB,
                         TShadeB shadeB, uint32_t v, uint32_t step, int32_t n) {
  EachSliceRow<kDown>(dst, down, v, step, n, [&](uint8_t* at, uint32_t pos) {
    const uint32_t row = pos >> kTexelShift;
    const auto pair = static_cast<uint16_t>(shadeA[texelsA[row]] | shadeB[texelsB[row]] << 8);
    std::memcpy(at, &pair, 2);
  });
}

#if defined(__SSE2__) && defined(__x86_64__)
// The wall loop by byte permutes (AVX-512 VBMI): a texture column (128 bytes) fits in two
// registers and a shade row (256 bytes) in four, so that 16 rows' texels and shades come from
// registers instead of two loads a pixel, and the pixels of neighbouring slices are put side
// by side in registers before they are stored.
#define WALL_PERMUTES __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi")))
// GCC 12's AVX-512 intrinsics pass an undefined vector for the lanes a full mask leaves alone,
// which -Wuninitialized reports once they are inlined here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

struct TShadeRegisters {
  __m512i Part[4];
};

// The shade row in registers; none (nullptr) leaves them unused.
WALL_PERMUTES inline TShadeRegisters LoadShade(const uint8_t* row) {
  TShadeRegisters r;
  for (int32_t k = 0; k < 4; ++k) r.Part[k] = row ? _mm512_loadu_si512(row + 64 * k) : _mm512_setzero_si512();
  return r;
}

// The shades of the 64 colours in t: bit 7 picks the row's half, bits 0..6 the byte in it.
WALL_PERMUTES inline __m512i ShadeBytes(__m512i t, const TShadeRegisters& r) {
  const __m512i low = _mm512_permutex2var_epi8(r.Part[0], t, r.Part[1]);
  const __m512i high = _mm512_permutex2var_epi8(r.Part[2], t, r.Part[3]);
  return _mm512_mask_blend_epi8(_mm512_movepi8_mask(t), low, high);
}

// The texel rows of the 16 rows from the one at position v as bytes (the low 16 of the result).
WALL_PERMUTES inline __m512i TexelRows(uint32_t v, __m512i steps) {
  const __m512i positions = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int32_t>(v)), steps);
  return _mm512_castsi128_si512(_mm512_cvtepi32_epi8(_mm512_srli_epi32(positions, kTexelShift)));
}

WALL_PERMUTES inline __m512i RowSteps(uint32_t step) {
  return _mm512_mullo_epi32(_mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                            _mm512_set1_epi32(static_cast<int32_t>(step)));
}

// A texture column's 16 texels at the rows in rows, from the column held in c0 and c1.
WALL_PERMUTES inline __m128i ColumnTexels(__m512i rows, __m512i c0, __m512i c1) {
  return _mm512_castsi512_si128(_mm512_permutex2var_epi8(c0, rows, c1));
}

// Calls block(first) for the 16-row blocks of n rows (n >= 16): whole blocks from the top, and
// the rows past the last of them as the 16 that end the slices, overlapping rows drawn before
// with the same bytes.
template <class TBlock>
WALL_PERMUTES inline void EachBlockOf16(int32_t n, TBlock block) {
  for (int32_t k = 0;; k += 16) {
    const int32_t first = std::min(k, n - 16);
    block(first);
    if (first == n - 16) return;
  }
}

// Two or four slices side by side by permutes, each with its own position and step (n >= 16):
// each block's columns of texels interleaved into the rows' 16- or 32-bit groups, the first
// slice's byte first in memory, and stored. The shade rows are all given or none; four slices
// share one.
template <int32_t kSlices>
WALL_PERMUTES void SideBySideByPermutes(uint8_t* dst, ptrdiff_t down, const uint8_t* const texels[kSlices],
                                        const uint8_t* const shades[kSlices], const uint32_t v[kSlices],
                                        const uint32_t step[kSlices], int32_t n) {
  __m512i column[kSlices][2], steps[kSlices];
  for (int32_t k = 0; k < kSlices; ++k) {
    column[k][0] = _mm512_loadu_si512(texels[k]);
    column[k][1] = _mm512_loadu_si512(texels[k] + 64);
    steps[k] = RowSteps(step[k]);
  }
  const bool shaded = shades[0] != nullptr, same = shades[0] == shades[kSlices - 1];
  const TShadeRegisters rowA = LoadShade(shades[0]), rowB = LoadShade(same ? nullptr : shades[kSlices - 1]);
  EachBlockOf16(n, [&](int32_t first) WALL_PERMUTES {
    __m128i t[kSlices];
    for (int32_t k = 0; k < kSlices; ++k)
      t[k] = ColumnTexels(TexelRows(v[k] + static_cast<uint32_t>(first) * step[k], steps[k]), column[k][0], column[k][1]);
    uint8_t* const at = dst + first * down;
    if constexpr (kSlices == 2) {
      if (shaded && !same) {
        t[0] = _mm512_castsi512_si128(ShadeBytes(_mm512_castsi128_si512(t[0]), rowA));
        t[1] = _mm512_castsi512_si128(ShadeBytes(_mm512_castsi128_si512(t[1]), rowB));
      }
      __m512i pairs = _mm512_inserti32x4(_mm512_castsi128_si512(_mm_unpacklo_epi8(t[0], t[1])), _mm_unpackhi_epi8(t[0], t[1]), 1);
      if (shaded && same) pairs = ShadeBytes(pairs, rowA);
      const __m128i low = _mm512_castsi512_si128(pairs), high = _mm512_extracti32x4_epi32(pairs, 1);
      const uint64_t words[4] = {static_cast<uint64_t>(_mm_cvtsi128_si64(low)), static_cast<uint64_t>(_mm_extract_epi64(low, 1)),
                                 static_cast<uint64_t>(_mm_cvtsi128_si64(high)), static_cast<uint64_t>(_mm_extract_epi64(high, 1))};
      for (int32_t r = 0; r < 16; ++r) {
        const auto pair = static_cast<uint16_t>(words[r / 4] >> (16 * (r % 4)));
        std::memcpy(at + r * down, &pair, 2);
      }
    } else {
      const __m128i abLow = _mm_unpacklo_epi8(t[0], t[1]), abHigh = _mm_unpackhi_epi8(t[0], t[1]);
      const __m128i cdLow = _mm_unpacklo_epi8(t[2], t[3]), cdHigh = _mm_unpackhi_epi8(t[2], t[3]);
      __m512i groups = _mm512_castsi128_si512(_mm_unpacklo_epi16(abLow, cdLow));
      groups = _mm512_inserti32x4(groups, _mm_unpackhi_epi16(abLow, cdLow), 1);
      groups = _mm512_inserti32x4(groups, _mm_unpacklo_epi16(abHigh, cdHigh), 2);
      groups = _mm512_inserti32x4(groups, _mm_unpackhi_epi16(abHigh, cdHigh), 3);
      if (shaded) groups = ShadeBytes(groups, rowA);
      alignas(64) uint32_t pixels[16];
      _mm512_store_si512(pixels, groups);
      for (int32_t r = 0; r < 16; ++r) std::memcpy(at + r * down, &pixels[r], 4);
    }
  });
}
#pragma GCC diagnostic pop
#endif

}  // namespace

// Two neighbouring columns of a wall, queued one after the other, often have the same step,
// and then the same position on every row: the rows they have in common, when there are
// enough of them to pay for the extra set-up, are drawn as pairs, with half the stores and
// one position for both. Where the CPU has byte permutes, neighbouring columns are drawn four
// or two side by side on the rows they share whatever their steps, each with its own
// positions, which cost little there: a quarter or half of the stores.
template <ptrdiff_t kDown>
void TRenderStages::DrawWallQueue(ptrdiff_t down) {
  static_assert(kWallTexelShift == kTexelShift, "the row loops take the texel row from the top 7 bits");
  if constexpr (kDown != 0) down = kDown;
  constexpr int32_t kLeastPairRows = 16;
  // The rows [from, to) of slice q.
  const auto rows = [&](const TQueuedWallColumn& q, int32_t from, int32_t to) {
    if (from >= to) return;
    const int32_t skip = from - q.Y;
    uint8_t* const dst = q.Dst + skip * down;
    const uint32_t v = q.V + static_cast<uint32_t>(skip) * q.VStep;
    if (q.Shade)
      DrawSliceRows<kDown>(dst, down, q.Texels, q.Shade, v, q.VStep, to - from);
    else
      DrawSliceRows<kDown>(dst, down, q.Texels, TUnshaded{}, v, q.VStep, to - from);
  };
  // A pair of one slice without a shade row and one with takes the full-light row, which
  // leaves the first one's texels as they are, for it.
  const uint8_t* const fullLight = LightRow(kLightLevels - 1);
#if defined(__SSE2__) && defined(__x86_64__)
  // Slices q[0..count) side by side by permutes on the rows they share, where they are
  // neighbours, share enough rows and (four of them) one shade row: whether it drew them.
  const auto group = [&](const TQueuedWallColumn* q, auto slices) {
    constexpr int32_t count = decltype(slices)::value;
    int32_t top = q[0].Y, end = q[0].Y + q[0].Count;
    for (int32_t k = 1; k < count; ++k) {
      if (q[k].X != q[0].X + k || (count == 4 && q[k].Shade != q[0].Shade)) return false;
      top = std::max(top, q[k].Y);
      end = std::min(end, q[k].Y + q[k].Count);
    }
    if (end - top < kLeastPairRows) return false;
    const uint8_t* texels[count];
    const uint8_t* shades[count];
    uint32_t v[count], step[count];
    bool shaded = false;
    for (int32_t k = 0; k < count; ++k) {
      rows(q[k], q[k].Y, top);
      texels[k] = q[k].Texels;
      shaded = shaded || q[k].Shade;
      v[k] = q[k].V + static_cast<uint32_t>(top - q[k].Y) * q[k].VStep;
      step[k] = q[k].VStep;
    }
    for (int32_t k = 0; k < count; ++k) shades[k] = shaded && !q[k].Shade ? fullLight : q[k].Shade;
    SideBySideByPermutes<count>(q[0].Dst + (top - q[0].Y) * down, down, texels, shades, v, step, end - top);
    for (int32_t k = 0; k < count; ++k) rows(q[k], end, q[k].Y + q[k].Count);
    return true;
  };
#endif
  // Two neighbouring slices that step alike on the rows they share, as a pair: whether it
  // drew them.
  const auto pair = [&](const TQueuedWallColumn& a, const TQueuedWallColumn& b) {
    const int32_t top = std::max(a.Y, b.Y), end = std::min(a.Y + a.Count, b.Y + b.Count);
    const uint32_t v = a.V + static_cast<uint32_t>(top - a.Y) * a.VStep;
    if (b.X != a.X + 1 || end - top < kLeastPairRows || b.VStep != a.VStep ||
        b.V + static_cast<uint32_t>(top - b.Y) * b.VStep != v)
      return false;
    rows(a, a.Y, top);
    rows(b, b.Y, top);
    uint8_t* const dst = a.Dst + (top - a.Y) * down;
    if (!a.Shade && !b.Shade)
      DrawPairRows<kDown>(dst, down, a.Texels, TUnshaded{}, b.Texels, TUnshaded{}, v, a.VStep, end - top);
    else
      DrawPairRows<kDown>(dst, down, a.Texels, a.Shade ? a.Shade : fullLight, b.Texels, b.Shade ? b.Shade : fullLight,
                          v, a.VStep, end - top);
    rows(a, end, a.Y + a.Count);
    rows(b, end, b.Y + b.Count);
    return true;
  };
  // How many of the `left` slices from q on it drew together: four, two or none.
  const auto together = [&](const TQueuedWallColumn* q, int32_t left) -> int32_t {
#if defined(__SSE2__) && defined(__x86_64__)
    if (WallPermutes) {
      if (left >= 4 && group(q, std::integral_constant<int32_t, 4>{})) return 4;
      return left >= 2 && group(q, std::integral_constant<int32_t, 2>{}) ? 2 : 0;
    }
#endif
    return left >= 2 && pair(q[0], q[1]) ? 2 : 0;
  };
  for (int32_t i = 0; i < WallQueueLength;) {
    const int32_t drawn = together(WallQueue + i, WallQueueLength - i);
    if (drawn == 0) rows(WallQueue[i], WallQueue[i].Y, WallQueue[i].Y + WallQueue[i].Count);
    i += std::max(drawn, 1);
  }
}
