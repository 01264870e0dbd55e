#include "asset_reader.h"
#include "extended.h"

namespace {

// The distance of one candidate exactly as the table is defined: each difference exact,
// squares and sums rounded to a 64-bit significand in this order, then rounded to single.
float ExactDistance(TExtended r, TExtended g, TExtended b, int R, int G, int B) {
  const TExtended dr = r - R, dg = g - G, db = b - B;
  return static_cast<float>((dr * dr + dg * dg) + db * db);
}

}  // namespace

// Row s maps each colour, scaled to brightness s/254, onto the nearest palette colour; the
// lowest index wins a tie.
//
// The exact distance needs extended precision, which is slow, so each candidate is first
// measured in double. Its relative error is below 2^-50, so a candidate whose double
// distance exceeds the best so far by a relative 2^-40 cannot be strictly nearer: only the
// few candidates that might be are measured exactly, in the original order.
void ComputeLightTable(const std::array<uint8_t, kPaletteBytes>& palette, uint8_t* table) {
  double R[256], G[256], B[256];
  for (int k = 0; k < 256; ++k) {
    R[k] = palette[3 * k];
    G[k] = palette[3 * k + 1];
    B[k] = palette[3 * k + 2];
  }
  constexpr double kMargin = 1.0 + 0x1p-40;
  for (int s = 0; s < kLightLevels; ++s) {
    const auto f = static_cast<float>(static_cast<double>(s) / 254.0);
    for (int c = 0; c < 256; ++c) {
      const float r = static_cast<float>(R[c] * f);
      const float g = static_cast<float>(G[c] * f);
      const float b = static_cast<float>(B[c] * f);
      float best = 196605.0f;
      double bound = best * kMargin;
      int index = 0;
      for (int k = 0; k < 256; ++k) {
        const double dr = r - R[k], dg = g - G[k], db = b - B[k];
        if ((dr * dr + dg * dg) + db * db >= bound) continue;
        const float d = ExactDistance(r, g, b, palette[3 * k], palette[3 * k + 1], palette[3 * k + 2]);
        if (d < best) {
          best = d;
          bound = best * kMargin;
          index = k;
        }
      }
      table[s * 256 + c] = static_cast<uint8_t>(index);
    }
  }
}

namespace {

// Whether `row` maps each of the `size` colours of `texture` to itself; false for an empty slot.
bool SameThroughRow(const uint8_t* texture, int size, const uint8_t* row) {
  if (!texture) return false;
  bool changed[256];
  for (int c = 0; c < 256; ++c) changed[c] = row[c] != c;
  for (int i = 0; i < size; ++i)
    if (changed[texture[i]]) return false;
  return true;
}

}  // namespace

void MarkFullLightTextures(TAssets& assets) {
  const uint8_t* fullLight = assets.LightTable ? assets.LightTable.get() + (kLightLevels - 1) * 256 : nullptr;
  for (int n = 0; n < kTextureSlots; ++n) {
    assets.WallSameInFullLight[n] = fullLight && SameThroughRow(assets.WallTextures[n].get(), kWallTextureBytes, fullLight);
    assets.FlatSameInFullLight[n] = fullLight && SameThroughRow(assets.FlatTextures[n].get(), kFlatTextureBytes, fullLight);
  }
}
