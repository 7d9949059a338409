#pragma once
// Which pairs of neighbouring code units a text holds, as a set of 65,536 bits (exact in
// the 8-bit build, hashed in the wide one). A word list checks it before searching each
// rule: a needle with a pair the text lacks cannot occur in it, so its search is skipped.
// A hash collision only lets a search run that finds nothing.

#include <cstdint>
#include <memory>

#include "engine/QText.h"

namespace quillon {

class BigramSet {
 public:
  explicit BigramSet(TStringView text);
  // False only when needle certainly does not occur in the text.
  bool mayContain(TStringView needle) const;

 private:
  static uint32_t key(TChar a, TChar b) {
    if constexpr (sizeof(TChar) == 1) {
      return (uint32_t(static_cast<unsigned char>(a)) << 8) | static_cast<unsigned char>(b);
    } else {
      const uint32_t x = a, y = b;
      return ((x << 8) ^ y ^ ((x >> 8) * 0x9E37u) ^ ((y >> 8) * 0x79B9u)) & 0xFFFFu;
    }
  }
  std::unique_ptr<uint64_t[]> bits_;
};

}  // namespace quillon
