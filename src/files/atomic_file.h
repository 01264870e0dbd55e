#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "temporary_paths.h"

// A file that is never seen half written: the bytes go into a new file beside the
// destination, are flushed to the disk (fsync), and that file is renamed over the
// destination. Every file the programs write goes through here.
//
// The destination's place: a symbolic link to an existing file stays a link, and the file it
// names is replaced in its own directory; a link to nothing is replaced by the new file. A
// destination that is there but is no regular file (a device such as /dev/null, a FIFO, a
// directory) is refused, since renaming over it would replace it. The new file keeps the
// permission bits of the file it replaces; a file that was not there gets 0666 less the
// umask. A rename makes a new file, so the other hard links of the old one keep the old
// contents.
//
// Failures (a full disk, a read-only directory, a directory in the destination's place)
// raise EInOutError with the code of the step that failed and the destination's name; the
// temporary file is removed and a file already at the destination is left as it was. The
// temporary file is registered for removal on a signal (see temporary_paths.h).
// When a committed file is made durable: at once (the file and its directory are flushed
// before Commit returns), or later by SyncFileSystemsOf, for a batch of many files whose run
// ends with one flush instead of two per file. Either way the rename shows the file whole or
// not at all; a deferred file may be lost, but not seen half written, if the machine stops
// before the flush.
enum class TDurability { Now, Deferred };

class TAtomicFile {
 public:
  // Creates the temporary file. Throws EInOutError.
  explicit TAtomicFile(const std::string& name);
  // Removes the temporary file unless it was committed or kept.
  ~TAtomicFile();
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;

  // Appends bytes to the temporary file. Throws EInOutError (101 for a full disk).
  void Write(const void* data, size_t count);
  // Makes what was written so far durable in the temporary file. Throws EInOutError.
  void Sync();
  // Flushes (unless deferred), closes and renames the temporary file over the destination.
  // Throws EInOutError.
  void Commit(TDurability durability = TDurability::Now);
  // Closes the temporary file and leaves it on the disk, for a caller that keeps it as a
  // copy after a failure; returns its name.
  std::string Keep();

  const std::string& Name() const { return name_; }
  // Where the bytes are until the commit, for a program that writes the file by its name.
  const std::string& TemporaryName() const { return temp_.Name(); }

 private:
  [[noreturn]] void Fail(int code);
  void Close();

  std::string name_;    // as given, for messages
  std::string target_;  // where the file goes: the name, or the file a link names
  TTemporaryPath temp_;
  int fd_ = -1;
};

void WriteFileAtomically(const std::string& name, const void* data, size_t count,
                         TDurability durability = TDurability::Now);
void WriteFileAtomically(const std::string& name, const std::string& bytes, TDurability durability = TDurability::Now);

// Makes the files written with TDurability::Deferred durable: flushes the file system of each
// named file's directory once (syncfs). Throws EInOutError naming the first file whose file
// system reports a failure.
void SyncFileSystemsOf(const std::vector<std::string>& names);
