/*
 * Repaints decoded WAD pictures at the fixed sizes of the viewer's slots. Each painter works back
 * from a slot's pixel to the source pixel it shows, by wrapping, clamping or scaling. Pixels stay
 * palette indices throughout, so only the weapon functions need a palette, to keep visible pixels
 * off the transparent index.
 */
#include "slot_pictures.h"

#include <algorithm>

#include "textures.h"
#include "things_format.h"

TPicture FitWallTexture(const TPicture& t) {
  return PaintPicture(kWallSize, kWallSize, [&](int u, int v) { return t.At(u % t.Width, v % t.Height); });
}

TPicture FitMiddleTexture(const TPicture& t) {
  return PaintPicture(kWallSize, kWallSize, [&](int u, int v) { return v < t.Height ? t.At(u % t.Width, v) : kSpriteTransparent; });
}

TPicture FlatSlot(const TPicture& flat) {
  // Row 0 stays row 0 and row 1 takes row 63; the modulo keeps v = 0 inside the picture.
  return PaintPicture(kFlatSize, kFlatSize, [&](int u, int v) { return flat.At(u, (kFlatSize - v) % kFlatSize); });
}

TPicture SkyFlat(const TPicture& sky) {
  const int half = std::max(1, sky.Height / 2);
  return PaintPicture(kFlatSize, kFlatSize, [&](int u, int v) {
    // Rows 31 and 32 both give 31, so the two halves meet without a jump.
    const int row = v < kFlatSize / 2 ? v : kFlatSize - 1 - v;
    return sky.At(u * sky.Width / kFlatSize, row * half / (kFlatSize / 2));
  });
}

TPicture SkyPanorama(const TPicture& sky) {
  return PaintPicture(kSkyWidth, kSkyHeight, [&](int u, int v) { return sky.At(u % sky.Width, std::min(v, sky.Height - 1)); });
}

TPicture FitWeapon(const TPatch& sprite, const TPalette& palette) {
  // The largest whole-pixel size that fits, as a ratio num / den with den the larger side's
  // share of the frame.
  int64_t num = 1, den = 1;
  // Comparing cross products finds the tighter side without rounding. A 158 x 60 sprite gets 79 /
  // 158, so it is drawn 79 x 30 at left 0, top 30.
  if (int64_t{sprite.Width} * kGunHeight > int64_t{sprite.Height} * kGunWidth) {
    if (sprite.Width > kGunWidth) num = kGunWidth, den = sprite.Width;
  } else if (sprite.Height > kGunHeight) {
    num = kGunHeight, den = sprite.Height;
  }
  const int width = static_cast<int>(sprite.Width * num / den), height = static_cast<int>(sprite.Height * num / den);
  const int left = (kGunWidth - width) / 2, top = kGunHeight - height;
  const uint8_t stand = NearestOtherColour(palette, kTransparent);
  TPicture gun(kGunWidth, kGunHeight, kTransparent);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int c = sprite.At(static_cast<int>(x * den / num), static_cast<int>(y * den / num));
      if (c >= 0) gun.At(left + x, top + y) = c == kTransparent ? stand : static_cast<uint8_t>(c);
    }
  return gun;
}

TPicture DemoWeapon(const TPalette& palette) {
  const TPalette demo = BuildPalette();
  TPicture gun = Pistol();
  for (uint8_t& c : gun.Pixels)
    if (c != kTransparent) c = NearestColour(palette, demo[3 * c], demo[3 * c + 1], demo[3 * c + 2], kTransparent);
  return gun;
}
