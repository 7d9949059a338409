#pragma once
// The line feeds of a text of ASCII bytes without a CR, counted per block of 128 bytes by
// the same pass that checks that the bytes are such a text. The line feeds before any
// place are then a table entry and the count in one block: the byte pass moves its
// matches to the decoded text's positions with it, which puts a CR before every LF.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quillon {

class LineFeedIndex {
 public:
  // Indexes bytes (which must outlive the index's use); false when one of them is from 80
  // up or a CR, or there are 4 GiB of them: the index is then not to be asked.
  bool build(std::string_view bytes);

  // Whether the bytes are such a text (none from 80 up, no CR), without counting.
  static bool isAsciiWithoutCr(std::string_view bytes);

  // The line feeds in bytes[0, pos), pos at most the size.
  size_t feedsBefore(size_t pos) const;

  // Gives back the room taken beyond what a text of `bytes` needs.
  void keepRoomFor(size_t bytes) {
    if (before_.capacity() > bytes / kBlock + 1) before_ = {};
  }

  static constexpr size_t kBlock = 128;

 private:
  std::string_view bytes_;
  std::vector<uint32_t> before_;  // line feeds before each block; room kept from text to text
};

}  // namespace quillon
