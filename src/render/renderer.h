#pragma once
#include "render_stages.h"

// Sizes `dib` to the frame, kScreenWidth x kScreenHeight and all zero, with the scene's palette:
// its 6-bit colours times 4. The window and the tools set up their frames alike.
void MakeFrameBuffer(const TScene& scene, TDIB256& dib);

// Where the weapon is drawn over the frame: its image's stored rows become screen columns.
inline constexpr int32_t kGunLeft = 281, kGunTop = 340;
inline constexpr int32_t kGunColumns = kGunWidth, kGunRows = kGunHeight;

// The software renderer over a scene: RenderView draws the frame a viewer sees into the frame
// buffer given at construction. The scene and the frame buffer must outlive the renderer; the
// scene is only read, so any number of renderers (one per thread) may share it. Its stages
// and their state are private; what may be set from outside are the options below.
class TRenderer : private TRenderStages {
 public:
  TRenderer(const TScene& scene, TDIB256& dib) : TRenderStages(scene, dib) {}

  // One complete frame seen by `viewer`. Gives the sine and cosine the frame used.
  using TRenderStages::RenderView;
  // Works out the bounds of the subtrees again: needed only when the scene's segment table was
  // edited in place at the same address and size (a table replaced otherwise is noticed).
  using TRenderStages::LevelChanged;

  // Options, each off by default: flags of the records a frame drew (one byte per record, set
  // to 1 and never cleared), an observer of the drawing calls, and whether hidden subtrees are
  // passed over (on; off changes no pixel, only the order of visits).
  using TRenderStages::SeenFlags;
  using TRenderStages::Listener;
  using TRenderStages::SkipHiddenSubtrees;
  // Counts of the last frame, for benchmarks.
  using TRenderStages::Stats;

  // The stages behind the renderer, for the stage tests.
  friend TRenderStages& StagesOf(TRenderer& renderer) { return renderer; }
};
