/*
 * Reads regular files through an owned descriptor and writes files either straight to their name
 * or by way of a temporary file and a rename. Both constructors end in the same fstat step, which
 * decides the open result that the whole-file readers test before they read. Reading loops on
 * until a read gives 0 bytes or, in readToEnd, until a short read already proves the end. The
 * atomic writer settles the real target first, then fills, syncs and closes the temporary file,
 * and renames it last. Errors are returned as values, with errno carried to the caller's message.
 */
#include "engine/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

#include "engine/LongPath.h"
#include "engine/TextCodec.h"

namespace quillon::fileio {

InputFile::InputFile(const std::string& path) {
  // O_NONBLOCK so that opening a FIFO does not wait for a writer; it is refused below.
  fd_ = openAnyLength(path, O_RDONLY | O_NONBLOCK);
  takeOpened();
}

// O_CLOEXEC keeps the descriptor from being inherited by programs this process starts. The name is
// resolved from folderFd, so the folder's path is not walked again.
InputFile::InputFile(int folderFd, const char* name) {
  fd_ = ::openat(folderFd, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  takeOpened();
}

// Sets result_ away from its initial Failed only once fstat has answered, so a failed open or
// fstat needs no assignment. A refused file keeps its descriptor until the destructor closes it.
void InputFile::takeOpened() {
  if (fd_ < 0) return;
  // Asking the descriptor rather than the path means the type, size and time belong to the very
  // file that will be read, even if the path is replaced meanwhile.
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return;
  if (!S_ISREG(st.st_mode)) {
    result_ = OpenResult::NotRegular;
    return;
  }
  // The flag stays: reads of a regular file ignore it, and two calls per file add up.
  size_ = static_cast<long long>(st.st_size);
  stamp_ = FileStamp{true, static_cast<int64_t>(st.st_size), static_cast<int64_t>(st.st_mtim.tv_sec),
                     static_cast<int>(st.st_mtim.tv_nsec)};
  result_ = OpenResult::Ok;
}

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

long long InputFile::read(char* buffer, size_t n) {
  for (;;) {
    const ssize_t r = ::read(fd_, buffer, n);
    if (r >= 0) return r;
    if (errno != EINTR) return -1;
  }
}

// Repeats short reads, so a result below n means the end was reached. An error discards the count
// of bytes already placed in buffer.
long long InputFile::readFull(char* buffer, size_t n) {
  size_t got = 0;
  while (got < n) {
    const long long r = read(buffer + got, n - got);
    if (r < 0) return -1;
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  return static_cast<long long>(got);
}

bool InputFile::rewind() { return fd_ >= 0 && ::lseek(fd_, 0, SEEK_SET) == 0; }

bool readWholeFile(const std::string& path, std::string& out) {
  out.clear();
  InputFile file(path);
  return readWholeFile(file, out);
}

// After a read error out may still hold bytes, so only the return value tells whether its content
// counts.
bool readWholeFile(InputFile& file, std::string& out) {
  out.clear();
  if (file.result() != OpenResult::Ok) return false;
  // Sized once from the file's size, so a large file is never copied while growing;
  // a file that grows meanwhile (or reports size 0, as /proc does) is read to its end.
  codec::sizeLarge(out, static_cast<size_t>(file.size()));
  const long long got = file.readFull(out.data(), out.size());
  if (got < 0) return false;
  // Cuts the unfilled tail when the file shrank after it was opened.
  out.resize(static_cast<size_t>(got));
  char more[65536];
  for (;;) {
    const long long r = file.read(more, sizeof more);
    if (r < 0) return false;
    if (r == 0) return true;
    out.append(more, static_cast<size_t>(r));
  }
}

ReadEnd readToEnd(InputFile& file, size_t expectedSize, ReusableBuffer<char>& buffer, size_t* got,
                  const std::function<bool()>& between) {
  *got = 0;
  if (file.result() != OpenResult::Ok) return ReadEnd::Failed;
  // With expectedSize 100 and room for 101, one read asks for 101 and gets 100: the total matches
  // and the read came back short, so no second read is needed.
  buffer.reserve(expectedSize + 1);
  size_t have = 0;
  for (;;) {
    // The room must grow before the next read: asking for 0 bytes would return 0 and pass for the
    // end of the file.
    if (have == buffer.capacity())  // it grew while read
      buffer.reserve(std::max(2 * have, have + (size_t(64) << 10)), have);
    const size_t ask = buffer.capacity() - have;
    const long long r = file.read(buffer.data() + have, ask);
    if (r < 0) return ReadEnd::Failed;
    have += static_cast<size_t>(r);
    *got = have;
    if (r == 0) return ReadEnd::Ok;
    // A regular file that gives less than asked, just as many bytes as it had, is at its end.
    if (have == expectedSize && static_cast<size_t>(r) < ask) return ReadEnd::Ok;
    // Asked after both tests for the end, so a file that is already complete is not reported as
    // halted.
    if (between && !between()) return ReadEnd::Halted;
  }
}

// Truncates before writing, so a failure leaves a shortened file behind; writeFileAtomically is
// the one that keeps the old content.
bool writeWholeFile(const std::string& path, std::string_view data) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  size_t done = 0;
  bool ok = true;
  while (done < data.size()) {
    const ssize_t w = ::write(fd, data.data() + done, data.size() - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    done += static_cast<size_t>(w);
  }
  // Some file systems report a delayed write error only at close, so its result counts too.
  if (::close(fd) != 0) ok = false;
  return ok;
}

namespace {

// Room kept for the temporary name's prefix and suffix below the 255 bytes of a name.
constexpr size_t kTempNameRoom = 200;
constexpr int kTempNameTries = 100;

// Leaves errno as the failing write set it, for the caller to turn into a reason.
bool writeAll(int fd, std::string_view data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t w = ::write(fd, data.data() + done, data.size() - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(w);
  }
  return true;
}

std::string errnoText(int err) { return std::strerror(err); }

// Opens a new file ".<base>.quillon-XXXXXX" beside target. Made with open(O_EXCL) rather
// than mkstemp so that the kernel applies the umask to a new output's permissions.
int openTempBeside(const std::string& target, std::string& tempName) {
  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  // sizeof counts the closing NUL: 62 letters give 63, so the highest index is 61.
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  for (int i = 0; i < kTempNameTries; ++i) {
    std::string suffix(6, 'x');
    for (char& c : suffix) c = kLetters[pick(random)];
    tempName = dir + "." + base.substr(0, kTempNameRoom) + ".quillon-" + suffix;
    const int fd =
        ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    // Only a name already taken is worth another try; a full disk or a forbidden folder would fail
    // the same way again.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// A rename is a change to the folder, so the folder is synced as well. Failure is ignored because
// the new file is already in place by then.
void syncFolderOf(const std::string& target) {
  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  [[maybe_unused]] const int ignored = ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool writeFileAtomically(const std::string& path, std::string_view data, std::string* reason) {
  auto fail = [&](const std::string& why) {
    if (reason) *reason = why;
    return false;
  };
  if (path.empty()) return fail("no file name");
  std::string target = path;
  struct stat st {};
  bool exists = false;
  // lstat sees the link itself. Renaming over a link would replace the link, so the name it leads
  // to becomes the target, and the temporary file is made beside that.
  if (::lstat(path.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) {
      char* real = ::realpath(path.c_str(), nullptr);
      if (!real) return fail("the link names no file: " + errnoText(errno));
      target = real;
      std::free(real);
      if (::stat(target.c_str(), &st) != 0) return fail(errnoText(errno));
    }
    if (!S_ISREG(st.st_mode)) return fail("not a regular file");
    exists = true;
  } else if (errno != ENOENT) {
    return fail(errnoText(errno));
  }

  std::string temp;
  const int fd = openTempBeside(target, temp);
  if (fd < 0) return fail(errnoText(errno));
  bool ok = writeAll(fd, data);
  // Saved at once, because the close and unlink below can overwrite errno.
  int err = ok ? 0 : errno;
  // Permissions are set before the rename, so the file never stands under its final name with the
  // wrong ones. The mask keeps the permission bits and drops the file type.
  if (ok && exists && ::fchmod(fd, st.st_mode & 07777) != 0) ok = false, err = errno;
  // Synced before the rename; otherwise a crash could leave the new name pointing at data that
  // never reached the disk.
  if (ok && ::fsync(fd) != 0) ok = false, err = errno;
  if (::close(fd) != 0 && ok) ok = false, err = errno;
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) ok = false, err = errno;
  if (!ok) {
    ::unlink(temp.c_str());
    return fail(errnoText(err));
  }
  syncFolderOf(target);
  if (reason) reason->clear();
  return true;
}

}  // namespace quillon::fileio
