#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "builder.h"

inline std::string ReadSourceFile(const std::string& relative) {
  std::ifstream in(std::string(O2VRAX_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The example map of the format's documentation, so that it stays buildable.
inline std::string DocumentedExampleMap() {
  const std::string doc = ReadSourceFile("docs/levels.md");
  const size_t begin = doc.find("```map\n");
  const size_t end = doc.find("```", begin + 7);
  if (begin == std::string::npos || end == std::string::npos) return "";
  return doc.substr(begin + 7, end - begin - 7);
}

// A room shaped like a star with slopes that cross each other's lines off the integer grid,
// so that the tree has to cut walls, some at points that need moving onto the line.
inline std::string StarRoomMap() {
  return "start 0 300 eye 40 heading 0\n"
         "sector star\n  floor 0 1\n  ceiling 128 2\n  wall 3 xoff 5\n"
         "  0 700\n  170 230\n  690 210\n  270 -110\n  430 -600\n  0 -310\n  -430 -600\n  -270 -110\n"
         "  -690 210\n  -170 230\n  0 700\n"
         "  hole wall 4\n  -37 -20\n  13 41\n  51 -9\n  -37 -20\n"
         "end\n";
}

// A room as wide as coordinates go, with a pillar: coordinate differences reach 65534.
inline std::string WideRoomMap() {
  return "start 0 -30000 eye 40 heading 0\n"
         "sector wide\n  floor 0 1\n  ceiling 128 2\n  wall 3\n"
         "  -32767 -32767\n  -32767 32767\n  32767 32767\n  32767 -32767\n  -32767 -32767\n"
         "  hole wall 4\n  -100 -100\n  -100 100\n  100 100\n  100 -100\n  -100 -100\n"
         "end\n";
}

struct TNamedMap {
  const char* Name;
  std::string Text;
};

inline std::vector<TNamedMap> BuiltMaps() {
  return {{"demo", ReadSourceFile("data/demo.map")},
          {"example", DocumentedExampleMap()},
          {"grid", GridMapText(7)},
          {"star", StarRoomMap()},
          {"wide", WideRoomMap()}};
}
