#include "startup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>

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
  if (!IsRegularFile(file)) return false;
  char magic[4] = {};
  std::ifstream in(file, std::ios::binary);
  return in.read(magic, 4) && (std::memcmp(magic, "IWAD", 4) == 0 || std::memcmp(magic, "PWAD", 4) == 0);
}

EStartupError Explained(const EStartupError& e, const std::string& hint) {
  return EStartupError(std::string(e.what()) + "; " + hint, e.File(), e.Message() + "; " + hint);
}

// A missing picture is most often a level opened from the wrong place.
std::string MissingPictureHint(const std::string& levelFile) {
  if (!IsRegularFile(levelFile))
    return "no level file " + levelFile + " either: run in a level's directory, or give that directory as the level";
  return {};
}

// Enters a directory for as long as it lives, and goes back to where it was.
class TDirectoryVisit {
 public:
  explicit TDirectoryVisit(const std::string& dir) : Back_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (Back_ < 0 || ::chdir(dir.c_str()) != 0) {
      const std::string message = std::string("cannot enter the directory: ") + std::strerror(errno);
      if (Back_ >= 0) ::close(Back_);
      throw EStartupError(dir + ": " + message, dir, message);
    }
  }
  ~TDirectoryVisit() {
    // Where it came from was there a moment ago; if it has gone, there is nowhere to go back to.
    [[maybe_unused]] const int gone = ::fchdir(Back_);
    ::close(Back_);
  }
  TDirectoryVisit(const TDirectoryVisit&) = delete;
  TDirectoryVisit& operator=(const TDirectoryVisit&) = delete;

 private:
  int Back_;
};

std::shared_ptr<const TScene> LoadSceneOrExplain(const std::string& levelFile);

// A wrong directory is told as such, not as a missing picture.
void RequireLevelInDirectory(const std::string& dir, const std::string& levelFile) {
  if (IsRegularFile(levelFile)) return;
  const std::string message = "no level in this directory: looked for " + levelFile;
  throw EStartupError(dir + ": " + message, dir, message);
}

// The level file `levelFile` of a directory, loaded with the pictures beside it; the files a
// report names are named as seen from where the program runs.
std::shared_ptr<const TScene> LoadSceneInDirectory(const std::string& dir, const std::string& levelFile) {
  TDirectoryVisit visit(dir);
  try {
    RequireLevelInDirectory(dir, levelFile);
    return LoadSceneOrExplain(levelFile);
  } catch (const EStartupError& e) {
    if (e.File().empty() || e.File() == dir) throw;
    const std::string file = dir + "/" + e.File();
    std::string report = e.what();
    if (const size_t at = report.find(e.File()); at != std::string::npos) report.replace(at, e.File().size(), file);
    throw EStartupError(report, file, e.Message());
  }
}

std::shared_ptr<const TScene> LoadSceneOrExplain(const std::string& levelFile) {
  if (LooksLikeWad(levelFile)) {
    const std::string message = "a WAD file, not a level: make its maps into level directories with o2vrax-import " +
                                levelFile + " -o DIR, then open DIR";
    throw EStartupError(levelFile + ": " + message, levelFile, message);
  }
  try {
    return LoadScene(levelFile);
  } catch (const EInOutError& e) {
    const std::string hint = e.Code() == 2 && e.File() != levelFile ? MissingPictureHint(levelFile) : std::string();
    if (hint.empty()) throw;
    throw Explained(e, hint);
  }
}

}  // namespace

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
  const std::string levelFile = StartupLevelFile(args);
  // A level named with its directory is loaded with that directory's pictures, as the
  // directory itself would be.
  if (const size_t slash = levelFile.rfind('/'); slash != std::string::npos && IsRegularFile(levelFile)) {
    const std::string dir = slash == 0 ? "/" : levelFile.substr(0, slash);
    return {false, LoadSceneInDirectory(dir, levelFile.substr(slash + 1))};
  }
  return {false, LoadSceneOrExplain(levelFile)};
}
