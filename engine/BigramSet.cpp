/*
 * Sets a bit for each neighbouring pair of a text, then rejects a needle at its first pair whose
 * bit is clear.
 */
#include "engine/BigramSet.h"

namespace quillon {

BigramSet::BigramSet(TStringView text) : bits_(new uint64_t[1024]()) {
  uint64_t* bits = bits_.get();
  for (size_t i = 1; i < text.size(); ++i) {
    const uint32_t k = key(text[i - 1], text[i]);
    bits[k >> 6] |= uint64_t(1) << (k & 63);
  }
}

bool BigramSet::mayContain(TStringView needle) const {
  const uint64_t* bits = bits_.get();
  for (size_t i = 1; i < needle.size(); ++i) {
    const uint32_t k = key(needle[i - 1], needle[i]);
    if (!(bits[k >> 6] & (uint64_t(1) << (k & 63)))) return false;
  }
  // Needles under two units have no pair to test.
  return true;
}

}  // namespace quillon
