/*
 * Computes XXH3 64-bit checksums of a byte range in one call, piece by piece through a hasher
 * object, or of a regular file read in blocks. All of them use the default unseeded hash, so the
 * same bytes give the same value however they were split. In the hasher, a failure to make or feed
 * the state sticks and makes the digest nullopt.
 */
#include "engine/ContentHash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>

#include <cerrno>
#include <memory>
#include <vector>

namespace quillon {
namespace {

constexpr size_t kHashBlockSize = 1 << 20;

struct StateDeleter {
  void operator()(XXH3_state_t* s) const { XXH3_freeState(s); }
};

}  // namespace

uint64_t contentHashOf(std::string_view bytes) { return XXH3_64bits(bytes.data(), bytes.size()); }

struct ContentHasher::State {
  std::unique_ptr<XXH3_state_t, StateDeleter> xxh{XXH3_createState()};
  // Must stay declared after xxh: members are initialized in declaration order, and a null state
  // gives false here.
  bool ok = xxh && XXH3_64bits_reset(xxh.get()) != XXH_ERROR;
};

ContentHasher::ContentHasher() : state_(std::make_unique<State>()) {}
ContentHasher::~ContentHasher() = default;

void ContentHasher::add(const void* bytes, size_t n) {
  if (state_->ok && n > 0) state_->ok = XXH3_64bits_update(state_->xxh.get(), bytes, n) != XXH_ERROR;
}

std::optional<uint64_t> ContentHasher::digest() const {
  if (!state_->ok) return std::nullopt;
  return XXH3_64bits_digest(state_->xxh.get());
}

std::optional<uint64_t> contentHashOfFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  // Checked on the open descriptor, so the file tested is the one that is read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::unique_ptr<XXH3_state_t, StateDeleter> state(XXH3_createState());
  if (!state || XXH3_64bits_reset(state.get()) == XXH_ERROR) {
    ::close(fd);
    return std::nullopt;
  }
  std::vector<char> block(kHashBlockSize);
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    XXH3_64bits_update(state.get(), block.data(), size_t(n));
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  return XXH3_64bits_digest(state.get());
}

}  // namespace quillon
