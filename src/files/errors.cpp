/*
 * Words the reports of start-up failures, both as one text and split into file and message.
 * EInOutError hands its base class the whole report together with its parts; SplitReport finds
 * errors that have such parts, and FailingFile and FailureMessage fall back to the level name and
 * ErrorReport for the rest.
 */
#include "errors.h"

#include <cstring>

namespace {

std::string InOutText(int code) { return "I/O error " + std::to_string(code) + ": " + EInOutError::Meaning(code); }

}  // namespace

// Code 2 on a.map reads "I/O error 2: File not found: a.map", and its message part stops before
// the last colon.
EInOutError::EInOutError(int code, std::string file)
    : EStartupError(InOutText(code) + ": " + file, file, InOutText(code)), code_(code) {}

EInOutError::EInOutError(int code, std::string file, const std::string& detail)
    : EStartupError(InOutText(code) + ": " + file + " is " + detail, file, InOutText(code) + ": " + detail),
      code_(code) {}

std::string EInOutError::Meaning(int code) {
  switch (code) {
    case 2: return "File not found";
    case 3: return "Path not found";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    case 100: return "Read past end of file (file too short)";
    case 101: return "Disk write error (disk full)";
    case 106: return "Invalid numeric format";
    // Other codes are taken as errno values.
    default: return std::strerror(code);
  }
}

// Passes a whole text only, so Message() stays empty and SplitReport returns null for it.
EOutOfMemory::EOutOfMemory(const std::string& what) : EStartupError("Out of memory: " + what) {}

std::string ErrorReport(const std::exception& e) {
  // Start-up errors already say what kind they are, so they get no "Error: " in front.
  if (dynamic_cast<const EStartupError*>(&e)) return e.what();
  if (dynamic_cast<const std::bad_alloc*>(&e)) return "Out of memory";
  return std::string("Error: ") + e.what();
}

namespace {

// The report's parts, when it was made from them.
const EStartupError* SplitReport(const std::exception& e) {
  const auto* startup = dynamic_cast<const EStartupError*>(&e);
  return startup && !startup->Message().empty() ? startup : nullptr;
}

}  // namespace

std::string FailingFile(const std::exception& e, const std::string& levelName) {
  if (const EStartupError* split = SplitReport(e)) return split->File();
  return levelName;
}

std::string FailureMessage(const std::exception& e) {
  if (const EStartupError* split = SplitReport(e)) return split->Message();
  return ErrorReport(e);
}
