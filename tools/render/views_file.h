#pragma once
// Lists of viewer positions, one "X,Y,Z,HEADING,SHIFT" a line.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "viewer.h"

// A malformed view or views file; the message names the file (or option) and the line.
struct EViewsError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Parses "X,Y,Z,HEADING,SHIFT" (32-bit integers; the heading keeps its low 8 bits). `where`
// names the text in the message.
TViewer ParseView(const std::string& text, const std::string& where);

// Every view of a file in order. Blank lines and lines whose first character is '#' are
// skipped, so a file may carry a heading line of its own (a recorded walk names its level
// there). Throws EViewsError for an unreadable file, a bad line or a file without views.
std::vector<TViewer> ReadViewsFile(const std::string& file);
