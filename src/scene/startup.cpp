#include "startup.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "errors.h"

namespace {

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// By its name or by its first four bytes, which every WAD begins with.
bool LooksLikeWad(const std::string& file) {
  std::string lower = file;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".wad") == 0) return true;
  return IsWadFile(file);
}

EStartupError Explained(const EStartupError& e, const std::string& hint) {
  return EStartupError(std::string(e.what()) + "; " + hint, e.File(), e.Message() + "; " + hint);
}

// A missing picture is most often a level opened from the wrong place. The level is named as
// `shown`, its name in its directory.
std::string MissingPictureHint(const std::string& levelPath, const std::string& shown) {
  if (!IsRegularFile(levelPath))
    return "no level file " + shown + " either: run in a level's directory, or give that directory as the level";
  return {};
}

// A wrong directory is told as such, not as a missing picture.
void RequireLevelInDirectory(const std::string& dir, const std::string& levelFile) {
  if (IsRegularFile(AssetPath(dir, levelFile))) return;
  const std::string message = "no level in this directory: looked for " + levelFile;
  throw EStartupError(dir + ": " + message, dir, message);
}

}  // namespace

bool IsWadFile(const std::string& path) {
  // Opened as every reader opens: a FIFO or a device, even one put there after a check, is
  // never waited on.
  char magic[4] = {};
  try {
    TBlockFile file;
    if (!file.TryOpen(path, TFileMode::ReadOnly) || file.Size() < 4) return false;
    file.Read(magic, 4);
  } catch (const std::exception&) {
    return false;
  }
  return std::memcmp(magic, "IWAD", 4) == 0 || std::memcmp(magic, "PWAD", 4) == 0;
}

std::string LevelFileName(const std::string& argument) {
  // Any dot counts, even one in a directory name.
  if (argument.find('.') != std::string::npos) return argument;
  return argument + kDefaultExtension;
}

std::string StartupLevelFile(const std::vector<std::string>& args) {
  return LevelFileName(args.empty() ? kDefaultLevelName : args.front());
}

std::optional<std::string> LevelDirectoryArgument(const std::vector<std::string>& args) {
  if (args.empty() || !IsDirectory(args.front())) return std::nullopt;
  return args.front();
}


TStartup StartUp(const std::vector<std::string>& args) {
  if (!args.empty() && args.front() == "/?") return {true, nullptr};
  if (const auto dir = LevelDirectoryArgument(args)) return {false, LoadSceneInDirectory(*dir, StartupLevelFile({}))};
  return {false, StartUpLevelFile(StartupLevelFile(args))};
}

std::shared_ptr<const TScene> LoadSceneExplained(const std::string& dir, const std::string& levelFile) {
  const std::string levelPath = AssetPath(dir, levelFile);
  if (LooksLikeWad(levelPath)) {
    const std::string message = "a WAD file, not a level: make its maps into level directories with o2vrax-import " +
                                levelPath + " -o DIR, then open DIR";
    throw EStartupError(levelPath + ": " + message, levelPath, message);
  }
  try {
    return LoadScene(dir, levelFile);
  } catch (const EInOutError& e) {
    const std::string hint = e.Code() == 2 && e.File() != levelPath ? MissingPictureHint(levelPath, levelFile) : std::string();
    if (hint.empty()) throw;
    throw Explained(e, hint);
  }
}

std::shared_ptr<const TScene> LoadSceneInDirectory(const std::string& dir, const std::string& levelFile) {
  RequireLevelInDirectory(dir, levelFile);
  return LoadSceneExplained(dir, levelFile);
}

std::shared_ptr<const TScene> StartUpLevelFile(const std::string& levelFile) {
  // A level named with its directory is loaded with that directory's pictures, as the
  // directory itself would be.
  if (const size_t slash = levelFile.rfind('/'); slash != std::string::npos && IsRegularFile(levelFile)) {
    const std::string dir = slash == 0 ? "/" : levelFile.substr(0, slash);
    return LoadSceneInDirectory(dir, levelFile.substr(slash + 1));
  }
  return LoadSceneExplained({}, levelFile);
}
