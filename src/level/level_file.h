#pragma once
#include <cstddef>
#include <exception>
#include <string>

#include "level.h"
#include "level_problem.h"

// What one reading of a level file found.
struct TLevelFile {
  TLevel Level;  // as far as it was read; each record's Length is set unless its length is refused
  // The first problem met, as the error the loader raises for it; null when the loader takes
  // the level.
  std::exception_ptr Refusal;
  TLevelProblems Problems;          // the problems met, in the order met, up to the list's limit
  bool RecordsRead = false;         // the header and every record were read
  bool LinksFormATree = false;      // read to the end, and the child links form a tree
  bool SawLineFeedAlone = false;    // a line ends in LF alone, which ends no line of a level file
};

// The one sequence that reads a level file, for the loader and for o2vrax-build --check.
//
// Reads `path` with TLevelReader and makes the checks in this order: the header, the record
// count, then record by record the end of the file inside it, its texture slots, its lights and
// its length, and for a file read to its end the child links. The first problem becomes
// Refusal: an EInOutError for a file that cannot be opened or read or that holds a malformed
// number, EInvalidLevel for a failed check, EInvalidOp for a length that does not fit, and
// EOutOfMemory for a table that cannot be allocated. A problem after which nothing more can be
// read (the file, its header, its count, a malformed number, an early end) stops the reading;
// with stopAtFirst the first problem of any kind does. Problems beyond listLimit are not
// listed. Never raises.
TLevelFile ReadLevelFile(const std::string& path, size_t listLimit, bool stopAtFirst);

// The loader's reading: the level of the file, or its first problem raised.
TLevel LoadLevelFile(const std::string& path);
