#pragma once
#include <stdexcept>
#include <string>

// Errors that end start-up. Each carries the text of the report shown to the user:
// the kind of error, its code where it has one, what it means and the file.
class EStartupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  // A report about one file, kept also in its parts: that file, and the report without its name.
  EStartupError(const std::string& report, std::string file, std::string message)
      : std::runtime_error(report), file_(std::move(file)), message_(std::move(message)) {}
  // The file the report is about; empty when it was given as a whole text only.
  const std::string& File() const { return file_; }
  // The report without the file's name; empty when it was given as a whole text only.
  const std::string& Message() const { return message_; }

 private:
  std::string file_;
  std::string message_;
};

// A failed file operation, with the file layer's result code (2 not found, 100 read past end, ...).
class EInOutError : public EStartupError {
 public:
  EInOutError(int code, std::string file);
  // With what is wrong with the file beyond its code, e.g. "a FIFO, not a regular file".
  EInOutError(int code, std::string file, const std::string& detail);
  int Code() const { return code_; }
  // What the code means, e.g. "File not found".
  static std::string Meaning(int code);

 private:
  int code_;
};

class EOutOfMemory : public EStartupError {
 public:
  explicit EOutOfMemory(const std::string& what);
};

// The one report text for any start-up failure, for stderr and for the error box.
std::string ErrorReport(const std::exception& e);

// The same failure split for a console line "PROGRAM: FILE: MESSAGE": the file the report is
// about (else `levelName`, the file being loaded), and the report without that file name.
std::string FailingFile(const std::exception& e, const std::string& levelName);
std::string FailureMessage(const std::exception& e);
