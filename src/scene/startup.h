#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scene.h"

inline constexpr const char* kDefaultLevelName = "level1";
inline constexpr const char* kDefaultExtension = ".bsp";
inline constexpr const char* kDefaultLevelFile = "level1.bsp";  // the two above together
inline constexpr const char* kUsageText = "O2VRAX [filename[.bsp]]";

// Whether `path` is a regular file that begins as a WAD file does ("IWAD" or "PWAD"). A FIFO
// or a device is never opened for the test.
bool IsWadFile(const std::string& path);

// The level file name that start-up opens for the given first argument.
std::string LevelFileName(const std::string& argument);
// The level file that start-up opens for the arguments (args[0] is the first argument after
// the program name; the rest are ignored).
std::string StartupLevelFile(const std::vector<std::string>& args);

// A level argument that names a directory: that directory, whose level1.bsp start-up opens
// with the pictures beside it. Nothing for any other argument (none, a file, a name that is
// not there).
std::optional<std::string> LevelDirectoryArgument(const std::vector<std::string>& args);

// What start-up gives: the loaded scene, or a request for the usage text and no scene.
struct TStartup {
  bool UsageRequested = false;
  std::shared_ptr<const TScene> Scene;
};

// The level file `levelFile` of directory `dir` (the working directory when empty): LoadScene,
// with the usual mistakes told as StartUp tells them.
std::shared_ptr<const TScene> LoadSceneExplained(const std::string& dir, const std::string& levelFile);
// LoadSceneExplained for a directory named by the user, one without that level being reported
// as such. The working directory is neither used nor changed. Raises EStartupError on failure.
std::shared_ptr<const TScene> LoadSceneInDirectory(const std::string& dir, const std::string& levelFile);
// The level file as start-up opens it: one named with a directory part (other/level1.bsp) is
// loaded from that directory by LoadSceneInDirectory, and any other from the working directory.
std::shared_ptr<const TScene> StartUpLevelFile(const std::string& levelFile);

// Start-up: answers "/?" without loading anything, and otherwise loads the scene of
// StartupLevelFile(args) with asset files opened read-only; for a directory its level1.bsp, and
// for a level file named with a directory part (other/level1.bsp) that file, with the pictures
// of that directory (the working directory is not changed). Raises
// EStartupError on failure.
// The usual mistakes are told as such: a WAD file given as the level says how to import it,
// and a picture missing from the working directory says where the level is not, or that a
// level elsewhere is opened by its directory.
TStartup StartUp(const std::vector<std::string>& args);
