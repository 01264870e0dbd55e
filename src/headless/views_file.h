#pragma once
// Lists of viewer positions, one "X,Y,Z,HEADING,SHIFT" a line, or a recorded walk.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "view_text.h"

// A malformed view or views file; the message names the file (or option) and the line.
struct EViewsError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Every view of a file in order. A file whose first line is a walk header is read as that
// walk, its passes being the views. Otherwise blank lines and lines whose first character is
// '#' are skipped, so a file may carry remarks. Throws EViewsError for an unreadable file, a
// bad line or a file without views.
std::vector<TViewer> ReadViewsFile(const std::string& file);
