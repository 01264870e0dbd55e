/*
 * Reads viewer positions from a text file, either one per line or as the passes of a recorded
 * walk, and turns walk errors into EViewsError so that callers have one type to catch.
 */
#include "views_file.h"

#include <sstream>

#include "walk_file.h"

namespace {

bool IsSkipped(const std::string& line) {
  // An empty line satisfies the first test, so line[0] is not read, and the caller's line.back()
  // always has a character.
  return line.find_first_not_of(" \t\r") == std::string::npos || line[0] == '#';
}

bool StartsAWalk(const std::string& line) { return line.rfind(std::string(kWalkMagic) + " ", 0) == 0; }

}  // namespace

std::vector<TViewer> ReadViewsFile(const std::string& file) {
  std::istringstream in;
  try {
    in.str(ReadWalkText(file));
  } catch (const EWalkError& e) {
    throw EViewsError(e.what());
  }
  std::vector<TViewer> views;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (number == 1 && StartsAWalk(line)) {
      // Back to the start, because ParseWalk must see the header line that getline has just
      // consumed.
      in.seekg(0);
      try {
        return ParseWalk(in, file).Passes;
      } catch (const EWalkError& e) {
        throw EViewsError(e.what());
      }
    }
    if (IsSkipped(line)) continue;
    if (line.back() == '\r') line.pop_back();
    std::string error;
    const std::optional<TViewer> v = ParseView(line, error);
    if (!v) throw EViewsError(file + ":" + std::to_string(number) + ": " + error);
    views.push_back(*v);
  }
  if (in.bad()) throw EViewsError("cannot read views file " + file);
  if (views.empty()) throw EViewsError(file + ": no views");
  return views;
}
