#include "level_writer.h"

#include <cstdio>

#include "atomic_file.h"

std::string LevelText(const TLevel& level) {
  std::string text;
  text.reserve(64 + level.Segs.size() * 80);
  char buf[32];
  auto number = [&](int32_t v, bool first) {
    std::snprintf(buf, sizeof buf, first ? "%d" : " %d", v);
    text += buf;
  };
  number(static_cast<int32_t>(level.Segs.size()), true);
  const TViewer& start = level.Start;
  for (int32_t v : {start.X, start.Y, start.EyeZ, int32_t{start.Heading}}) number(v, false);
  text += "\r\n";
  for (const TSeg& s : level.Segs) {
    for (int f = 0; f < kSegFileFieldCount; ++f) number(*SegField(s, f), f == 0);
    // A fully lit record is written as levels without light always were; a middle texture
    // follows the light, which it then needs in front of it.
    if (HasLight(s) || HasMidTex(s))
      for (TSegMember f : kLightFields) number(s.*f, false);
    if (HasMidTex(s))
      for (TSegMember f : kMidFields) number(s.*f, false);
    text += "\r\n";
  }
  return text;
}

void WriteLevelFile(const std::string& path, const TLevel& level) { WriteFileAtomically(path, LevelText(level)); }
