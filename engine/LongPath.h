#pragma once
// Opening and inspecting paths of any length. The kernel refuses a path of PATH_MAX bytes
// or more in one call; such a path is reached one stretch of folders at a time through
// directory descriptors, so files deep in a tree are read like any other.

#include <sys/stat.h>

#include <string>

namespace quillon {

// open(2) for any length; -1 with errno set on failure. O_CLOEXEC is always added.
int openAnyLength(const std::string& path, int flags);
// stat(2) (follow) or lstat(2) for any length; false with errno set on failure.
bool statAnyLength(const std::string& path, struct stat& st, bool follow = true);

}  // namespace quillon
