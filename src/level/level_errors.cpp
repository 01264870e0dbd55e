#include "level_errors.h"

namespace {

// "KIND: FILE: DETAIL", and the same without the file for a line that names it on its own.
EStartupError FileReport(const std::string& kind, const std::string& file, const std::string& detail) {
  return EStartupError(kind + ": " + file + ": " + detail, file, kind + ": " + detail);
}

}  // namespace

EInvalidOp::EInvalidOp(const std::string& file, int record)
    : EStartupError(FileReport("Invalid floating point operation", file,
                               "record " + std::to_string(record) + ": Length does not fit a 32-bit integer")) {}

EInvalidLevel::EInvalidLevel(const std::string& file, const std::string& detail)
    : EStartupError(FileReport("Invalid level", file, detail)) {}
