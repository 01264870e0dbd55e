#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Where an installed viewer finds the demo level: beside its programs, in
// PREFIX/share/o2vrax/demo for a program in PREFIX/bin, whatever the prefix.
std::filesystem::path InstalledDemoDirectory(const std::filesystem::path& executableDir);

// The directory whose level start-up opens, with the pictures beside it, as the installed demo,
// or nothing. That is only when no level is named (levelArgs empty), the working directory holds
// no level1.bsp of its own, and the demo is installed beside the program.
std::optional<std::filesystem::path> DemoDirectoryToOpen(const std::vector<std::string>& levelArgs,
                                                         const std::filesystem::path& executableDir);
