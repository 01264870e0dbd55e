#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scene.h"

inline constexpr const char* kDefaultLevelName = "level1";
inline constexpr const char* kDefaultExtension = ".bsp";
inline constexpr const char* kUsageText = "O2VRAX [filename[.bsp]]";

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

// Start-up: answers "/?" without loading anything, and otherwise loads the scene of
// StartupLevelFile(args) with asset files opened read-only; for a directory its level1.bsp, and
// for a level file named with a directory part (other/level1.bsp) that file, with the pictures
// of that directory (the working directory is back as it was afterwards). Raises
// EStartupError on failure.
// The usual mistakes are told as such: a WAD file given as the level says how to import it,
// and a picture missing from the working directory says where the level is not, or that a
// level elsewhere is opened by its directory.
TStartup StartUp(const std::vector<std::string>& args);
