#include "startup.h"

std::string LevelFileName(const std::string& argument) {
  // Any dot counts, even one in a directory name.
  if (argument.find('.') != std::string::npos) return argument;
  return argument + kDefaultExtension;
}

std::string StartupLevelFile(const std::vector<std::string>& args) {
  return LevelFileName(args.empty() ? kDefaultLevelName : args.front());
}

TStartup StartUp(const std::vector<std::string>& args) {
  if (!args.empty() && args.front() == "/?") return {true, nullptr};
  return {false, LoadScene(StartupLevelFile(args))};
}
