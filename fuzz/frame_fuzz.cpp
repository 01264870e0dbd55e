// One frame of a fuzzed small level from a fuzzed view. The input is the view (five 32-bit
// numbers: X, Y, eye height, heading, horizon shift), a byte whose low bit chooses 32-bit
// record fields over 16-bit ones and whose next bit gives every record a middle texture, and
// then the records' seventeen fields each, little endian, with that bit followed by a byte for
// MidTex (mod 101, less 1: -1 is none) and a field for MidTop.
// Only levels the loader accepts are drawn. The frame is drawn twice: into the 640 x 400
// frame buffer, and into one with a guard band to the right and below, filled with a marker;
// writes to the left of or above the picture land outside that buffer, where the address
// sanitizer catches them. Nothing may be drawn outside 640 x 400, and both frames must match.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "level_checks.h"
#include "renderer.h"
#include "seg_length.h"
#include "scene.h"

namespace {

constexpr int kMaxRecords = 128;
constexpr int32_t kGuard = 64;
constexpr uint8_t kMarker = 0xA5;

class TInput {
 public:
  TInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  size_t Left() const { return size_ - pos_; }
  int32_t Take(int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(pos_ < size_ ? data_[pos_++] : 0) << (8 * i);
    return bytes == 2 ? static_cast<int16_t>(static_cast<uint16_t>(v)) : static_cast<int32_t>(v);
  }

 private:
  const uint8_t* data_;
  size_t size_, pos_ = 0;
};

// The assets every frame uses: textures of varied bytes, an identity-like light table, the gun.
TScene& AssetScene() {
  static TScene* scene = [] {
    auto* w = new TScene;
    for (int i = 0; i < kTextureSlots; ++i) {
      w->Assets.WallTextures[i].reset(new uint8_t[kWallTextureBytes]);
      w->Assets.FlatTextures[i].reset(new uint8_t[kFlatTextureBytes]);
      for (int j = 0; j < kWallTextureBytes; ++j) w->Assets.WallTextures[i][j] = static_cast<uint8_t>(j * 7 + i);
      for (int j = 0; j < kFlatTextureBytes; ++j) w->Assets.FlatTextures[i][j] = static_cast<uint8_t>(j * 13 + i);
    }
    for (int i = 0; i < kPaletteBytes; ++i) w->Assets.Palette[i] = static_cast<uint8_t>(i % 64);
    w->Assets.LightTable.reset(new uint8_t[kLightTableBytes]);
    for (int i = 0; i < kLightTableBytes; ++i) w->Assets.LightTable[i] = static_cast<uint8_t>(i % 256 / 2 + i / 256 / 4);
    for (int i = 0; i < kGunImageBytes; ++i) w->Assets.GunImage[i] = static_cast<uint8_t>(i % 3 ? i : 255);
    return w;
  }();
  return *scene;
}

// False for a level that the loader refuses.
bool ReadLevel(TInput& in, TScene& w) {
  const int32_t flags = in.Take(1);
  const int fieldBytes = flags & 1 ? 4 : 2;
  const bool mids = (flags & 2) != 0;
  const size_t recordBytes = static_cast<size_t>(kSegFileFieldCount * fieldBytes + (mids ? 1 + fieldBytes : 0));
  const size_t records = std::min<size_t>(in.Left() / recordBytes, kMaxRecords);
  if (records == 0) return false;
  w.Level.Segs.assign(records, TSeg{});
  for (size_t i = 0; i < records; ++i) {
    TSeg& s = w.Level.Segs[i];
    for (int f = 0; f < kSegFileFieldCount; ++f) *SegField(s, f) = in.Take(fieldBytes);
    if (mids) {
      // Any byte is a slot or none, so that the fuzzer spends its inputs on the drawing.
      s.MidTex = in.Take(1) % (kTextureSlots + 1) - 1;
      s.MidTop = in.Take(fieldBytes);
    }
    const auto index = static_cast<int32_t>(i);
    if (!FindBadTextureSlots("fuzz", index, s).empty() || !FindOversizedLength("fuzz", index, s).empty())
      return false;
    s.Length = static_cast<int32_t>(RoundedSegmentLength(s));
  }
  return FindBadChildLinks("fuzz", w.Level.Segs).empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TScene& w = AssetScene();
  TInput in(data, size);
  TViewer viewer;
  viewer.X = in.Take(4);
  viewer.Y = in.Take(4);
  viewer.EyeZ = in.Take(4);
  viewer.Heading = static_cast<uint8_t>(in.Take(4));
  viewer.HorizonShift = in.Take(4);
  if (!ReadLevel(in, w)) return -1;  // not worth keeping: the loader would refuse it

  TDIB256 frame, banded;
  frame.SetWidth(kScreenWidth);
  frame.SetHeight(kScreenHeight);
  banded.SetWidth(kScreenWidth + kGuard);
  banded.SetHeight(kScreenHeight + kGuard);
  std::memset(frame.Bits(), kMarker, static_cast<size_t>(frame.BufferSize()));
  std::memset(banded.Bits(), kMarker, static_cast<size_t>(banded.BufferSize()));
  TRenderer(w, frame).RenderView(viewer);
  TRenderer(w, banded).RenderView(viewer);

  for (int32_t y = 0; y < banded.Height(); ++y)
    for (int32_t x = 0; x < banded.Width(); ++x) {
      const uint8_t b = banded.Bits()[static_cast<size_t>(banded.MaxY() - y) * banded.RowBytes() + x];
      if (x >= kScreenWidth || y >= kScreenHeight) {
        if (b != kMarker) {
          std::fprintf(stderr, "drawn outside 640 x 400 at (%d, %d)\n", x, y);
          std::abort();
        }
      } else if (b != frame.Bits()[static_cast<size_t>(frame.MaxY() - y) * frame.RowBytes() + x]) {
        std::fprintf(stderr, "the frames differ at (%d, %d)\n", x, y);
        std::abort();
      }
    }
  return 0;
}
