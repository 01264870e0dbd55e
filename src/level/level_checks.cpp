/*
 * Tests a level's record count, its records and the child links between them, and words each
 * failure as a TLevelProblem for the caller to list or raise. The record checks take one TSeg at a
 * time; the link checks need the whole table, and two of them start from the parent array that
 * FirstParents builds. Nothing is kept between calls, but FindEndInRecord depends on its caller's
 * order, since it judges the record the reader has just read.
 */
#include "level_checks.h"

#include "level_errors.h"
#include "seg_length.h"
#include "slot_names.h"

namespace {

std::string RecordText(int32_t index) { return "record " + std::to_string(index); }

TLevelProblem FieldProblem(const std::string& file, int32_t index, TSegMember field, const std::string& what) {
  const char* name = SegFieldName(field);
  return {file, index, name, RecordText(index) + ": " + name + " " + what};
}

// parent[i]: the first record that names i as a child, or -1. Links out of range are ignored.
std::vector<int32_t> FirstParents(const std::vector<TSeg>& segs) {
  const auto count = static_cast<int32_t>(segs.size());
  std::vector<int32_t> parent(segs.size(), -1);
  for (int32_t i = 0; i < count; ++i)
    for (TSegMember f : kChildFields) {
      const int32_t child = segs[i].*f;
      // A link of 0 or below names no child, so record 0 never gets a parent. The first naming
      // wins: if records 2 and 5 both name 7, parent[7] stays 2.
      if (child > 0 && child < count && parent[child] < 0) parent[child] = i;
    }
  return parent;
}

}  // namespace

void RaiseFirstProblem(const TLevelProblems& problems) {
  if (!problems.empty()) throw EInvalidLevel(problems.front().File, problems.front().Message);
}

TLevelProblems FindBadSegCount(const std::string& file, int32_t segCount, int64_t fileSize) {
  const std::string is = "SegCount is " + std::to_string(segCount);
  if (segCount < 1) return {{file, -1, "SegCount", is + "; a level needs at least one record"}};
  // Widened before the multiplication, because the product of a large count could overflow 32
  // bits.
  if (int64_t{segCount} * kSegTableRecordBytes > INT32_MAX)
    return {{file, -1, "SegCount", is + "; the segment table would not fit 2147483647 bytes"}};
  if (segCount > fileSize)
    return {{file, -1, "SegCount",
             is + ", more records than the file has bytes (" + std::to_string(fileSize) + ")"}};
  return {};
}

TLevelProblems FindEndInRecord(const TLevelReader& reader, int32_t index, int32_t segCount) {
  // A last line without its CR still passes: SkipLine may run into the end without setting MetEnd,
  // which only a number asked for past the end does.
  if (!reader.MetEnd()) return {};
  std::string message = "the file ends in " + RecordText(index) + " of " + std::to_string(segCount);
  // Without any CR, the SkipLine after the header swallows all the records, so the end is met in
  // record 0 of a file that looks complete.
  if (reader.SawLineFeedAlone())
    message += "; its lines end in a line feed alone, but only a carriage return ends a line of a level"
               " file: end every line with CR LF";
  return {{reader.Name(), index, "", message}};
}

namespace {

// The fields of a group whose values lie outside 0..last.
template <size_t N>
TLevelProblems FindOutOfRange(const std::string& file, int32_t index, const TSeg& s, const TSegMember (&fields)[N],
                              int32_t last) {
  TLevelProblems out;
  for (TSegMember f : fields) {
    const int32_t v = s.*f;
    if (v < 0 || v > last)
      out.push_back(FieldProblem(file, index, f, "is " + std::to_string(v) + ", must be 0.." + std::to_string(last)));
  }
  return out;
}

}  // namespace

TLevelProblems FindBadTextureSlots(const std::string& file, int32_t index, const TSeg& s) {
  TLevelProblems out = FindOutOfRange(file, index, s, kTextureSlotFields, kLastTextureSlot);
  if (s.MidTex != kNoMidTex && (s.MidTex < 0 || s.MidTex > kLastTextureSlot))
    out.push_back(FieldProblem(file, index, &TSeg::MidTex,
                               "is " + std::to_string(s.MidTex) + ", must be -1 (none) or 0.." +
                                   std::to_string(kLastTextureSlot)));
  return out;
}

