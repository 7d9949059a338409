#pragma once
// A content checksum of a found file (xxHash, 64 bits): taken when the file is read for
// the search and again before its changed copy is written, so that a change that keeps
// the size and the last-write time (rsync -t, tar x) is still seen.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quillon {

// The checksum of the bytes.
uint64_t contentHashOf(std::string_view bytes);

// The same checksum taken piece by piece, as the bytes are read.
class ContentHasher {
 public:
  ContentHasher();
  ~ContentHasher();
  ContentHasher(const ContentHasher&) = delete;
  ContentHasher& operator=(const ContentHasher&) = delete;
  void add(const void* bytes, size_t n);
  // The checksum of all the bytes added; nullopt when the hash state could not be made.
  std::optional<uint64_t> digest() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The checksum of the file's bytes, read in blocks; nullopt when it cannot be opened or
// read (or is not a regular file). Opened without blocking, so a FIFO never hangs it.
std::optional<uint64_t> contentHashOfFile(const std::string& path);

}  // namespace quillon
