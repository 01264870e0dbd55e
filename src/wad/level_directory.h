#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "asset_set.h"

// Where an import's files go: one level directory, made whole beside its final place and
// renamed into it, whose file names the project chooses.

// The stem of the level copy named after a map, "E1M1" for E1M1. A map's name is a lump name
// of up to 8 bytes that the WAD chooses, never a path: every byte but a letter, a digit, '_' or
// '-' becomes '_', so that "../E1" gives "___E1" and the file stays inside its directory.
std::string MapFileStem(const std::string& mapName);

// What to do with a directory already at the destination.
enum class TExistingDirectory {
  Refuse,        // refuse it, whatever it holds
  ReplaceLevel,  // replace it when it is a level directory, refuse anything else
};

// Why `dir` is no level directory; empty when it is one. A level directory holds level1.bsp
// and nothing but regular files an import or the viewer writes: the names in `ours` (the
// files of the import about to replace it), level copies (*.bsp with a name MapFileStem
// keeps), wall and flat slot pictures (WALLnn.BMP, FLOORnn.BMP), TEXTURES.PAL, GUN.BMP and the
// viewer's light table PALTBL.DAT.
std::string NotALevelDirectory(const std::filesystem::path& dir, const std::vector<std::string>& ours);

// Writes `files` as the directory `dir`. They are written into a new directory beside it
// (mode 0777 under the umask, as mkdir gives), which is then renamed to `dir`; an existing
// level directory is swapped with it in one step (where the file system cannot, it is moved
// aside first) and then removed. A failure leaves `dir` as it was and nothing beside it.
// Raises std::runtime_error naming `dir` and what is wrong: an existing `dir` that `existing`
// does not allow to replace, a symbolic link, a file, or a directory that cannot be written.
void WriteLevelDirectory(const std::filesystem::path& dir, const std::vector<TAssetFile>& files,
                         TExistingDirectory existing);
