// o2vrax-build --check: a level file against what the loader refuses and what the walk relies on.
#include "level_audit.h"

#include <algorithm>

#include "errors.h"
#include "level_checks.h"
#include "level_reader.h"
#include "partition_check.h"
#include "seg_length.h"

namespace {

constexpr size_t kListLimit = 20;
// Beyond this span, differences of coordinates wrap at 32 bits in the renderer.
constexpr int64_t kWrapSpan = INT32_MAX;

void List(TAudit& a, const TLevelProblems& found) {
  for (const TLevelProblem& p : found)
    if (a.Problems.size() < kListLimit) a.Problems.push_back(p);
}

// The loader stops at the first problem it meets; that is the one it reports.
void RefuseWith(TAudit& a, const std::string& report) {
  if (a.LoaderRefusal.empty()) a.LoaderRefusal = report;
}

// Lists problems that the loader refuses the level for; true when there were any.
bool ListRefused(TAudit& a, const TLevelProblems& found) {
  if (found.empty()) return false;
  RefuseWith(a, EInvalidLevel(found.front().File, found.front().Message).what());
  List(a, found);
  return true;
}

// Header and records, with the checks the loader makes as it reads, in its order. Raises
// what the reader raises (a file that cannot be opened or read, a malformed number).
void ReadLevel(const std::string& path, TAudit& a) {
  TLevelReader in;
  in.Open(path);
  const TLevelHeader header = in.ReadHeader();
  a.Level.Start = {header.PlayerX, header.PlayerY, header.EyeZ, header.Heading, 0};
  if (ListRefused(a, FindBadSegCount(path, header.SegCount, in.FileSize()))) return;
  a.Level.Segs.resize(static_cast<size_t>(header.SegCount));
  for (int32_t i = 0; i < header.SegCount; ++i) {
    TSeg& s = a.Level.Segs[i];
    try {
      in.ReadRecord(s);
    } catch (const EInOutError& e) {
      // The loader's words, and the record they are about.
      RefuseWith(a, e.what());
      throw EInOutError(e.Code(), path + ", record " + std::to_string(i));
    }
    if (ListRefused(a, FindEndInRecord(in, i, header.SegCount))) return;
    ListRefused(a, FindBadTextureSlots(path, i, s));
    ListRefused(a, FindBadLights(path, i, s));
    if (const TLevelProblems length = FindOversizedLength(path, i, s); !length.empty()) {
      RefuseWith(a, EInvalidOp(path, i).what());
      List(a, length);
    } else {
      s.Length = *LoaderSegmentLength(s);
    }
  }
  in.Close();
  a.Read = true;
  if (in.SawLineFeedAlone())
    a.Notes.push_back("a line ends in a line feed alone, which does not end a line for the loader;"
                      " end every line with CR LF");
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
  TAudit a;
  try {
    ReadLevel(path, a);
  } catch (const EStartupError& e) {
    RefuseWith(a, e.what());
    a.Problems.insert(a.Problems.begin(), TLevelProblem{path, -1, "", e.what()});
    return a;
  }
  if (!a.Read) return a;
  const TLevelProblems links = FindBadChildLinks(path, a.Level.Segs);
  ListRefused(a, links);
  a.TreeOk = links.empty();
  if (!a.TreeOk) return a;
  List(a, FindPartitionFaults(path, a.Level.Segs, kListLimit, &a.PartitionFaults));
  a.Stats = TreeStats(a.Level.Segs);
  if (const int unreached = a.Stats.Records - a.Stats.Reachable; unreached > 0)
    a.Notes.push_back(std::to_string(unreached) + (unreached == 1 ? " record is" : " records are") +
                      " never reached from record 0 and never drawn");
  NoteSpan(a);
  return a;
}