TLevelProblems FindBadLights(const std::string& file, int32_t index, const TSeg& s) {
  return FindOutOfRange(file, index, s, kLightFields, kLastLightField);
}

TLevelProblems FindOversizedLength(const std::string& file, int32_t index, const TSeg& s) {
  // ReadLevelFile's record loop dereferences the same LoaderSegmentLength result once this check
  // returns an empty list, so both must keep using that one function.
  if (LoaderSegmentLength(s)) return {};
  return {FieldProblem(file, index, &TSeg::Length, "does not fit a 32-bit integer")};
}

TLevelProblems FindChildrenOutOfRange(const std::string& file, const std::vector<TSeg>& segs) {
  TLevelProblems out;
  const auto count = static_cast<int32_t>(segs.size());
  for (int32_t i = 0; i < count; ++i)
    for (TSegMember f : kChildFields)
      if (const int32_t child = segs[i].*f; child >= count)
        out.push_back(FieldProblem(file, i, f, "is " + std::to_string(child) + ", must be below SegCount " +
                                                   std::to_string(count)));
  return out;
}

TLevelProblems FindRecordsNamedTwice(const std::string& file, const std::vector<TSeg>& segs) {
  TLevelProblems out;
  const auto count = static_cast<int32_t>(segs.size());
  const std::vector<int32_t> parent = FirstParents(segs);
  std::vector<uint8_t> seen(segs.size(), 0);
  for (int32_t i = 0; i < count; ++i)
    for (TSegMember f : kChildFields) {
      const int32_t child = segs[i].*f;
      if (child <= 0 || child >= count) continue;
      // The scan runs in the same order as FirstParents, so the naming that passes unreported is
      // the one stored in parent. With 2 and 5 both naming 7, the problem is listed for record 5
      // and mentions record 2.
      if (seen[child])
        out.push_back(FieldProblem(file, i, f, "names record " + std::to_string(child) + ", which record " +
                                                   std::to_string(parent[child]) + " already names as a child"));
      seen[child] = 1;
    }
  return out;
}

TLevelProblems FindChildLinkCycles(const std::string& file, const std::vector<TSeg>& segs) {
  TLevelProblems out;
  const auto count = static_cast<int32_t>(segs.size());
  // Following first parents from any record ends at a root unless the record lies on a cycle
  // (a record with a second parent is found by FindRecordsNamedTwice). Each chain is walked
  // once, marking what has been settled.
  const std::vector<int32_t> parent = FirstParents(segs);
  std::vector<uint8_t> state(segs.size(), 0);  // 0 unseen, 1 on the current chain, 2 settled
  for (int32_t start = 0; start < count; ++start) {
    int32_t r = start;
    while (r >= 0 && state[r] == 0) {
      state[r] = 1;
      r = parent[r];
    }
    // Mark 1 means the walk came back to its own chain, mark 2 that it ran into one judged
    // earlier. If 1 names 2 and 2 names 1, start 1 walks 1, 2 and back to 1, and reports record 1;
    // start 2 then finds mark 2, so the cycle is listed once.
    if (r >= 0 && state[r] == 1)
      out.push_back({file, r, "", RecordText(r) + " is its own descendant: the child links form a cycle"});
    // Settles the chain just walked. Left at 1, its records would make a later chain that runs
    // into them look like a cycle.
    for (r = start; r >= 0 && state[r] == 1; r = parent[r]) state[r] = 2;
  }
  return out;
}

TLevelProblems FindBadChildLinks(const std::string& file, const std::vector<TSeg>& segs) {
  TLevelProblems out = FindChildrenOutOfRange(file, segs);
  // Both checks skip links that are out of range, so they can run even when the first check has
  // found some.
  for (auto* check : {FindRecordsNamedTwice, FindChildLinkCycles}) {
    TLevelProblems more = check(file, segs);
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}
