#pragma once
// One viewer position as text, "X,Y,Z,HEADING,SHIFT": the --view syntax of the render tool and
// the line format of a walk file.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct TView {
  int32_t X = 0, Y = 0;  // level units
  int32_t Z = 0;         // eye height
  int32_t Heading = 0;   // only the low 8 bits count; 128 steps per full turn
  int32_t Shift = 0;     // horizon shift in pixels
  bool operator==(const TView&) const = default;
};

// Five comma-separated 32-bit decimal integers and nothing else (no blanks). On failure returns
// nothing and sets `error` to what is wrong, without naming where the text came from.
std::optional<TView> ParseView(std::string_view text, std::string& error);

// The text ParseView reads back to the same view.
std::string FormatView(const TView& v);
