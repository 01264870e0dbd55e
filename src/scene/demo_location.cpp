/*
 * Picks the demo directory by applying one file test first to the working directory, then to the
 * installed location.
 */
#include "demo_location.h"

#include "startup.h"

namespace {

bool HoldsDefaultLevel(const std::filesystem::path& dir) {
  // With an error code, a failed lookup yields false instead of throwing.
  std::error_code error;
  return std::filesystem::is_regular_file(dir / kDefaultLevelFile, error);
}

}  // namespace

std::filesystem::path InstalledDemoDirectory(const std::filesystem::path& executableDir) {
  // Resolves ".." textually, without disk access: /usr/bin gives /usr/share/o2vrax/demo.
  return (executableDir / ".." / "share" / "o2vrax" / "demo").lexically_normal();
}

std::optional<std::filesystem::path> DemoDirectoryToOpen(const std::vector<std::string>& levelArgs,
                                                         const std::filesystem::path& executableDir) {
  if (!levelArgs.empty() || HoldsDefaultLevel(".")) return std::nullopt;
  const std::filesystem::path demo = InstalledDemoDirectory(executableDir);
  if (!HoldsDefaultLevel(demo)) return std::nullopt;
  return demo;
}
