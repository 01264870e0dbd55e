/*
 * Parses viewer positions from text, either one view or a file of them. ReadViewsFile passes
 * "file:line" to ParseView as the place to name in errors, and one bad line rejects the whole
 * file.
 */
#include "views_file.h"

#include <charconv>
#include <fstream>

namespace {

bool ParseInt32(const std::string& text, int32_t& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it cannot use, so "12x" fails the end check; " 12" and
  // "+5" fail outright.
  return ec == std::errc() && ptr == end && !text.empty();
}

bool IsSkipped(const std::string& line) {
  // The blank test comes first, so line[0] is never read from an empty line.
  return line.find_first_not_of(" \t\r") == std::string::npos || line[0] == '#';
}

}  // namespace

TViewer ParseView(const std::string& text, const std::string& where) {
  std::vector<int32_t> parts;
  size_t begin = 0;
  while (true) {
    const size_t comma = text.find(',', begin);
    const std::string part = text.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin);
    int32_t v = 0;
    if (!ParseInt32(part, v)) throw EViewsError(where + ": '" + part + "' is not a 32-bit integer");
    parts.push_back(v);
    if (comma == std::string::npos) break;
    begin = comma + 1;
  }
  if (parts.size() != 5)
    throw EViewsError(where + ": expected five numbers X,Y,Z,HEADING,SHIFT, got " + std::to_string(parts.size()));
  // A heading of 300 becomes 44, and -1 becomes 255.
  return {parts[0], parts[1], parts[2], static_cast<uint8_t>(parts[3]), parts[4]};
}

std::vector<TViewer> ReadViewsFile(const std::string& file) {
  std::ifstream in(file);
  if (!in) throw EViewsError("cannot read views file " + file);
  std::vector<TViewer> views;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (IsSkipped(line)) continue;
    // getline leaves the \r of a CRLF ending, which would make the last number invalid.
    if (line.back() == '\r') line.pop_back();
    views.push_back(ParseView(line, file + ":" + std::to_string(number)));
  }
  if (in.bad()) throw EViewsError("cannot read views file " + file);
  if (views.empty()) throw EViewsError(file + ": no views");
  return views;
}
