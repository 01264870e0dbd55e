#include "atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <set>

#include "errors.h"
#include "file_layer.h"

namespace {

// Result code of a failed write: a full disk (or quota) is code 101, as a short write is.
int WriteFailureCode(int err, const std::string& name) {
  return err == ENOSPC || err == EDQUOT ? 101 : ResultCodeFromErrno(err, name);
}

std::string DirectoryOf(const std::string& name) {
  const auto slash = name.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
}

// The directory entry of a rename only lasts once the directory itself is flushed.
void SyncDirectoryOf(const std::string& name) {
  const std::string dir = DirectoryOf(name);
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // the file is in place already; a directory that cannot be flushed changes nothing
  ::close(fd);
}

// What the new file replaces: the destination itself, or the existing file a symbolic link
// names, so that the link stays a link and the file is written in its own directory. A link
// to a file that is not there is replaced by the new file rather than followed: creating
// files through dangling links is how links are abused. `mode` receives the permission bits
// of the file replaced, or -1 when there is none.
std::string RegularDestination(const std::string& name, int& mode) {
  mode = -1;
  struct stat st;
  if (::stat(name.c_str(), &st) != 0) return name;  // not there (yet): a new file
  if (!S_ISREG(st.st_mode)) RaiseNotRegularFile(name, st.st_mode);
  mode = static_cast<int>(st.st_mode & 0777);
  char* resolved = ::realpath(name.c_str(), nullptr);
  if (!resolved) return name;
  std::string target = resolved;
  std::free(resolved);
  return target;
}

}  // namespace

// The temporary file is created with the mode it must end with, so that the kernel applies
// the umask (and a default ACL) as for any new file. mkstemp would make it 0600, and learning
// the umask to widen that means setting it, which races with threads writing at the same time.
// A replaced file's bits are set again afterwards, since the umask may have narrowed them.
TAtomicFile::TAtomicFile(const std::string& name) : name_(name) {
  int replaced = -1;
  target_ = RegularDestination(name, replaced);
  const mode_t mode = replaced >= 0 ? static_cast<mode_t>(replaced) : 0666;
  fd_ = temp_.Create(target_, false, mode);
  if (fd_ < 0) throw EInOutError(ResultCodeFromErrno(errno, name), name);
  if (replaced >= 0) ::fchmod(fd_, mode);
}

TAtomicFile::~TAtomicFile() {
  if (temp_.Name().empty()) return;
  Close();
  ::unlink(temp_.Name().c_str());
}

void TAtomicFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// Each failure is reported with the errno of its own call, taken before any clean-up runs.
void TAtomicFile::Fail(int code) {
  Close();
  ::unlink(temp_.Name().c_str());
  temp_.Forget();
  throw EInOutError(code, name_);
}

void TAtomicFile::Write(const void* data, size_t count) {
  const auto* p = static_cast<const uint8_t*>(data);
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(fd_, p + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(WriteFailureCode(errno, name_));
    if (n == 0) Fail(101);
    done += static_cast<size_t>(n);
  }
}

void TAtomicFile::Sync() {
  if (::fdatasync(fd_) != 0) Fail(WriteFailureCode(errno, name_));
}

void TAtomicFile::Commit(TDurability durability) {
  const bool now = durability == TDurability::Now;
  if (now && ::fsync(fd_) != 0) Fail(WriteFailureCode(errno, name_));
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) Fail(WriteFailureCode(errno, name_));
  if (::rename(temp_.Name().c_str(), target_.c_str()) != 0) Fail(ResultCodeFromErrno(errno, name_));
  temp_.Forget();
  if (now) SyncDirectoryOf(target_);
}

std::string TAtomicFile::Keep() {
  Close();
  std::string kept = temp_.Name();
  temp_.Forget();
  return kept;
}

void WriteFileAtomically(const std::string& name, const void* data, size_t count, TDurability durability) {
  TAtomicFile file(name);
  file.Write(data, count);
  file.Commit(durability);
}

void WriteFileAtomically(const std::string& name, const std::string& bytes, TDurability durability) {
  WriteFileAtomically(name, bytes.data(), bytes.size(), durability);
}

void SyncFileSystemsOf(const std::vector<std::string>& names) {
  std::set<std::string> dirs;
  for (const std::string& name : names) dirs.insert(DirectoryOf(name));
  std::set<dev_t> synced;
  for (const std::string& dir : dirs) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
      const int err = errno;
      if (fd >= 0) ::close(fd);
      throw EInOutError(ResultCodeFromErrno(err, dir), dir);
    }
    // One flush a file system: syncfs writes out all of it.
    const bool first = synced.insert(st.st_dev).second;
    const int result = first ? ::syncfs(fd) : 0;
    const int err = errno;
    ::close(fd);
    if (result != 0) throw EInOutError(WriteFailureCode(err, dir), dir);
  }
}
