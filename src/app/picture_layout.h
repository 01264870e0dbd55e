#pragma once
#include <QRect>
#include <QSize>

// Where a fitted picture goes: the largest whole multiple of its size that fits the area,
// centred, or when even the picture itself does not fit, the largest size of the same aspect
// that does (Scale 0: drawn smoothly scaled down).
struct TPictureLayout {
  QRect Target;
  int Scale = 1;
};

TPictureLayout FitPicture(QSize picture, QRect area);

// Where a picture that fills the area goes: the largest size of the same aspect that fits, at
// any factor, centred (Scale 0: drawn scaled, not by whole multiples).
TPictureLayout FillPicture(QSize picture, QRect area);
