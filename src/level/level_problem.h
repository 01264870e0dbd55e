#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One thing wrong with a level file, found by a check. The loader refuses the level with the
// first problem of the first check that finds any; o2vrax-build --check lists them all.
struct TLevelProblem {
  std::string File;
  int32_t Record = -1;  // the record at fault; -1 for the file or its header
  std::string Field;    // the field at fault, e.g. "WallTex"; empty when no one field is
  // The whole report after the file's name, naming record and field where there are any,
  // e.g. "record 3: WallTex is 12, must be 0..99".
  std::string Message;
};

using TLevelProblems = std::vector<TLevelProblem>;

// Raises EInvalidLevel ("Invalid level: FILE: MESSAGE") for the first problem, if any.
void RaiseFirstProblem(const TLevelProblems& problems);
