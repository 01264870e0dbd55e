/*
 * Gives programs shared handling of help and version requests, whole-number options and error
 * reports, where the answering and reporting functions print their text and return the exit code
 * for the caller to pass on.
 */
#include "cli_convention.h"

#include <charconv>
#include <iostream>

#include "shown_input.h"
#include "version.h"

bool IsHelpOrVersion(const std::string& arg) { return arg == "--help" || arg == "-h" || arg == "--version"; }

int AnswerHelpOrVersion(const TCommandLine& cli, const std::string& arg) {
  // Anything but the two help spellings prints the version, so callers should ask IsHelpOrVersion
  // first.
  if (arg == "--help" || arg == "-h")
    std::cout << cli.Help;
  else
    std::cout << cli.Program << " " O2VRAX_VERSION "\n";
  return 0;
}

std::string UsageLines(const char* help) {
  const std::string text = help;
  const size_t end = text.find("\n\n");
  // The first of the two newlines is kept, so the usage still ends its last line.
  return end == std::string::npos ? text : text.substr(0, end + 1);
}

std::optional<int64_t> ParseWholeNumber(std::string_view text, int64_t lo, int64_t hi) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // For "12x" parsing stops before the end, and a number too big for 64 bits sets ec; both give
  // nothing, as does a value outside lo..hi.
  if (text.empty() || ec != std::errc() || ptr != end || value < lo || value > hi) return std::nullopt;
  return value;
}

int ReportUsageError(const TCommandLine& cli, const std::string& message) {
  std::cerr << cli.Program << ": " << EscapedText(message, true) << "\n" << UsageLines(cli.Help);
  return kExitUsage;
}

int ReportRuntimeError(const TCommandLine& cli, const std::string& file, const std::string& message) {
  std::cerr << cli.Program << ": " << ShownInput(file) << ": " << EscapedText(message, true) << "\n";
  return kExitFailure;
}

int ReportRuntimeError(const TCommandLine& cli, const std::string& fileAndMessage) {
  std::cerr << cli.Program << ": " << EscapedText(fileAndMessage, true) << "\n";
  return kExitFailure;
}
