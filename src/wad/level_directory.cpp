#include "level_directory.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <stdexcept>
#include <system_error>

#include "asset_format.h"
#include "startup.h"
#include "things_format.h"
#include "temporary_paths.h"

namespace fs = std::filesystem;

namespace {

bool IsFileNameByte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool IsTwoDigits(const std::string& s) { return s.size() == 2 && s[0] >= '0' && s[0] <= '9' && s[1] >= '0' && s[1] <= '9'; }

// A slot picture's name: STEM, two digits, ".BMP".
bool IsSlotPicture(const std::string& name, const std::string& stem) {
  return name.size() == stem.size() + 6 && name.compare(0, stem.size(), stem) == 0 &&
         IsTwoDigits(name.substr(stem.size(), 2)) && name.compare(stem.size() + 2, 4, ".BMP") == 0;
}

bool IsLevelCopy(const std::string& name) {
  if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".bsp") != 0) return false;
  const std::string stem = name.substr(0, name.size() - 4);
  return MapFileStem(stem) == stem;
}

bool IsImportedName(const std::string& name, const std::set<std::string>& ours) {
  return ours.count(name) || name == kPaletteFile || name == kGunFile || name == kLightTableFile ||
         name == kThingsFile || name == kSpritesFile ||
         IsSlotPicture(name, "WALL") || IsSlotPicture(name, "FLOOR") || IsLevelCopy(name);
}

// `dir` made absolute without "." or ".." parts or a final slash, so that it has the name the
// directory is to take.
fs::path Destination(const fs::path& dir) {
  fs::path target = fs::absolute(dir).lexically_normal();
  if (!target.has_filename()) target = target.parent_path();
  return target;
}

// A new empty directory beside `target` named ".NAME.import." and six random letters, made
// with mkdir under the umask (mkdtemp would make it 0700) and registered, so that a signal in
// the middle of the import removes it with what it holds.
void MakeDirectoryBeside(const fs::path& target, TTemporaryPath& made) {
  const std::string base = target.parent_path().string() + "/." + target.filename().string() + ".import";
  if (made.Create(base, true, 0777) < 0)
    throw std::runtime_error("cannot create a directory beside it: " + std::string(std::strerror(errno)));
}

// Puts the new directory in place of the old one: both names swapped in one step, so that the
// destination is never missing, or, where the file system cannot swap, the old one moved aside
// first. Afterwards `fresh` names the old directory.
void SwapDirectories(const fs::path& fresh, const fs::path& target) {
#ifdef RENAME_EXCHANGE
  if (::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) return;
  if (errno != EINVAL && errno != ENOSYS) throw std::system_error(errno, std::generic_category(), "cannot replace it");
#endif
  const fs::path aside = fresh.string() + "-old";
  fs::rename(target, aside);
  fs::rename(fresh, target);
  fs::rename(aside, fresh);
}

// Renames the new directory to the destination unless something has taken that name meanwhile.
void MoveIntoPlace(const fs::path& fresh, const fs::path& target) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return;
  if (errno != EINVAL && errno != ENOSYS) throw std::system_error(errno, std::generic_category(), "cannot move it into place");
#endif
  fs::rename(fresh, target);
}

// Refuses what may not be replaced; returns whether there is a directory to replace.
bool CheckExisting(const fs::path& target, const std::vector<TAssetFile>& files, TExistingDirectory existing) {
  const fs::file_status st = fs::symlink_status(target);
  if (!fs::exists(st)) return false;
  if (fs::is_symlink(st)) throw std::runtime_error("is a symbolic link; give the directory itself");
  if (!fs::is_directory(st)) throw std::runtime_error("exists and is not a directory");
  // An empty directory, made for the import by hand, holds nothing to lose.
  if (fs::is_empty(target)) return true;
  std::vector<std::string> ours;
  for (const TAssetFile& f : files) ours.push_back(f.Name);
  const std::string why = NotALevelDirectory(target, ours);
  if (!why.empty())
    throw std::runtime_error("exists and is not a level directory (" + why + "); nothing was written: give a new directory");
  if (existing == TExistingDirectory::Refuse)
    throw std::runtime_error("exists: add --force to replace this level directory");
  return true;
}

}  // namespace

std::string MapFileStem(const std::string& mapName) {
  std::string stem = mapName.empty() ? "MAP" : mapName;
  for (char& c : stem)
    if (!IsFileNameByte(c)) c = '_';
  return stem;
}

std::string NotALevelDirectory(const fs::path& dir, const std::vector<std::string>& ours) {
  const std::set<std::string> names(ours.begin(), ours.end());
  bool level = false;
  std::error_code error;
  for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (!it->is_regular_file(error) || it->is_symlink(error)) return "it holds " + name + ", which is no regular file";
    if (!IsImportedName(name, names)) return "it holds " + name + ", which no import wrote";
    level = level || name == kDefaultLevelFile;
  }
  if (error) return "it cannot be read: " + error.message();
  return level ? "" : std::string("it holds no ") + kDefaultLevelFile;
}

void WriteLevelDirectory(const fs::path& dir, const std::vector<TAssetFile>& files, TExistingDirectory existing) {
  const fs::path target = Destination(dir);
  try {
    if (target == target.root_path()) throw std::runtime_error("is the root directory");
    const bool replace = CheckExisting(target, files, existing);
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    if (error) throw std::runtime_error("cannot create the directory it lies in: " + error.message());
    TTemporaryPath made;
    MakeDirectoryBeside(target, made);
    const fs::path fresh = made.Name();
    try {
      WriteAssetFiles(fresh, files);
      if (replace) SwapDirectories(fresh, target);
      else MoveIntoPlace(fresh, target);
      if (replace) fs::remove_all(fresh);
    } catch (...) {
      std::error_code ignored;
      fs::remove_all(fresh, ignored);
      throw;
    }
  } catch (const std::exception& e) {
    throw std::runtime_error(dir.string() + ": " + e.what());
  }
}
