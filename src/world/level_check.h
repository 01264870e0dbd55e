#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "seg.h"

// The limits a level must keep for the renderer to read it safely. Each check raises
// EInvalidLevel naming the file, the record and the field.

// At least one record, and a table whose size in bytes fits a 32-bit signed integer.
void CheckSegCount(const std::string& file, int32_t segCount);
// Every texture slot field of the record in 0..9.
void CheckTextureSlots(const std::string& file, int32_t index, const TSeg& s);
// Positive child indices below the record count, no record named as a child twice, no cycle.
void CheckTree(const std::string& file, const std::vector<TSeg>& segs);
