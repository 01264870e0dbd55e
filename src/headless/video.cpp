/*
 * Exports a walk as a video by rendering its passes and feeding them as raw RGB to an ffmpeg child
 * process. WriteVideo settles the frame rate, container and encoder before it renders anything,
 * then maps each video frame to a pass, draws that pass if it is not the one already held, and
 * writes the pixels to TFfmpegPipe. The pipe object owns the child and the temporary output file;
 * only a call to Finish after the last frame puts the video in place.
 */
#include "video.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

#include "atomic_file.h"
#include "errors.h"
#include "frame_files.h"
#include "playback.h"

extern char** environ;

int64_t PassOfVideoFrame(int64_t frame, int64_t passes, int32_t passRate, int32_t fps) {
  // The division rounds down. With 30 passes a second, frame 5 shows pass 5 * 30 / 60 = 2 at 60
  // fps and pass 5 * 30 / 15 = 10 at 15 fps. A pass rate of 0 gives one frame to each pass.
  const int64_t pass = passRate == 0 || passRate == fps ? frame : frame * passRate / fps;
  return pass < passes ? pass : -1;
}

std::optional<TVideoContainer> VideoContainerOf(const std::string& file) {
  // Looking for a slash as well keeps a dot in a directory name from counting: "a.b/clip" stops at
  // the slash and has no extension.
  const size_t dot = file.find_last_of("./");
  if (dot == std::string::npos || file[dot] != '.') return std::nullopt;
  std::string extension = file.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::vector<std::string> h264 = {"-c:v", "libx264", "-pix_fmt", "yuv420p"};
  if (extension == "mp4") {
    std::vector<std::string> codec = h264;
    // Moves the MP4 index to the front of the file, so that playback can start before all of it
    // has been fetched.
    codec.insert(codec.end(), {"-movflags", "+faststart"});
    return TVideoContainer{"mp4", codec};
  }
  if (extension == "mkv") return TVideoContainer{"matroska", h264};
  // Sharp pixels compress poorly at VP9's default rate: a constant quality instead.
  if (extension == "webm")
    return TVideoContainer{"webm", {"-c:v", "libvpx-vp9", "-pix_fmt", "yuv420p", "-crf", "30", "-b:v", "0"}};
  return std::nullopt;
}

std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t begin = 0;
  while (begin <= dirs.size()) {
    // The last entry has no colon after it, so its end is clipped to the string's length; begin
    // then becomes size + 1 and the loop stops. An empty entry, as in "/bin::/usr/bin", means the
    // current directory.
    const size_t end = std::min(dirs.find(':', begin), dirs.size());
    const std::string dir = dirs.substr(begin, end - begin);
    const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    begin = end + 1;
  }
  return {};
}

namespace {

// ffmpeg reading raw frames from a pipe. The process ends in Finish, or when this is destroyed.
// ffmpeg writes the atomic writer's temporary file, which Finish puts in place once the video
// is whole, so a failed or killed encoder never leaves a truncated video or clobbers the file
// already there.
class TFfmpegPipe {
 public:
  TFfmpegPipe(const std::string& program, const TVideoOptions& o, const TVideoContainer& container, int32_t fps)
      : Out_(o.File) {
    const std::string size = std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight);
    const std::string scale =
        "scale=iw*" + std::to_string(o.Scale) + ":ih*" + std::to_string(o.Scale) + ":flags=neighbor";
    std::vector<std::string> args = {program, "-hide_banner", "-loglevel", "error", "-y", "-f", "rawvideo",
                                     "-pix_fmt", "rgb24", "-s", size, "-framerate", std::to_string(fps), "-i",
                                     "-", "-vf", scale};
    args.insert(args.end(), container.Codec.begin(), container.Codec.end());
    // The format is named outright, so ffmpeg need not infer it from the temporary file's name.
    args.insert(args.end(), {"-f", container.Format, Out_.TemporaryName()});
    int fds[2];
    // Close-on-exec keeps the child from inheriting the write end; if it held a copy, it would
    // never see the end of its input. The dup2 action below gives it the read end as standard
    // input, and that duplicate stays open across the exec.
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error(std::string("cannot make a pipe: ") + std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    std::vector<char*> argv;
    // These pointers lead into the strings of `args`, which must not change before the spawn.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int spawned = ::posix_spawn(&Pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    if (spawned != 0) {
      ::close(fds[1]);
      throw std::runtime_error("cannot start " + program + ": " + std::strerror(spawned));
    }
    Child_.emplace(Pid_);
    In_ = fds[1];
  }
  ~TFfmpegPipe() {
    // Closing the pipe comes before the wait, since ffmpeg reads until the end of its input and
    // would otherwise keep both processes waiting. After Status has reaped the child, In_ and Pid_
    // are -1 and nothing is left to do here.
    if (In_ >= 0) ::close(In_);
    Child_.reset();
    if (Pid_ > 0) ::waitpid(Pid_, nullptr, 0);
  }

