#pragma once
// Runs a program as the shell would and keeps what it said, for the tests of the command-line
// tools. Its output goes through out.txt and err.txt in the working directory.
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

struct TRun {
  int Code;  // the exit code, -1 when the program did not exit by itself
  std::string Out, Err;
};

inline std::string ReadRunOutput(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// `command` is the program and its arguments, as a shell command line.
inline TRun RunCommand(const std::string& command) {
  const int status = std::system((command + " >out.txt 2>err.txt").c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadRunOutput("out.txt"), ReadRunOutput("err.txt")};
}
