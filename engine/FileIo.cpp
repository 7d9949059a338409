#include "engine/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/TextCodec.h"

namespace quillon::fileio {

InputFile::InputFile(const std::string& path) {
  // O_NONBLOCK so that opening a FIFO does not wait for a writer; it is refused below.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) return;
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return;
  if (!S_ISREG(st.st_mode)) {
    result_ = OpenResult::NotRegular;
    return;
  }
  // The flag stays: reads of a regular file ignore it, and two calls per file add up.
  size_ = static_cast<long long>(st.st_size);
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
  if (file.result() != OpenResult::Ok) return false;
  // Sized once from the file's size, so a large file is never copied while growing;
  // a file that grows meanwhile (or reports size 0, as /proc does) is read to its end.
  codec::sizeLarge(out, static_cast<size_t>(file.size()));
  const long long got = file.readFull(out.data(), out.size());
  if (got < 0) return false;
  out.resize(static_cast<size_t>(got));
  char more[65536];
  for (;;) {
    const long long r = file.read(more, sizeof more);
    if (r < 0) return false;
    if (r == 0) return true;
    out.append(more, static_cast<size_t>(r));
  }
}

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
  if (::close(fd) != 0) ok = false;
  return ok;
}

}  // namespace quillon::fileio
