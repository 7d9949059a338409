#include "engine/LongPath.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>

namespace quillon {

namespace {

// Each openat takes at most this many bytes of the path: well below PATH_MAX.
constexpr size_t kStretchBytes = PATH_MAX / 2;

// Opens the folder that holds the last stretch of path and returns it with the rest
// in *rest; -1 on failure. Only called for paths the kernel refused as too long.
int openLastStretchParent(const std::string& path, std::string* rest) {
  size_t pos = 0;
  int dirFd = AT_FDCWD;
  if (!path.empty() && path[0] == '/') {
    dirFd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return -1;
    pos = 1;
  }
  while (path.size() - pos >= kStretchBytes) {
    // The longest run of whole names that fits into one stretch.
    size_t cut = path.rfind('/', pos + kStretchBytes);
    if (cut == std::string::npos || cut < pos) cut = path.find('/', pos);
    if (cut == std::string::npos || cut == pos) break;  // one name too long: let it fail
    const std::string stretch = path.substr(pos, cut - pos);
    const int next = ::openat(dirFd, stretch.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const int saved = errno;
    if (dirFd != AT_FDCWD) ::close(dirFd);
    if (next < 0) {
      errno = saved;
      return -1;
    }
    dirFd = next;
    pos = cut + 1;
    while (pos < path.size() && path[pos] == '/') ++pos;
  }
  *rest = path.substr(pos);
  if (rest->empty()) rest->push_back('.');  // the folder itself
  return dirFd;
}

}  // namespace

int openAnyLength(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd >= 0 || errno != ENAMETOOLONG) return fd;
  std::string rest;
  const int dirFd = openLastStretchParent(path, &rest);
  if (dirFd < 0 && dirFd != AT_FDCWD) return -1;
  const int out = ::openat(dirFd, rest.c_str(), flags | O_CLOEXEC);
  const int saved = errno;
  if (dirFd != AT_FDCWD) ::close(dirFd);
  errno = saved;
  return out;
}

bool statAnyLength(const std::string& path, struct stat& st, bool follow) {
  const int r = follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
  if (r == 0) return true;
  if (errno != ENAMETOOLONG) return false;
  std::string rest;
  const int dirFd = openLastStretchParent(path, &rest);
  if (dirFd < 0 && dirFd != AT_FDCWD) return false;
  const bool ok = ::fstatat(dirFd, rest.c_str(), &st, follow ? 0 : AT_SYMLINK_NOFOLLOW) == 0;
  const int saved = errno;
  if (dirFd != AT_FDCWD) ::close(dirFd);
  errno = saved;
  return ok;
}

}  // namespace quillon
