#pragma once
// For a test in a child process (EXPECT_EXIT): leaves it `room` bytes of address space
// beyond what it holds now, so that a large allocation fails as on a machine without the
// memory. Not under a sanitizer, whose shadow memory needs far more.

#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>

namespace quillon::test {

inline void limitAddressSpace(size_t room) {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0;
  statm >> pages;
  struct rlimit lim {};
  lim.rlim_cur = lim.rlim_max = pages * size_t(sysconf(_SC_PAGESIZE)) + room;
  setrlimit(RLIMIT_AS, &lim);
}

}  // namespace quillon::test
