// o2vrax-build --check: a level file against what the loader refuses and what the walk relies on.
#include "level_audit.h"

#include <algorithm>

#include "level_file.h"
#include "partition_check.h"

namespace {

constexpr size_t kListLimit = 20;
// Beyond this span, differences of coordinates wrap at 32 bits in the renderer.
constexpr int64_t kWrapSpan = INT32_MAX;

// What the loader says when it stops with `refusal`, empty when it takes the level.
std::string RefusalReport(const std::exception_ptr& refusal) {
  if (!refusal) return "";
  try {
    std::rethrow_exception(refusal);
  } catch (const std::exception& e) {
    return e.what();
  }
}

void NoteSpan(TAudit& a) {
  if (a.Level.Segs.empty()) return;
  int64_t lo[2] = {INT64_MAX, INT64_MAX}, hi[2] = {INT64_MIN, INT64_MIN};
  for (const TSeg& s : a.Level.Segs)
    for (auto [x, y] : {std::pair{s.X1, s.Y1}, std::pair{s.X2, s.Y2}})
      lo[0] = std::min<int64_t>(lo[0], x), hi[0] = std::max<int64_t>(hi[0], x), lo[1] = std::min<int64_t>(lo[1], y),
      hi[1] = std::max<int64_t>(hi[1], y);
  if (hi[0] - lo[0] > kWrapSpan || hi[1] - lo[1] > kWrapSpan)
    a.Notes.push_back("the records span more than " + std::to_string(kWrapSpan) +
                      " units: differences of their coordinates wrap at 32 bits and draw wrongly");
}

}  // namespace

TAudit AuditLevelFile(const std::string& path) {
  TLevelFile file = ReadLevelFile(path, kListLimit, false);
  TAudit a;
  a.Level = std::move(file.Level);
  a.Read = file.RecordsRead;
  a.Problems = std::move(file.Problems);
  a.LoaderRefusal = RefusalReport(file.Refusal);
  if (file.SawLineFeedAlone)
    a.Notes.push_back("a line ends in a line feed alone, which does not end a line for the loader;"
                      " end every line with CR LF");
  a.TreeOk = file.LinksFormATree;
  if (!a.TreeOk) return a;
  TLevelProblems faults = FindPartitionFaults(path, a.Level.Segs, kListLimit, &a.PartitionFaults);
  for (TLevelProblem& p : faults)
    if (a.Problems.size() < kListLimit) a.Problems.push_back(std::move(p));
  a.Stats = TreeStats(a.Level.Segs);
  if (const int unreached = a.Stats.Records - a.Stats.Reachable; unreached > 0)
    a.Notes.push_back(std::to_string(unreached) + (unreached == 1 ? " record is" : " records are") +
                      " never reached from record 0 and never drawn");
  NoteSpan(a);
  return a;
}