  void Write(const uint8_t* data, size_t size) {
    while (size > 0) {
      // A pipe may accept fewer bytes than offered, so the loop carries on from where the write
      // stopped. On failure Status collects the child and supplies the reason, such as " with exit
      // code 1".
      const ssize_t n = ::write(In_, data, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw std::runtime_error("ffmpeg stopped taking frames" + Status());
      data += n;
      size -= static_cast<size_t>(n);
    }
  }

  // ffmpeg closes its output without flushing it to the disk; the commit flushes it first.
  void Finish() {
    // Status closes the pipe, which tells ffmpeg that the frames are over, and waits for it to
    // exit; committing any earlier could publish a half-written video.
    const std::string status = Status();
    if (!status.empty()) throw std::runtime_error("ffmpeg failed" + status);
    Out_.Commit();
  }

 private:
  // Waits for ffmpeg to end; empty when it ended well.
  std::string Status() {
    if (In_ >= 0) {
      ::close(In_);
      In_ = -1;
    }
    // Withdrawn before the wait, because once the child is reaped its process id may be reused.
    Child_.reset();
    int status = 0;
    if (::waitpid(Pid_, &status, 0) != Pid_) return ": " + std::string(std::strerror(errno));
    Pid_ = -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status) == 0 ? "" : " with exit code " + std::to_string(WEXITSTATUS(status));
    return " on signal " + std::to_string(WTERMSIG(status));
  }

  TAtomicFile Out_;
  std::optional<TChildProcess> Child_;  // while ffmpeg runs, for the signal handler
  pid_t Pid_ = -1;
  int In_ = -1;
};

// The frame's palette indices as red, green and blue, top row first.
void FrameToRgb(const TDIB256& dib, std::vector<uint8_t>& rgb) {
  const auto& pal = dib.LogicalPalette().palPalEntry;
  // `rgb` is not resized here: it must already hold Width() * Height() * 3 bytes.
  uint8_t* out = rgb.data();
  for (int32_t y = 0; y < dib.Height(); ++y) {
    const uint8_t* row = dib.Row(y);
    for (int32_t x = 0; x < dib.Width(); ++x, out += 3) {
      const TPaletteEntry& e = pal[row[x]];
      out[0] = e.peRed, out[1] = e.peGreen, out[2] = e.peBlue;
    }
  }
}

}  // namespace

void WriteVideo(const TScene& scene, const TWalk& walk, const TVideoOptions& options) {
  const int32_t fps = options.Fps > 0 ? options.Fps : walk.Rate;
  if (fps <= 0) throw std::runtime_error("the walk was recorded without a pass rate; give the video's rate with --fps");
  const std::optional<TVideoContainer> container = VideoContainerOf(options.File);
  if (!container) throw std::runtime_error(std::string("a video's name must end in ") + kVideoExtensions);
  const std::string ffmpeg = FindOnPath("ffmpeg");
  if (ffmpeg.empty()) throw std::runtime_error(kFfmpegMissing);
  // A pipe whose reader has died must fail a write, not end this process.
  ::signal(SIGPIPE, SIG_IGN);

  TDIB256 dib;
  MakeFrameBuffer(scene, dib);
  TRenderer renderer(scene, dib);
  std::vector<uint8_t> rgb(static_cast<size_t>(kScreenWidth) * kScreenHeight * 3);
  const int64_t passes = static_cast<int64_t>(walk.Passes.size());
  // Rounded up to agree with PassOfVideoFrame: 10 passes at rate 30 and 20 fps give (200 + 29) /
  // 30 = 7 frames, the last showing pass 6 * 30 / 20 = 9. It only feeds the progress line; the
  // loop ends on the -1.
  const int64_t frames = walk.Rate == 0 || walk.Rate == fps ? passes : (passes * fps + walk.Rate - 1) / walk.Rate;
  // The file's own failures name it through the caller.
  try {
    TFfmpegPipe pipe(ffmpeg, options, *container, fps);
    TProgressLine progress("video frame", frames);
    // The pass whose pixels `rgb` holds, so a repeated pass is written again without being
    // rendered again.
    int64_t shown = -1;
    for (int64_t f = 0;; ++f) {
      const int64_t pass = PassOfVideoFrame(f, passes, walk.Rate, fps);
      if (pass < 0) break;
      if (pass != shown) {
        RenderFreshFrame(renderer, dib, walk.Passes[static_cast<size_t>(pass)]);
        FrameToRgb(dib, rgb);
        shown = pass;
      }
      pipe.Write(rgb.data(), rgb.size());
      progress.Update(f + 1);
    }
    pipe.Finish();
  } catch (const EInOutError& e) {
    throw std::runtime_error(e.Message());
  }
}
