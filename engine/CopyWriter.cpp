/*
 * Replaces a file's contents through a locked temporary beside it and a rename, keeps an existing
 * file under a numbered name, and clears away temporaries whose writer has died. The lock ties
 * writer and sweep together: the writer holds it until after the rename, and the sweep removes
 * only a file whose lock it can take. The marker and the random length both build the temporary
 * name and recognise it later, so they must change together. A backup has to be made before the
 * write, because the rename takes the old file's name away.
 */
#include "engine/CopyWriter.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace quillon {
namespace {

// Bytes of the target's name kept in its temporary file's name.
constexpr size_t kTempNameRoom = 200;
constexpr const char* kTempMarker = ".quillon-";
constexpr size_t kTempRandomLength = 6;  // mkstemp's XXXXXX
// A temporary this young may be one whose writer has not locked it yet.
constexpr time_t kSweepMinAgeSeconds = 2;
constexpr int kBackupNameTries = 20;
constexpr size_t kCopyBlockSize = 1 << 20;
// The longest file name, and room for ".~999999999~".
constexpr size_t kNameMax = 255;
constexpr size_t kBackupSuffixRoom = 12;

std::string errnoText(int e) { return std::strerror(e); }

bool writeAll(int fd, const char* data, size_t size) {
  size_t done = 0;
  // write may take fewer bytes than asked, so the loop goes on from where it stopped. On false,
  // errno still holds the cause.
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// With 9 marker characters and 6 random ones a name needs at least 16. In ".a.txt.quillon-Ab12Cd",
// 21 long, the marker is looked for at 21 - 6 - 9 = 6.
bool isTemporaryName(const std::string& name) {
  if (name.size() < 2 || name[0] != '.') return false;
  const size_t marker = std::strlen(kTempMarker);
  if (name.size() < 1 + marker + kTempRandomLength) return false;
  return name.compare(name.size() - kTempRandomLength - marker, marker, kTempMarker) == 0;
}

// Copies the bytes of a regular file to a new name (the file system has no hard links).
bool copyToNew(const std::string& from, const std::string& to, std::string& reason) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (in < 0) {
    reason = "can not read " + from + " for its backup: " + errnoText(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    reason = "can not keep a backup of " + from;
    return false;
  }
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
  if (out < 0) {
    // reason stays untouched here and errno is carried past the close, so that keepNumberedBackup
    // can tell a taken name (EEXIST) from other failures.
    const int e = errno;
    ::close(in);
    errno = e;
    return false;
  }
  std::vector<char> block(kCopyBlockSize);
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(in, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    if (!writeAll(out, block.data(), size_t(n))) {
      ok = false;
      break;
    }
  }
  if (ok && ::fsync(out) != 0) ok = false;
  const int e = errno;
  ::close(in);
  if (::close(out) != 0) ok = false;
  if (!ok) {
    ::unlink(to.c_str());
    reason = "can not write the backup " + to + ": " + errnoText(e);
  }
  return ok;
}

}  // namespace

// "x.txt" gives ".", "/x.txt" gives "/" and "/a/x.txt" gives "/a".
std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool makeFolders(const std::string& dir, std::string& reason, std::vector<std::string>* made) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    reason = "the destination " + dir + " is not a folder";
    return false;
  }
  const std::string parent = folderOf(dir);
  // The recursion stops at the first folder that exists; "/" and "." are their own parents, which
  // the comparison catches. Parents are made first, which gives made its order.
  if (parent != dir && !makeFolders(parent, reason, made)) return false;
  if (::mkdir(dir.c_str(), 0777) != 0) {
    // Another process may have made the folder since the stat; it is then not listed in made.
    if (errno == EEXIST) return true;
    reason = "can not create the destination folder " + dir + ": " + errnoText(errno);
    return false;
  }
  if (made) made->push_back(dir);
  return true;
}

