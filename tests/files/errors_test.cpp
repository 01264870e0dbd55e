// A failure's report, whole and split for a console line that names the file on its own.
#include "errors.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>

#include "level_errors.h"

namespace {

// Throws one exception per table row and checks three readings of it: ErrorReport gives the whole
// line, FailingFile the file to name, and FailureMessage the text with that file taken out. In the
// FIFO row "f.bsp is a FIFO" shrinks to "a FIFO" once the name is gone.
TEST(Errors, TheConsoleLineNamesTheFileOnceAndKeepsTheDetail) {
  struct TCase {
    const char* What;
    // A callable rather than a stored exception, so each row throws its concrete type and nothing
    // is sliced to a base.
    std::function<void()> Raise;
    std::string Report;
    std::string File;
    std::string Message;
  };
  const TCase cases[] = {
      {"a missing file", [] { throw EInOutError(2, "level1.bsp"); }, "I/O error 2: File not found: level1.bsp",
       "level1.bsp", "I/O error 2: File not found"},
      {"a FIFO", [] { throw EInOutError(5, "f.bsp", "a FIFO, not a regular file"); },
       "I/O error 5: File access denied: f.bsp is a FIFO, not a regular file", "f.bsp",
       "I/O error 5: File access denied: a FIFO, not a regular file"},
      {"an invalid level", [] { throw EInvalidLevel("level1.bsp", "SegCount is 0"); },
       "Invalid level: level1.bsp: SegCount is 0", "level1.bsp", "Invalid level: SegCount is 0"},
      {"a length out of range", [] { throw EInvalidOp("e1.bsp", 3); },
       "Invalid floating point operation: e1.bsp: record 3: Length does not fit a 32-bit integer", "e1.bsp",
       "Invalid floating point operation: record 3: Length does not fit a 32-bit integer"},
      {"no file of its own", [] { throw EOutOfMemory("light table"); }, "Out of memory: light table", "loaded.bsp",
       "Out of memory: light table"},
      {"no start-up error", [] { throw std::bad_alloc(); }, "Out of memory", "loaded.bsp", "Out of memory"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    try {
      c.Raise();
      // Without this, a row whose Raise returned normally would skip all three checks and pass.
      ADD_FAILURE() << "nothing raised";
    } catch (const std::exception& e) {
      EXPECT_EQ(ErrorReport(e), c.Report);
      // The second argument is the fallback: only the last two rows, whose exceptions carry no
      // file, expect loaded.bsp.
      EXPECT_EQ(FailingFile(e, "loaded.bsp"), c.File);
      EXPECT_EQ(FailureMessage(e), c.Message);
    }
  }
}

}  // namespace
