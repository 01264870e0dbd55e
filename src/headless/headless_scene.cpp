#include "headless_scene.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "errors.h"
#include "level_import.h"
#include "startup.h"
#include "temporary_paths.h"
#include "viewer_motion.h"

namespace fs = std::filesystem;

namespace {

// The level file `levelFile` of `dir` with the assets beside it, reported as the tools report
// a level that cannot be opened. A directory the caller named (`named`) without that level in
// it is told as such, as the tools tell it, rather than as a missing picture.
std::shared_ptr<const TScene> LoadLevelIn(const fs::path& dir, const std::string& levelFile, bool named = false) {
  std::error_code error;
  if (!fs::is_directory(dir, error)) throw EOpenError(dir.string() + ": not a directory", !fs::exists(dir, error));
  try {
    return named ? LoadSceneInDirectory(dir.string(), levelFile) : LoadSceneExplained(dir.string(), levelFile);
  } catch (const std::exception& e) {
    const fs::path file = FailingFile(e, AssetPath(dir, levelFile));
    throw EOpenError(file.lexically_normal().string() + ": " + FailureMessage(e), false);
  }
}

// A private temporary directory removed with everything in it when this goes, or on a signal
// in a program that removes its temporaries then.
class TTemporaryDirectory {
 public:
  TTemporaryDirectory() {
    const std::string base = (fs::temp_directory_path() / "o2vrax-map").string();
    if (Made_.Create(base, true, 0700) < 0) throw EOpenError(base + ": cannot make a temporary directory", false);
    Path_ = Made_.Name();
  }
  ~TTemporaryDirectory() {
    std::error_code ignored;
    fs::remove_all(Path_, ignored);
  }
  const fs::path& Path() const { return Path_; }

 private:
  TTemporaryPath Made_;
  fs::path Path_;
};

std::shared_ptr<const TScene> ImportAndLoad(const std::string& wadPath, std::string map, const TWadOpenOptions& how) {
  const TTemporaryDirectory temp;
  const fs::path dir = temp.Path() / "level";
  try {
    const TWadFile wad = TWadFile::Open(wadPath);
    std::optional<TWadFile> iwad;
    if (!how.Iwad.empty()) iwad = TWadFile::Open(how.Iwad);
    TImportOptions options;
    options.Map = std::move(map);
    options.OpenDoors = how.OpenDoors;
    WriteImport(ImportMap(wad, iwad ? &*iwad : nullptr, options), dir);
  } catch (const std::exception& e) {
    throw EOpenError(e.what(), false);
  }
  return LoadLevelIn(dir, kDefaultLevelFile);
}

}  // namespace

std::unique_ptr<THeadlessScene> THeadlessScene::Open(const std::string& path, const std::string& map,
                                                     const TWadOpenOptions& wad) {
  std::error_code error;
  const fs::path p(path);
  if (!fs::exists(p, error)) throw EOpenError(path + ": no such file or directory", true);
  std::shared_ptr<const TScene> scene;
  if (!map.empty() || (fs::is_regular_file(p, error) && IsWadFile(path)))
    scene = ImportAndLoad(path, map, wad);
  else if (fs::is_directory(p, error))
    scene = LoadLevelIn(p, kDefaultLevelFile, true);
  else
    scene = LoadLevelIn(p.has_parent_path() ? p.parent_path() : fs::path("."), p.filename().string());
  return std::unique_ptr<THeadlessScene>(new THeadlessScene(std::move(scene)));
}

THeadlessScene::THeadlessScene(std::shared_ptr<const TScene> scene) : Scene_(std::move(scene)), Renderer_(*Scene_) {}

TViewer THeadlessScene::Start() const { return Scene_->Level.Start; }

void THeadlessScene::Render(const TViewer& viewer, const TViewOutput& out) { Renderer_.Render(viewer, out); }

void THeadlessScene::RenderMany(const std::vector<TViewer>& views, int jobs, const TViewOutput& out) const {
  RenderViews(*Scene_, views, jobs, out);
}

TViewer THeadlessScene::Step(const TViewer& from, double forward, double strafe, double turn, bool walk) const {
  TViewerMotion motion(Scene_->Level);
  const TViewer placed = motion.SetWalking(from, walk);
  TMotionRequest request;
  request.Forward = forward;
  request.Right = strafe;
  request.Turn = turn;
  // The eye eases over a step in the passes after it; a step of its own lets it arrive.
  request.PassSeconds = TViewerMotion::kEyeFollowSeconds;
  return motion.Step(placed, request);
}

std::optional<TSpace> THeadlessScene::SpaceAt(int32_t x, int32_t y) const { return ::SpaceAt(Scene_->Level.Segs, x, y); }
