// The weapon: a pistol seen from behind, pointing forward (up the screen), held in a right
// hand whose blue sleeve comes up from the bottom edge.
#include <cstdlib>

#include "palette.h"
#include "textures.h"

namespace {

constexpr int kCentre = kGunWidth / 2;  // column 39 of the picture is screen column 320

bool InEllipse(int x, int y, int cx, int cy, int rx, int ry) {
  const int dx = x - cx, dy = y - cy;
  return dx * dx * ry * ry + dy * dy * rx * rx <= rx * rx * ry * ry;
}

// The slide narrows towards the muzzle: half its width at row y.
int SlideHalfWidth(int y) { return 5 + (y - 8) * 5 / 32; }

void PaintHandAndSleeve(TPicture& p) {
  for (int y = 0; y < kGunHeight; ++y)
    for (int x = 0; x < kGunWidth; ++x) {
      if (y >= 55 && InEllipse(x, y, kCentre, 72, 25, 18))
        p.At(x, y) = Colour(TRamp::Water, y == 55 ? 9 : 6 - (x - kCentre) / 10);
      else if (InEllipse(x, y, kCentre, 64, 20, 24))
        p.At(x, y) = Colour(TRamp::Skin, 11 - std::abs(x - kCentre) / 6 - (y > 50 ? 1 : 0));
      for (int finger = 0; finger < 3; ++finger)  // fingers wrapped round the grip from the left
        if (InEllipse(x, y, kCentre - 15, 43 + 6 * finger, 7, 3))
          p.At(x, y) = Colour(TRamp::Skin, 9 - finger + (x - kCentre + 22) / 4);
    }
  for (int y = 36; y < 52; ++y)  // the thumb, laid along the right side of the frame
    for (int x = kCentre + 6; x < kCentre + 18; ++x)
      if (InEllipse(x, y, kCentre + 11, 44, 5, 8)) p.At(x, y) = Colour(TRamp::Skin, 12 - (x - kCentre - 6) / 3);
}

void PaintSlide(TPicture& p) {
  for (int y = 8; y <= 41; ++y) {
    const int half = SlideHalfWidth(y);
    for (int x = kCentre - half; x <= kCentre + half; ++x) {
      int shade = 12 - 7 * (x - (kCentre - half)) / (2 * half);  // lit from the left
      if (x == kCentre && y < 30) shade -= 2;                     // the rib along the top
      if (y >= 32 && y % 2 == 0) shade -= 3;                      // grip serrations at the rear
      p.At(x, y) = Colour(TRamp::Steel, shade);
    }
  }
  for (int y = 8; y <= 10; ++y)  // the muzzle
    for (int x = kCentre - 2; x <= kCentre + 2; ++x) p.At(x, y) = Colour(TRamp::Grey, 1);
  for (int y = 3; y < 8; ++y)  // the front sight
    for (int x = kCentre - 1; x <= kCentre + 1; ++x) p.At(x, y) = Colour(TRamp::Grey, x < kCentre ? 9 : 4);
  for (int y = 38; y <= 41; ++y)  // the rear sight, with its notch in the middle
    for (int dx = 3; dx <= 8; ++dx)
      for (int x : {kCentre - dx, kCentre + dx}) p.At(x, y) = Colour(TRamp::Grey, 3);
}

// Darkens every pixel of the figure that touches the transparent surround, so the weapon
// stands out against any wall behind it.
void Outline(TPicture& p) {
  const TPicture before = p;
  auto clear = [&](int x, int y) {
    return x < 0 || y < 0 || x >= p.Width || (y < p.Height && before.At(x, y) == kTransparent);
  };
  for (int y = 0; y < p.Height; ++y)
    for (int x = 0; x < p.Width; ++x)
      if (before.At(x, y) != kTransparent &&
          (clear(x - 1, y) || clear(x + 1, y) || clear(x, y - 1) || clear(x, y + 1)))
        p.At(x, y) = Colour(static_cast<TRamp>(before.At(x, y) / kShadeCount), 3);
}

}  // namespace

TPicture Pistol() {
  TPicture p(kGunWidth, kGunHeight, kTransparent);
  PaintHandAndSleeve(p);
  PaintSlide(p);
  Outline(p);
  return p;
}
