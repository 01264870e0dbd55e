#pragma once
// Video export: frames piped as raw RGB into ffmpeg, which writes the container that the
// file's extension names: H.264 in MP4 or Matroska, VP9 in WebM.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// How ffmpeg writes one container: its format name and the encoder options for it.
struct TVideoContainer {
  const char* Format;
  std::vector<std::string> Codec;
};

// The container that a video file's extension names (.mp4, .mkv or .webm, in any case), or
// nothing for any other name.
std::optional<TVideoContainer> VideoContainerOf(const std::string& file);
inline constexpr const char* kVideoExtensions = ".mp4, .mkv or .webm";

// The pass shown in video frame `frame`: the video runs at the walk's speed, so at a frame
// rate other than the pass rate passes are repeated or skipped. Returns -1 past the end.
int64_t PassOfVideoFrame(int64_t frame, int64_t passes, int32_t passRate, int32_t fps);

// The directory entry of an executable `name` on PATH, or empty.
std::string FindOnPath(const std::string& name);

// Renders every video frame and pipes it to ffmpeg. Throws std::runtime_error when the file's
// extension names no container or ffmpeg is missing (both before anything is rendered), fails,
// or the walk has no pass rate and no --fps.
void WriteVideo(const TScene& scene, const TWalk& walk, const TVideoOptions& options);
