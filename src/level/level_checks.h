#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "level_problem.h"
#include "level_reader.h"
#include "seg.h"

// The limits a level must keep for the loader to take it and for the renderer to walk it
// safely. Each check returns what it finds, in record order; none of them raises.

// SegCount below 1; a table whose size in bytes would not fit a 32-bit signed integer; or
// more records than the file has bytes (every record needs at least a line end), so that
// nothing is allocated for records the file cannot hold.
TLevelProblems FindBadSegCount(const std::string& file, int32_t segCount, int64_t fileSize);

// The file ended before record `index` (of segCount) had all its fields, as the reader that
// has just read it tells.
TLevelProblems FindEndInRecord(const TLevelReader& reader, int32_t index, int32_t segCount);

// Texture slot fields outside 0..99, and a MidTex that is neither -1 nor a slot.
TLevelProblems FindBadTextureSlots(const std::string& file, int32_t index, const TSeg& s);

// Light fields outside 0..1023 (a light level and the two sky marks).
TLevelProblems FindBadLights(const std::string& file, int32_t index, const TSeg& s);

// A length that does not fit a 32-bit signed integer (the loader raises an invalid floating
// point operation for it).
TLevelProblems FindOversizedLength(const std::string& file, int32_t index, const TSeg& s);

// Positive child indices at or beyond the record count.
TLevelProblems FindChildrenOutOfRange(const std::string& file, const std::vector<TSeg>& segs);
// Records that more than one link names as a child.
TLevelProblems FindRecordsNamedTwice(const std::string& file, const std::vector<TSeg>& segs);
// Records that are their own descendants.
TLevelProblems FindChildLinkCycles(const std::string& file, const std::vector<TSeg>& segs);
// The three above in this order: what stops child links from forming a tree.
TLevelProblems FindBadChildLinks(const std::string& file, const std::vector<TSeg>& segs);
