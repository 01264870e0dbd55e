#pragma once
// Input echoed in messages: a level name, a file name, a map or lump name, a line of a walk,
// views or map file. Such text may be megabytes long or hold bytes that a terminal obeys
// (escape sequences, carriage returns), so messages show it through these.
#include <cstddef>
#include <string>
#include <string_view>

// The most bytes of input a message shows; longer input is cut in the middle.
inline constexpr size_t kShownInputBytes = 80;

// `text` with every byte that does not print as itself written as \xNN: control bytes, DEL,
// and bytes that are not part of a well-formed UTF-8 character of U+00A0 or above (so C1
// controls are escaped too). A backslash is written as \\ so that the escapes stay readable.
// A `wholeMessage`, whose input is already shown so, keeps its line feeds, tabs and
// backslashes, and only what would still not print is escaped.
std::string EscapedText(std::string_view text, bool wholeMessage = false);

// Input as a message shows it: escaped as above and, when longer than kShownInputBytes, cut
// to its first 56 and last 16 bytes (never inside a character) around "...".
std::string ShownInput(std::string_view text);

// The same in single quotes: 'TEXT'.
std::string QuotedInput(std::string_view text);
