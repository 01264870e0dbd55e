/*
 * Turns the command line into a level name, then loads the level and the palette.
 */
#include "world.h"

std::string LevelFileName(const std::string& argument) {
  // Any dot counts, even one in a directory name.
  if (argument.find('.') != std::string::npos) return argument;
  return argument + kDefaultExtension;
}

TStartupResult StartUp(TWorld& world, const std::vector<std::string>& args) {
  world.LevelName = args.empty() ? kDefaultLevelName : args.front();
  if (world.LevelName == "/?") return TStartupResult::UsageRequested;
  // Must precede the loads, which open their asset files in this mode.
  world.AssetOpenMode = TFileMode::ReadOnly;
  world.LevelName = LevelFileName(world.LevelName);
  world.LoadLevel();
  world.LoadPalette();
  return TStartupResult::Loaded;
}
