/*
 * Converts a viewer position to and from one line of comma-separated numbers, with the same field
 * order in both directions.
 */
#include "view_text.h"

#include <charconv>

#include "shown_input.h"

std::optional<TViewer> ParseView(std::string_view text, std::string& error) {
  int32_t parts[5];
  size_t count = 0, begin = 0;
  while (true) {
    const size_t comma = text.find(',', begin);
    const std::string_view part = text.substr(begin, comma == std::string_view::npos ? std::string_view::npos : comma - begin);
    int32_t v = 0;
    const auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    // from_chars stops at the first character it cannot use, so the end check is what refuses
    // "12x"; a number beyond 32 bits comes back in ec.
    if (part.empty() || ec != std::errc() || ptr != part.data() + part.size()) {
      error = QuotedInput(part) + " is not a 32-bit integer";
      return std::nullopt;
    }
    // Numbers past the fifth are still parsed and counted, so the message can give the true count,
    // but they are not stored, as parts holds five.
    if (count < 5) parts[count] = v;
    ++count;
    if (comma == std::string_view::npos) break;
    // After a trailing comma begin equals the text's size, so the next part is empty and is
    // refused.
    begin = comma + 1;
  }
  if (count != 5) {
    error = "expected five numbers X,Y,Z,HEADING,SHIFT, got " + std::to_string(count);
    return std::nullopt;
  }
  // A heading wraps modulo 256, as the viewer's own heading arithmetic does.
  return TViewer{parts[0], parts[1], parts[2], static_cast<uint8_t>(parts[3] & 0xFF), parts[4]};
}

std::string FormatView(const TViewer& v) {
  return std::to_string(v.X) + "," + std::to_string(v.Y) + "," + std::to_string(v.EyeZ) + "," +
         std::to_string(v.Heading) + "," + std::to_string(v.HorizonShift);
}
