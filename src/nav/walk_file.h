#pragma once
// Recorded walks: a text file with a header line and one viewer position per pass.
//
//   o2vrax-walk 1 rate=60 level=level1.bsp
//   128,64,48,0,0
//   128,80,48,1,0
//
// The header names the format and its version (1), the pass rate the walk was recorded at
// (passes per second, 1..1000, or 0 for passes that were not paced) and, as the rest of the
// line, the name of the level file. Each further line is one pass in the --view syntax
// X,Y,Z,HEADING,SHIFT. Lines end in LF or CR LF; the last line may lack its line end.
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "atomic_file.h"
#include "errors.h"
#include "view_text.h"

inline constexpr const char* kWalkMagic = "o2vrax-walk";
inline constexpr int kWalkVersion = 1;
inline constexpr int32_t kMaxWalkRate = 1000;

struct TWalk {
  std::string LevelName;  // the level file's name, without its directory
  int32_t Rate = 60;      // passes per second; 0 = unpaced
  std::vector<TViewer> Passes;
  bool operator==(const TWalk&) const = default;
};

// A walk file that cannot be read or is malformed. The message names the file and, for a bad
// line, its number: "walk.txt:7: '12x' is not a 32-bit integer".
class EWalkError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a whole walk; any malformed line refuses the whole file, so nothing plays partially.
// `name` is used in messages only.
TWalk ParseWalk(std::istream& in, const std::string& name);
// Reads the file through the file layer: a FIFO, a device or a directory is refused at once,
// and so is a file larger than kMaxTextFileBytes.
TWalk ReadWalk(const std::string& file);
// The whole text of a walk or views file, read so; throws EWalkError naming the file.
std::string ReadWalkText(const std::string& file);

std::string WalkHeader(const std::string& levelName, int32_t rate);
// A walk's whole text, header and passes, as a walk file holds it.
void WriteWalk(std::ostream& out, const TWalk& walk);

// The file name of a level as a walk records it: its last path component.
std::string WalkLevelName(const std::string& levelFile);

// "warning: WALKFILE was recorded on A, playing it on B" when the walk read from `walkFile`
// was recorded on another level than `levelFile`; empty when it is the walk's own. Each
// program puts its own prefix before it.
std::string WalkLevelWarning(const std::string& walkFile, const TWalk& walk, const std::string& levelFile);

// Writes a walk as it happens, through the atomic writer: the passes go into its temporary
// file beside the destination, created at once so that an unwritable place fails before the
// walk starts; Flush makes what was recorded so far durable, and Finish renames the complete
// file into place. A recorder that is destroyed without Finish leaves the temporary file,
// which holds every flushed pass; one whose write failed has removed it.
class TWalkRecorder {
 public:
  // Throws EWalkError naming the file when the temporary file cannot be created.
  TWalkRecorder(const std::string& file, const std::string& levelName, int32_t rate);
  ~TWalkRecorder();
  TWalkRecorder(const TWalkRecorder&) = delete;
  TWalkRecorder& operator=(const TWalkRecorder&) = delete;

  void Add(const TViewer& pass);
  // Hands the recorded passes to the disk. Throws EWalkError on a write failure, after which
  // nothing more is recorded.
  void Flush();
  // Flushes and renames the temporary file into place. Throws EWalkError.
  void Finish();

  const std::string& File() const { return File_; }
  const std::string& TemporaryFile() const { return Temp_; }
  int64_t PassCount() const { return Passes_; }

 private:
  [[noreturn]] void Fail(const EInOutError& e);

  std::string File_, Temp_;
  std::string Pending_;  // passes added since the last flush
  std::unique_ptr<TAtomicFile> Out_;  // until finished or failed
  int64_t Passes_ = 0;
};

// The first "o2vrax-walk-NNNN.txt" (0000 to 9999) in `dir` that does not exist; empty when
// all are taken.
std::string NextFreeWalkFile(const std::string& dir);
