#include "errors.h"

#include <cstring>

namespace {

std::string InOutText(int code, const std::string& file) {
  return "I/O error " + std::to_string(code) + ": " + EInOutError::Meaning(code) + ": " + file;
}

}  // namespace

EInOutError::EInOutError(int code, std::string file)
    : EStartupError(InOutText(code, file)), code_(code), file_(std::move(file)) {}

EInOutError::EInOutError(int code, std::string file, const std::string& detail)
    : EStartupError(InOutText(code, file) + " is " + detail), code_(code), file_(std::move(file)) {}

std::string EInOutError::Meaning(int code) {
  switch (code) {
    case 2: return "File not found";
    case 3: return "Path not found";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    case 100: return "Read past end of file (file too short)";
    case 101: return "Disk write error (disk full)";
    case 106: return "Invalid numeric format";
    default: return std::strerror(code);
  }
}

EOutOfMemory::EOutOfMemory(const std::string& what) : EStartupError("Out of memory: " + what) {}

EInvalidOp::EInvalidOp(const std::string& file, int record)
    : EStartupError("Invalid floating point operation: " + file + ": record " + std::to_string(record) +
                    ": Length does not fit a 32-bit integer") {}

EInvalidLevel::EInvalidLevel(const std::string& file, const std::string& detail)
    : EStartupError("Invalid level: " + file + ": " + detail) {}

std::string ErrorReport(const std::exception& e) {
  if (dynamic_cast<const EStartupError*>(&e)) return e.what();
  if (dynamic_cast<const std::bad_alloc*>(&e)) return "Out of memory";
  return std::string("Error: ") + e.what();
}

std::string FailingFile(const std::exception& e, const std::string& levelName) {
  if (const auto* io = dynamic_cast<const EInOutError*>(&e)) return io->File();
  return levelName;
}

std::string FailureMessage(const std::exception& e) {
  if (const auto* io = dynamic_cast<const EInOutError*>(&e))
    return "I/O error " + std::to_string(io->Code()) + ": " + EInOutError::Meaning(io->Code());
  return ErrorReport(e);
}
