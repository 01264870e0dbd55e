#pragma once
// One viewer position as text, "X,Y,Z,HEADING,SHIFT": the --view syntax of the viewer and the
// render tool and the line format of a walk file.
#include <optional>
#include <string>
#include <string_view>

#include "viewer.h"

// Five comma-separated 32-bit decimal integers and nothing else (no blanks); the heading keeps
// its low 8 bits. On failure returns nothing and sets `error` to what is wrong, without naming
// where the text came from.
std::optional<TViewer> ParseView(std::string_view text, std::string& error);

// The text ParseView reads back to the same view.
std::string FormatView(const TViewer& v);
