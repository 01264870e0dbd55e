#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "world.h"

// The file layer under the loaders: untyped files read and written in blocks, each failing
// operation raising EInOutError with the result code of the failure and the file's name.

// Maps an errno value of a failed open (or other operation) onto a result code.
int ResultCodeFromErrno(int err, const std::string& name);

class TBlockFile {
 public:
  TBlockFile() = default;
  TBlockFile(const TBlockFile&) = delete;
  TBlockFile& operator=(const TBlockFile&) = delete;
  ~TBlockFile();

  void Open(const std::string& name, TFileMode mode);
  // Opens without raising; returns false when the file cannot be opened.
  bool TryOpen(const std::string& name, TFileMode mode);
  void Seek(int64_t offset);
  // Reads exactly count bytes; fewer raise code 100.
  void Read(void* buffer, size_t count);
  void Close();

 private:
  int fd_ = -1;
  std::string name_;
};

// Writes a file in one go so that it never exists half written: the bytes go into a temporary
// file beside it, which is then renamed over the name.
void WriteFileAtomically(const std::string& name, const void* data, size_t count);
