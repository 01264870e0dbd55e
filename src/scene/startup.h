#pragma once
#include <memory>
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

// What start-up gives: the loaded scene, or a request for the usage text and no scene.
struct TStartup {
  bool UsageRequested = false;
  std::shared_ptr<const TScene> Scene;
};

// Start-up: answers "/?" without loading anything, and otherwise loads the scene of
// StartupLevelFile(args) with asset files opened read-only. Raises EStartupError on failure.
TStartup StartUp(const std::vector<std::string>& args);
