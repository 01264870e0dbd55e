#pragma once
// What each pixel of a frame shows besides its colour: the depth and the record it belongs to.
#include <cstdint>

#include "renderer.h"
#include "viewer.h"
#include "scene.h"

// Labels of a pixel. A wall pixel holds its record's index. A floor or ceiling pixel holds the
// record whose set-up drew it, with the plane's kind in the bits from kLabelKindShift up: the
// space that a record's side faces is the one whose floor and ceiling it draws.
inline constexpr int32_t kLabelNothing = -1;  // no drawing call reached the pixel
inline constexpr int32_t kLabelWeapon = -2;   // the weapon overlay
inline constexpr int32_t kLabelKindShift = 28;
inline constexpr int32_t kLabelRecordMask = (1 << kLabelKindShift) - 1;
enum TLabelKind : int32_t {
  kLabelWall = 0,
  kLabelFrontFloor = 1,    // the floor of the space on the record's front side
  kLabelFrontCeiling = 2,  // its ceiling
  kLabelBackFloor = 3,     // the floor of the space behind an opening
  kLabelBackCeiling = 4,   // its ceiling
};
inline constexpr int32_t Label(TLabelKind kind, int32_t record) { return kind << kLabelKindShift | record; }
// The largest record count whose indices all fit beside the kind.
inline constexpr int32_t kMaxLabelledRecords = kLabelRecordMask + 1;

// Listens to a renderer's drawing calls and fills, for the same frame, a depth layer and a
// label layer (either may be absent), kScreenWidth x kScreenHeight, top row first.
//
// Depth is the distance along the view direction of what the pixel shows, in level units: for
// a wall the depth of the wall's line where the ray through the column's centre meets it, for
// a floor or ceiling row 320 * |plane height - eye| / |rows from the horizon|, the same
// distance the renderer steps its texture by. Rows at the horizon and pixels that nothing drew
// hold +infinity, the weapon 0.
//
// The drawing calls come once per wall slice and span, so the per-pixel loops of the renderer
// stay as they are; a renderer without a listener pays nothing.
class TFrameLayers : public TDrawListener {
 public:
  TFrameLayers(const TScene& scene, float* depth, int32_t* labels) : Scene_(scene), Depth_(depth), Labels_(labels) {}

  // Clears both layers and takes the viewer of the frame about to be drawn.
  void Begin(const TViewer& viewer);
  // Marks the weapon's pixels, which the renderer draws over everything after the walk.
  void EndWithWeapon();

  void Segment(bool front, int32_t index) override;
  void WallColumn(int32_t x, int32_t y, int32_t count, uint16_t vStep, uint16_t v) override;
  void Span(bool ceiling, int32_t x, int32_t y, uint16_t count) override;

 private:
  void Fill(int32_t x, int32_t y, int32_t count, int32_t step, float depth, int32_t label);
  double WallDepth(int32_t column) const;

  const TScene& Scene_;
  float* Depth_;
  int32_t* Labels_;
  TViewer Viewer_;
  double Cos_ = 1, Sin_ = 0;  // the renderer's own rounding of the heading's cosine and sine
  int32_t Record_ = -1;
  bool Front_ = true;
  // The current wall in view space: its first end and the way to its second.
  double VX1_ = 0, VZ1_ = 0, DX_ = 0, DZ_ = 0;
};
