/*
 * Reads up to one block of a file and looks for a NUL byte, after ruling out documents and UTF-16
 * marks.
 */
#include "workers/BinaryProbe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/Documents.h"
#include "engine/LongPath.h"
#include "engine/TextFile.h"

namespace quillon {

bool looksBinary(int dirFd, const std::string& name) {
  if (documentKind(name, true, true) != DocumentKind::None) return false;
  // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer.
  const int fd = dirFd == AT_FDCWD ? openAnyLength(name, O_RDONLY | O_NONBLOCK)
                                   : ::openat(dirFd, name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  std::vector<unsigned char> block(kReadBlockSize);
  size_t got = 0;
  // One read may return less than asked, so reading goes on until the block is full, the file ends
  // or an error occurs.
  while (got < block.size()) {
    const ssize_t n = ::read(fd, block.data() + got, block.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (got >= 2 && ((block[0] == 0xFF && block[1] == 0xFE) || (block[0] == 0xFE && block[1] == 0xFF)))
    return false;
  return std::memchr(block.data(), 0, got) != nullptr;
}

}  // namespace quillon
