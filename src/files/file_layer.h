#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The file layer under the loaders: untyped files read in blocks, each failing operation
// raising EInOutError with the result code of the failure and the file's name.

// How existing asset files are opened for block reading.
enum class TFileMode { ReadOnly, ReadWrite };

// Maps an errno value of a failed open (or other operation) onto a result code.
int ResultCodeFromErrno(int err, const std::string& name);

// "a FIFO", "a character device", ...: what a file of this mode is, for messages.
const char* KindOfFile(mode_t mode);

// Raises EInOutError code 5 for `name`, which is there but is no regular file, naming its kind.
[[noreturn]] void RaiseNotRegularFile(const std::string& name, mode_t mode);

// Opens an existing file without ever blocking, even when the name is a FIFO. A directory
// counts as a failed open (errno EISDIR), as on systems that cannot open one at all. Returns
// the descriptor, or -1 with errno set. Anything else that is not a regular file (a FIFO, a
// device such as /dev/zero, a socket) raises EInOutError code 5 naming the file and its kind.
// When `size` is given, it receives the file's size in bytes on success.
int OpenRegularFile(const std::string& name, TFileMode mode, int64_t* size = nullptr);

// The most that the text files a program reads whole (walks, views, maps) may hold; far more
// than any of them needs, and little enough to read into memory.
inline constexpr int64_t kMaxTextFileBytes = int64_t{256} << 20;

// Reads the whole regular file `name`, of at most `limit` bytes. Raises EInOutError as
// OpenRegularFile does: a FIFO, a device or a directory is refused at once, without waiting
// or reading. A larger file raises code 27 (File too large) naming its size and the limit,
// before anything is read.
std::string ReadWholeFile(const std::string& name, int64_t limit);
std::vector<uint8_t> ReadWholeFileBytes(const std::string& name, int64_t limit);

class TBlockFile {
 public:
  TBlockFile() = default;
  TBlockFile(const TBlockFile&) = delete;
  TBlockFile& operator=(const TBlockFile&) = delete;
  ~TBlockFile();

  void Open(const std::string& name, TFileMode mode);
  // Opens without raising for a failed open; returns false then. A name that is not a
  // regular file still raises (see OpenRegularFile).
  bool TryOpen(const std::string& name, TFileMode mode);
  // The size of the open file in bytes.
  int64_t Size() const;
  void Seek(int64_t offset);
  // Reads exactly count bytes; fewer raise code 100.
  void Read(void* buffer, size_t count);
  void Close();

 private:
  int fd_ = -1;
  std::string name_;
};
