#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The command-line conventions every program of the project follows:
//   --help, -h the help text on stdout, exit code 0
//   --version  "PROGRAM VERSION" on stdout, exit code 0
//   a usage error: "PROGRAM: message" and the usage on stderr, exit code 2
//   a runtime error: "PROGRAM: FILE: message" on stderr, exit code 1
// The help text begins with the usage: its lines up to the first empty one.

inline constexpr int kExitUsage = 2;
inline constexpr int kExitFailure = 1;

struct TCommandLine {
  const char* Program;
  const char* Help;
};

// Whether an argument in the place of an option asks for the help or the version. (As the
// value of an option, "--help" is just a value.)
bool IsHelpOrVersion(const std::string& arg);

// Prints the help or the version that `arg` asks for; returns exit code 0.
int AnswerHelpOrVersion(const TCommandLine& cli, const std::string& arg);

// The first lines of the help text, up to the first empty line.
std::string UsageLines(const char* help);

// An option's whole-number value: decimal digits with an optional '-', nothing else (no blanks,
// no '+'), within lo..hi. Nothing for any other text.
std::optional<int64_t> ParseWholeNumber(std::string_view text, int64_t lo, int64_t hi);

// Reports a usage error; returns kExitUsage.
int ReportUsageError(const TCommandLine& cli, const std::string& message);

// Reports a runtime error concerning `file`; returns kExitFailure.
int ReportRuntimeError(const TCommandLine& cli, const std::string& file, const std::string& message);
// The same for a message that begins with the file already ("FILE: message", "FILE:LINE: ...").
int ReportRuntimeError(const TCommandLine& cli, const std::string& fileAndMessage);
