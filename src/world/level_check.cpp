#include "level_check.h"

#include "errors.h"
#include "world.h"

namespace {

std::string Field(int32_t record, const char* field) {
  return "record " + std::to_string(record) + ": " + field;
}

}  // namespace

void CheckSegCount(const std::string& file, int32_t segCount) {
  if (segCount < 1)
    throw EInvalidLevel(file, "SegCount is " + std::to_string(segCount) + "; a level needs at least one record");
  if (int64_t{segCount} * int64_t{sizeof(TSeg)} > INT32_MAX)
    throw EInvalidLevel(file, "SegCount is " + std::to_string(segCount) +
                                  "; the segment table would not fit 2147483647 bytes");
}

void CheckTextureSlots(const std::string& file, int32_t index, const TSeg& s) {
  const int slotFields[] = {8, 9, 10, 11, 12};
  for (int f : slotFields) {
    const int32_t v = *SegField(s, f);
    if (v < 0 || v >= kTextureSlots)
      throw EInvalidLevel(file, Field(index, kSegFieldNames[f]) + " is " + std::to_string(v) + ", must be 0..9");
  }
}

void CheckTree(const std::string& file, const std::vector<TSeg>& segs) {
  const auto count = static_cast<int32_t>(segs.size());
  // parent[i] is the record that names i as a child (-1: none yet).
  std::vector<int32_t> parent(segs.size(), -1);
  for (int32_t i = 0; i < count; ++i) {
    for (int f : {15, 16}) {
      const int32_t child = *SegField(segs[i], f);
      if (child <= 0) continue;
      if (child >= count)
        throw EInvalidLevel(file, Field(i, kSegFieldNames[f]) + " is " + std::to_string(child) +
                                      ", must be below SegCount " + std::to_string(count));
      if (parent[child] >= 0)
        throw EInvalidLevel(file, Field(i, kSegFieldNames[f]) + " names record " + std::to_string(child) +
                                      ", which record " + std::to_string(parent[child]) +
                                      " already names as a child");
      parent[child] = i;
    }
  }
  // Every record has at most one parent, so following parents from any record ends at a root
  // unless the record lies on a cycle. Walk each chain once, marking what has been settled.
  std::vector<uint8_t> state(segs.size(), 0);  // 0 unseen, 1 on the current chain, 2 settled
  for (int32_t start = 0; start < count; ++start) {
    int32_t r = start;
    while (r >= 0 && state[r] == 0) {
      state[r] = 1;
      r = parent[r];
    }
    if (r >= 0 && state[r] == 1)
      throw EInvalidLevel(file, "record " + std::to_string(r) + " is its own descendant: the child links form a cycle");
    for (r = start; r >= 0 && state[r] == 1; r = parent[r]) state[r] = 2;
  }
}
