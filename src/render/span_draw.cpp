// The innermost drawers: flat spans along a screen row, wall slices down a screen column.
#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#include <tmmintrin.h>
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
      : U(Lanes(u, du)), V(Lanes(v, 0u - dv)), StepU(Broadcast(8 * du)), StepV(Broadcast(0u - 8 * dv)), Du(du), Dv(dv) {}

  __m128i Texels() const {
    const __m128i rowMask = _mm_set1_epi16(0xFC0), columnMask = _mm_set1_epi16(63);
    return _mm_or_si128(_mm_and_si128(_mm_srli_epi16(V, 2), rowMask), _mm_and_si128(_mm_srli_epi16(U, 8), columnMask));
  }
  // On to the next eight pixels.
  void Advance() {
    U = _mm_add_epi16(U, StepU);
    V = _mm_add_epi16(V, StepV);
  }
  // Back by `pixels`.
  void Retreat(uint32_t pixels) {
    U = _mm_sub_epi16(U, Broadcast(pixels * Du));
    V = _mm_add_epi16(V, Broadcast(pixels * Dv));
  }

 private:
  static __m128i Broadcast(uint32_t x) { return _mm_set1_epi16(static_cast<int16_t>(static_cast<uint16_t>(x))); }
  static __m128i Lanes(uint32_t x, uint32_t step) {
    const __m128i k = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
    return _mm_add_epi16(Broadcast(x), _mm_mullo_epi16(Broadcast(step), k));
  }

  __m128i U, V;
  const __m128i StepU, StepV;
  const uint32_t Du, Dv;
};

