#include "level_file.h"

#include <new>

#include "level_errors.h"
#include "level_checks.h"
#include "level_reader.h"
#include "seg_length.h"

namespace {

// The reading under way: the file's result and the rules of its list.
class TLevelFileReading {
 public:
  TLevelFileReading(const std::string& path, size_t listLimit, bool stopAtFirst)
      : Path_(path), ListLimit_(listLimit), StopAtFirst_(stopAtFirst) {}

  // Reads the header and the records; raises what the reader raises (a file that cannot be
  // opened or read, a malformed number).
  void Read();
  TLevelFile& Result() { return Out_; }

  // A failure, listed first: nothing was read after it.
  void FailWith(std::exception_ptr error, const std::string& listed) {
    Refuse(std::move(error));
    Out_.Problems.insert(Out_.Problems.begin(), TLevelProblem{Path_, -1, "", listed});
  }
  // Lists problems that the loader refuses the level for, as an EInvalidLevel unless another
  // error is given; true when there were any.
  bool Refused(const TLevelProblems& found, std::exception_ptr error = nullptr) {
    if (found.empty()) return false;
    Refuse(error ? error : std::make_exception_ptr(EInvalidLevel(found.front().File, found.front().Message)));
    for (const TLevelProblem& p : found)
      if (Out_.Problems.size() < ListLimit_) Out_.Problems.push_back(p);
    return true;
  }
  bool Stopped() const { return StopAtFirst_ && Out_.Refusal; }
  void CheckChildLinks() {
    if (!Out_.RecordsRead || Stopped()) return;
    Out_.LinksFormATree = !Refused(FindBadChildLinks(Path_, Out_.Level.Segs));
  }

 private:
  // The loader stops at the first problem it meets; that is the one it raises.
  void Refuse(std::exception_ptr error) {
    if (!Out_.Refusal) Out_.Refusal = std::move(error);
  }
  bool ReadRecords(TLevelReader& in, int32_t count);

  const std::string& Path_;
  const size_t ListLimit_;
  const bool StopAtFirst_;
  TLevelFile Out_;
};

void TLevelFileReading::Read() {
  TLevelReader in;
  in.Open(Path_);
  const TLevelHeader header = in.ReadHeader();
  Out_.Level.Start = {header.PlayerX, header.PlayerY, header.EyeZ, header.Heading, 0};
  if (Refused(FindBadSegCount(Path_, header.SegCount, in.FileSize()))) return;
  try {
    Out_.Level.Segs.assign(static_cast<size_t>(header.SegCount), TSeg{});
  } catch (const std::bad_alloc&) {
    const EOutOfMemory e("segment table of " + Path_);
    FailWith(std::make_exception_ptr(e), e.what());
    return;
  }
  if (!ReadRecords(in, header.SegCount)) return;
  in.Close();
  Out_.RecordsRead = true;
  Out_.SawLineFeedAlone = in.SawLineFeedAlone();
}

// False when the reading stopped inside the records.
bool TLevelFileReading::ReadRecords(TLevelReader& in, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    TSeg& s = Out_.Level.Segs[static_cast<size_t>(i)];
    try {
      in.ReadRecord(s);
    } catch (const EInOutError& e) {
      // The loader's words, and in the list the record they are about.
      FailWith(std::current_exception(), EInOutError(e.Code(), Path_ + ", record " + std::to_string(i)).what());
      return false;
    }
    if (Refused(FindEndInRecord(in, i, count))) return false;
    Refused(FindBadTextureSlots(Path_, i, s));
    Refused(FindBadLights(Path_, i, s));
    if (!Refused(FindOversizedLength(Path_, i, s), std::make_exception_ptr(EInvalidOp(Path_, i))))
      s.Length = *LoaderSegmentLength(s);
    if (Stopped()) return false;
  }
  return true;
}

}  // namespace

TLevelFile ReadLevelFile(const std::string& path, size_t listLimit, bool stopAtFirst) {
  TLevelFileReading reading(path, listLimit, stopAtFirst);
  try {
    reading.Read();
  } catch (const EStartupError& e) {
    reading.FailWith(std::current_exception(), e.what());
    return std::move(reading.Result());
  }
  reading.CheckChildLinks();
  return std::move(reading.Result());
}

TLevel LoadLevelFile(const std::string& path) {
  TLevelFile file = ReadLevelFile(path, 1, true);
  if (file.Refusal) std::rethrow_exception(file.Refusal);
  return std::move(file.Level);
}
