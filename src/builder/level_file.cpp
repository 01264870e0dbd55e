/*
 * Turns a level into the text the loader reads and puts it on disk. The whole text is built in
 * memory first, then written under a temporary name and renamed.
 */
#include "level_file.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

std::string LevelText(const TLevel& level) {
  std::string text;
  text.reserve(64 + level.Segs.size() * 80);
  char buf[32];
  auto number = [&](int32_t v, bool first) {
    std::snprintf(buf, sizeof buf, first ? "%d" : " %d", v);
    text += buf;
  };
  number(static_cast<int32_t>(level.Segs.size()), true);
  for (int32_t v : {level.PlayerX, level.PlayerY, level.EyeZ, level.Heading}) number(v, false);
  text += "\r\n";
  for (const TSeg& s : level.Segs) {
    for (int f = 0; f < kSegFileFieldCount; ++f) number(*SegField(s, f), f == 0);
    text += "\r\n";
  }
  return text;
}

void WriteLevelFile(const std::string& path, const TLevel& level) {
  const std::string temp = path + ".tmp";
  {
    // Binary mode keeps the CR LF pairs as they are; text mode on Windows would add a second CR.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    const std::string text = LevelText(level);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffer, so a full disk is noticed by the check below, before the rename.
    out.close();
    if (!out) {
      std::filesystem::remove(temp);
      throw std::runtime_error(path + ": cannot write the level file");
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::filesystem::remove(temp);
    throw std::runtime_error(path + ": cannot write the level file: " + ec.message());
  }
}
