#pragma once
// Video export: frames piped as raw RGB into ffmpeg, which writes H.264 in MP4.
#include <cstdint>
#include <string>

#include "walk_file.h"
#include "scene.h"

struct TVideoOptions {
  std::string File;
  int32_t Fps = 0;    // frames per second of the video; 0 = the walk's pass rate
  int32_t Scale = 1;  // whole-number nearest-neighbour enlargement
};

inline constexpr int32_t kMaxVideoScale = 8;
inline constexpr const char* kFfmpegMissing =
    "ffmpeg is needed to write videos and was not found on the PATH; on Debian install it with: "
    "apt-get install ffmpeg";

// The pass shown in video frame `frame`: the video runs at the walk's speed, so at a frame
// rate other than the pass rate passes are repeated or skipped. Returns -1 past the end.
int64_t PassOfVideoFrame(int64_t frame, int64_t passes, int32_t passRate, int32_t fps);

// The directory entry of an executable `name` on PATH, or empty.
std::string FindOnPath(const std::string& name);

// Renders every video frame and pipes it to ffmpeg. Throws std::runtime_error when ffmpeg is
// missing (before anything is rendered), fails, or the walk has no pass rate and no --fps.
void WriteVideo(const TScene& scene, const TWalk& walk, const TVideoOptions& options);