// The texel numbers of eight pixels, as the pixel loops read them one by one.
struct TTexelNumbers {
  alignas(16) uint16_t At[8];
  void Take(const TSpanLanes& lanes) {
    _mm_store_si128(reinterpret_cast<__m128i*>(At), lanes.Texels());
  }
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

// Spans of eight pixels or more: eight at a time, and the last few as the eight that end the
// span. Those overlap pixels drawn already, which are given the same values again, so no loop
// runs over the pixels left over.
template <class Shade>
inline void LongSpanPixels(uint8_t* dst, uint32_t count, const uint8_t* tex, Shade shade, uint32_t u, uint32_t v,
                           uint32_t du, uint32_t dv) {
  TSpanLanes lanes(u, v, du, dv);
  for (uint32_t n = count / 8; n > 0; --n, dst += 8) {
    DrawEight(dst, tex, shade, lanes.Texels());
    lanes.Advance();
  }
  if (const uint32_t rest = count % 8; rest != 0) {
    lanes.Retreat(8 - rest);
    DrawEight(dst - (8 - rest), tex, shade, lanes.Texels());
  }
}

// Spans of fewer than eight pixels: the texels of eight, and stores of as many as there are
// pixels. Each store goes to its pixel or to a spare byte, chosen without a branch, so that a
// span's length costs no mispredicted jump.
template <class Shade>
inline void ShortSpanPixels(uint8_t* dst, uint32_t count, const uint8_t* tex, Shade shade, uint32_t u, uint32_t v,
                            uint32_t du, uint32_t dv) {
  TTexelNumbers texels;
  texels.Take(TSpanLanes(u, v, du, dv));
  uint8_t spare[8];
  for (uint32_t k = 0; k < 8; ++k) (k < count ? dst : spare)[k] = shade[tex[texels.At[k]]];
}
#endif

#if defined(__SSE2__) && defined(__x86_64__)
template <class Shade>
inline void SpanPixelsShaded(uint8_t* dst, uint32_t count, const uint8_t* tex, Shade shade, uint32_t u, uint32_t v,
                             uint32_t du, uint32_t dv) {
  if (count >= 8)
    LongSpanPixels(dst, count, tex, shade, u, v, du, dv);
  else
    ShortSpanPixels(dst, count, tex, shade, u, v, du, dv);
}
#endif

// The pixels of a span that lies inside its row; v goes down by dv a pixel, u up by du.
// `unshaded` tells that `shade` leaves the texture's colours as they are, so that the lookup
// may be left out.
inline void SpanPixels(uint8_t* dst, uint32_t count, const uint8_t* tex, const uint8_t* shade, uint32_t u, uint32_t v,
                       uint32_t du, uint32_t dv, bool unshaded) {
#if defined(__SSE2__) && defined(__x86_64__)
  if (unshaded)
    SpanPixelsShaded(dst, count, tex, TUnshaded{}, u, v, du, dv);
  else
    SpanPixelsShaded(dst, count, tex, shade, u, v, du, dv);
#else
  (void)unshaded;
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

}  // namespace

// DrawSpan with its inputs as values, so that the plane spans hand over what they have just
// worked out instead of reading it back from the record.
[[gnu::always_inline]] static inline void PaintSpan(TRenderStages& r, uint16_t X, uint16_t Y, uint16_t Count,
                                                    const uint8_t* tex, const uint8_t* shade, uint32_t u,
                                                    uint32_t v, uint32_t du, uint32_t dv, bool unshaded = false) {
  TDIB256& dib = *r.DIB;
  if (dib.Bits() && Y < dib.Height() && X + Count <= dib.Width()) {
    SpanPixels(dib.Row(Y) + X, Count, tex, shade, u, v, du, dv, unshaded);
  } else {
    // Partly outside the buffer, or wrapping past column 65535: pixel by pixel.
    for (uint32_t i = 0; i < Count; ++i)
      dib.PutPixel(static_cast<uint16_t>(X + i), Y, shade[tex[FlatTexel(u + i * du, v - i * dv)]]);
  }
  r.SpanU = static_cast<uint16_t>(u + Count * du);
  r.SpanV = static_cast<uint16_t>(v - Count * dv);
}

void TRenderStages::DrawSpan(uint16_t X, uint16_t Y, uint16_t Count) {
  PaintSpan(*this, X, Y, Count, SpanTexture, ShadeRow, SpanU, SpanV, SpanStepU, SpanStepV);
}

namespace {

// One plane's view of a span: everything in which a ceiling span differs from a floor span.
struct TPlane {
  int32_t RowDist;   // rows from the horizon towards the plane
  float Cos, Sin;    // plane height * 256 * CosA, SinA
  int32_t Height;    // plane height relative to the eye, towards the plane
  bool Shaded;       // whether the level is computed from the row distance
  const uint8_t* Texture;
  int32_t ShadeOffset;  // of the side's light
  bool SameInFullLight;  // full light leaves Texture as it is
};

}  // namespace

// The steps and the distance shade (before the side's light) of a row of a plane: three
// divisions, the same for every span of that row and plane.
static TRenderStages::TRowSteps RowSteps(const TPlane& p) {
  TRenderStages::TRowSteps steps{std::bit_cast<uint32_t>(p.Cos), std::bit_cast<uint32_t>(p.Sin), p.Height, p.RowDist, 0, 0, 0, true};
  if (p.RowDist != 0) {
    steps.StepU = NearestU16(static_cast<double>(p.Cos) / p.RowDist);
    steps.StepV = NearestU16(static_cast<double>(p.Sin) / p.RowDist);
  }
  steps.Level = p.Shaded ? RawShadeLevel(512.0 * p.RowDist / p.Height) : kFullBrightness;
  return steps;
}

// Shared by CeilingSpan and FloorSpan: start position, steps and shade of the row. Spans of
// one row and plane often come several to a frame, cut apart by walls; `cache` keeps the
// last row's steps together with everything they were made from.
[[gnu::always_inline]] static inline void DrawPlaneSpan(TRenderStages& r, const TPlane& p, TRenderStages::TRowSteps* cache,
                                                        int32_t X, int32_t Y, uint16_t Count) {
  TRenderStages::TRowSteps steps;
  if (Y >= 0 && Y < kScreenHeight) {
    TRenderStages::TRowSteps& c = cache[Y];
    if (!(c.Made && c.CosBits == std::bit_cast<uint32_t>(p.Cos) && c.SinBits == std::bit_cast<uint32_t>(p.Sin) &&
          c.Height == p.Height && c.RowDist == p.RowDist))
      c = RowSteps(p);
    steps = c;
  } else {
    steps = RowSteps(p);
  }
  uint16_t u, v;
  if (p.RowDist != 0) {
    // PosX256 and PosY256 hold integers and the steps are integers, so the start position is an
    // exact integer sum; its low 16 bits do not depend on how the steps are read.
    const int64_t px = static_cast<int64_t>(r.PosX256), py = static_cast<int64_t>(r.PosY256);
    const int64_t su = steps.StepU, sv = steps.StepV, dx = int64_t{X} - kCentreColumn;
    u = static_cast<uint16_t>(static_cast<uint64_t>(px + kCentreColumn * sv + dx * su));
    v = static_cast<uint16_t>(static_cast<uint64_t>(py + kCentreColumn * su - dx * sv));
  } else {
    steps.StepU = 0;
    steps.StepV = 0;
    u = static_cast<uint16_t>(static_cast<uint64_t>(static_cast<int64_t>(r.PosX256)));
    v = static_cast<uint16_t>(static_cast<uint64_t>(static_cast<int64_t>(r.PosY256)));
  }
  const int32_t level = LitShadeLevel(steps.Level, p.ShadeOffset);
  const uint8_t* shade = r.Scene.Assets.LightTable.get() + level * 256;
  r.SpanStepU = steps.StepU;
  r.SpanStepV = steps.StepV;
  r.ShadeRow = shade;
  r.SpanTexture = p.Texture;
  PaintSpan(r, static_cast<uint16_t>(X), static_cast<uint16_t>(Y), Count, p.Texture, shade, u, v, steps.StepU,
            steps.StepV, level == kFullBrightness && p.SameInFullLight);
}

void TRenderStages::CeilingSpan(int32_t X, int32_t Y, uint16_t Count) { PlaneSpan(CeilingPlane(), X, Y, Count); }

void TRenderStages::FloorSpan(int32_t X, int32_t Y, uint16_t Count) { PlaneSpan(FloorPlane(), X, Y, Count); }

void TRenderStages::PlaneSpan(const TFlatPlane& plane, int32_t X, int32_t Y, uint16_t Count) {
  if (Listener) Listener->Span(plane.Ceiling, X, Y, Count);
  if (plane.Sky) return SkySpan(X, Y, Count);
  if (plane.Ceiling) {
    const int32_t rowDist = Sub32(Add32(kHorizonRow, Viewer.HorizonShift), Y);
    DrawPlaneSpan(*this, {rowDist, plane.Cos, plane.Sin, plane.Height, plane.Height > 0, plane.Texture,
                                 plane.ShadeOffset, plane.SameInFullLight},
                  CeilingRowSteps, X, Y, Count);
  } else {
    const int32_t rowDist = Sub32(Sub32(Y, kHorizonRow), Viewer.HorizonShift);
    DrawPlaneSpan(*this, {rowDist, plane.Cos, plane.Sin, plane.Height, plane.Height != 0, plane.Texture,
                                 plane.ShadeOffset, plane.SameInFullLight},
                  FloorRowSteps, X, Y, Count);
  }
}

void TRenderStages::DrawSpansUpTo(TPendingSpans& p, int32_t endCol) {
  for (int32_t r = p.First; r < p.End; ++r)
    if (const int32_t count = endCol - p.Starts[r]; count > 0)
      PlaneSpan(p.Plane, p.Starts[r], r, static_cast<uint16_t>(count));
  p.First = p.End;
}

void TRenderStages::DrawPendingSpans(TPendingSpans& p) {
  DrawSpansUpTo(p, p.EndCol);
  p.EndCol = -1;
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

void TRenderStages::SkySpan(int32_t X, int32_t Y, uint16_t Count) {
  if (SkyRows.empty() || !DIB->Bits() || Y < 0 || Y >= DIB->Height()) return;
  const int64_t below = (int64_t{Y} - kHorizonRow - Viewer.HorizonShift) >> 1;
  const int64_t row = std::clamp<int64_t>(kSkyHorizonRow + below, 0, kSkyHeight - 1);
  const int32_t first = std::max(X, 0), end = std::min({X + int32_t{Count}, DIB->Width(), kScreenWidth});
  const int32_t facing = 8 * static_cast<int32_t>(Viewer.Heading);
  const uint8_t* skyRow = SkyRows.data() + row * kSkyRowBytes;
  uint8_t* dst = DIB->Row(Y);
#if defined(__SSE2__) && defined(__x86_64__)
  if (kHasByteShuffle && DIB->Width() >= kScreenWidth) return SkyGroups(dst, skyRow, facing, first, end);
#endif
  SkyPixels(dst, skyRow, facing, first, end);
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

// Down one column the frame's rows are a row's length apart, so a column of 400 pixels falls
// into a few of the cache's sets and every store misses once the column is longer than those
// sets hold. The queued columns are therefore drawn a band of rows at a time: each column's
// next 64 rows, all columns before the next band, so that neighbouring columns of a wall,
// whose rows are much the same, load a band's rows once for all of them. The bands start at
// each column's own first row, so that all but a slice's last band are 64 rows long, a
// count the loops below run through the same way every time.
// Wall slices never share a pixel with each other or with a span of the same frame, so the
// order of the stores does not change the picture.
void TRenderStages::DrawQueuedWallColumns() {
  // The frame's own row length is a constant in the loop, so that the stores of an unrolled
  // slice address their rows by fixed offsets; other buffers take the general loop.
  if (DIB->DownStep() == -kScreenWidth)
    DrawWallBands<-kScreenWidth>(DIB->DownStep());
  else
    DrawWallBands<0>(DIB->DownStep());
  WallQueueLength = 0;
}

// kDown is the step between rows when it is known at compile time, 0 when `down` holds it.
template <ptrdiff_t kDown>
void TRenderStages::DrawWallBands(ptrdiff_t down) {
  if constexpr (kDown != 0) down = kDown;
  constexpr int32_t kBand = 64;
  for (bool more = true; more;) {
    more = false;
    for (int32_t i = 0; i < WallQueueLength; ++i) {
      TQueuedWallColumn& q = WallQueue[i];
      if (q.Next >= q.End) continue;
      const int32_t stop = std::min(q.End, q.Next + kBand);
      more |= stop < q.End;
      const auto piece = [&](auto shade) {
        const uint8_t* texels = q.Texels;
        const uint32_t step = q.VStep;
        const int32_t n = stop - q.Next;
        const auto pixel = [&](uint32_t v) { return shade[texels[v >> kWallTexelShift]]; };
        if (n >= 4) {
          // Four rows at a time, each with a position of its own: one add a row would chain
          // every row's texel to the row before it.
          const uint32_t step4 = 4 * step;
          uint32_t v0 = q.V, v1 = v0 + step, v2 = v1 + step, v3 = v2 + step;
          uint8_t* dst = q.Dst;
          for (int32_t k = n / 4; k > 0; --k) {
            dst[0] = pixel(v0);
            dst[down] = pixel(v1);
            dst[2 * down] = pixel(v2);
            dst[3 * down] = pixel(v3);
            dst += 4 * down;
            v0 += step4;
            v1 += step4;
            v2 += step4;
            v3 += step4;
          }
          // The rows left over as the four that end the piece: those drawn already get the
          // same bytes again, and no loop with a varying count runs over the last few.
          if (n % 4 != 0) {
            dst = q.Dst + (n - 4) * down;
            v0 = q.V + static_cast<uint32_t>(n - 4) * step;
            dst[0] = pixel(v0);
            dst[down] = pixel(v0 + step);
            dst[2 * down] = pixel(v0 + 2 * step);
            dst[3 * down] = pixel(v0 + 3 * step);
          }
        } else {
          for (int32_t k = 0; k < n; ++k) q.Dst[k * down] = pixel(q.V + static_cast<uint32_t>(k) * step);
        }
        q.Dst += n * down;
        q.V += static_cast<uint32_t>(n) * step;
      };
      if (q.Shade)
        piece(q.Shade);
      else
        piece(TUnshaded{});
      q.Next = stop;
    }
  }
}
