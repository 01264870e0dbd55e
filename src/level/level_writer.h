#pragma once
#include <string>

#include "level.h"

// The level file's text: the header line "SegCount PlayerX PlayerY EyeZ Heading", then one
// line of fields 0..16 per record, with FrontLight and BackLight after them where a side is
// not fully lit, every line ended by CR LF (the loader ends lines at CR).
std::string LevelText(const TLevel& level);

// Writes the file with the atomic writer: a failed write leaves no partial level and an
// older file of that name as it was. Raises EInOutError naming the file.
void WriteLevelFile(const std::string& path, const TLevel& level);