bool writeAtomically(const std::string& target, const std::string& data, mode_t mode,
                     const struct stat* owner, std::string& reason) {
  // Cut so that a name near the longest allowed still leaves room for the suffix.
  std::string tmpl = folderOf(target) + "/." + nameOf(target).substr(0, kTempNameRoom) +
                     kTempMarker + std::string(kTempRandomLength, 'X');
  const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) {
    reason = "can not write into " + folderOf(target) + ": " + errnoText(errno);
    return false;
  }
  // Held until the file is renamed or removed: a sweep of a later run leaves it alone.
  [[maybe_unused]] const int locked = ::flock(fd, LOCK_EX | LOCK_NB);
  bool ok = writeAll(fd, data.data(), data.size());
  int err = ok ? 0 : errno;
  if (ok && owner && (owner->st_uid != ::geteuid() || owner->st_gid != ::getegid())) {
    [[maybe_unused]] const int ignored = ::fchown(fd, owner->st_uid, owner->st_gid);
  }
  // Comes after fchown, since a change of owner can clear the set-user-ID and set-group-ID bits.
  if (ok && ::fchmod(fd, mode) != 0) ok = false, err = errno;
  // Synced before the rename, so that a crash does not leave the target's name on bytes that never
  // reached the disk.
  if (ok && ::fsync(fd) != 0) ok = false, err = errno;
  if (ok && ::rename(tmpl.c_str(), target.c_str()) != 0) ok = false, err = errno;
  if (!ok) ::unlink(tmpl.c_str());
  if (::close(fd) != 0 && ok) ok = false, err = errno;
  if (!ok) reason = "can not write " + target + ": " + errnoText(err);
  return ok;
}

// With a.txt.~1~ and a.txt.~7~ present the result is a.txt.~8~: gaps are not filled. A folder that
// cannot be listed gives number 1.
std::string nextBackupName(const std::string& path) {
  const std::string folder = folderOf(path);
  // A name near the longest allowed is cut so that its number still fits.
  std::string base = nameOf(path);
  if (base.size() + kBackupSuffixRoom > kNameMax) base.resize(kNameMax - kBackupSuffixRoom);
  const std::string prefix = base + ".~";
  long highest = 0;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (struct dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name.size() <= prefix.size() + 1 || name.compare(0, prefix.size(), prefix) != 0 ||
          name.back() != '~')
        continue;
      const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - 1);
      // At most nine digits keep std::stol in range even where long has 32 bits.
      if (digits.empty() || digits.size() > 9 ||
          digits.find_first_not_of("0123456789") != std::string::npos)
        continue;
      highest = std::max(highest, std::stol(digits));
    }
    ::closedir(d);
  }
  return (folder == "/" ? folder : folder + "/") + prefix + std::to_string(highest + 1) + "~";
}

bool keepNumberedBackup(const std::string& path, std::string& backupPath, std::string& reason) {
  for (int i = 0; i < kBackupNameTries; ++i) {
    // Asked afresh in each round, so that a number taken meanwhile is counted.
    backupPath = nextBackupName(path);
    // A second name for the file itself (a link stays a link: not followed).
    if (::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, backupPath.c_str(), 0) == 0) return true;
    if (errno == EEXIST) continue;  // another writer took the number
    // The errors listed here mean that no link can be made, though a copy still may succeed; any
    // other error ends the attempt.
    if (errno != EPERM && errno != EXDEV && errno != EMLINK && errno != ENOTSUP &&
        errno != EOPNOTSUPP) {
      reason = "can not keep a backup of " + path + ": " + errnoText(errno);
      return false;
    }
    if (copyToNew(path, backupPath, reason)) return true;
    if (errno == EEXIST && reason.empty()) continue;
    if (reason.empty()) reason = "can not keep a backup of " + path + ": " + errnoText(errno);
    return false;
  }
  reason = "can not find a free backup name for " + path;
  backupPath.clear();
  return false;
}

int sweepStaleTemporaries(const std::string& folder) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return 0;
  const int dfd = ::dirfd(d);
  std::vector<std::string> stale;
  const time_t now = ::time(nullptr);
  while (struct dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (!isTemporaryName(name)) continue;
    struct stat st {};
    // Passes over other users' files and those modified less than 2 seconds ago. A symbolic link
    // is not followed and so fails the regular-file test.
    if (::fstatat(dfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid() || now - st.st_mtime < kSweepMinAgeSeconds)
      continue;
    const int fd = ::openat(dfd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    // The name may have gone to another file between fstatat and openat; equal inode and device
    // numbers show that the locked file is the one examined above.
    struct stat open {};
    // Unlocked: its writer is gone. The same file still under the name: remove it.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &open) == 0 &&
        open.st_ino == st.st_ino && open.st_dev == st.st_dev &&
        ::unlinkat(dfd, name.c_str(), 0) == 0)
      stale.push_back(name);
    ::close(fd);
  }
  ::closedir(d);
  return int(stale.size());
}

}  // namespace quillon
