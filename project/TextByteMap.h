#pragma once
// Ties the units of a loaded text to the bytes of the file they came from, so that a
// position found in the text can be shown on the file's bytes (hex and column views of
// the wide build) and a byte position on the decoded text (text view of the 8-bit
// build, whose text area shows Unicode). The decoding mirrors the loaders: the 8-bit
// build's bytes read in the system code page, or the wide build's loader (mark
// detection, every line break made CR LF, a last CR LF added).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

enum class TextReading {
  CodePageBytes,  // the bytes as they stand, decoded in the system code page
  WideLoader,     // the wide build's loader
};

class TextByteMap {
 public:
  // The largest input handled (offsets are kept in 32 bits).
  static constexpr size_t kMaxBytes = 0xFFFFFFF0u;

  // Decodes bytes as `reading` does. False when a unit cannot be tied to its bytes
  // soundly (a code page whose characters do not encode one by one, or a too large
  // input); the map is then empty.
  bool build(std::string_view bytes, TextReading reading);

  const std::u16string& text() const { return text_; }
  // Byte offset (0-based) where unit i starts; i == text().size() gives the input's size.
  // Inserted units (line break completion) start where the next real unit starts.
  uint32_t byteAt(size_t unit) const { return starts_[unit]; }

  // The units that hold the bytes [first, first + length): from the unit that holds
  // the first byte to the unit after the one that holds the last. {0, 0} for an empty range.
  std::pair<size_t, size_t> unitsOfBytes(uint64_t first, uint64_t length) const;
  // The bytes of the units [first, first + length).
  std::pair<uint64_t, uint64_t> bytesOfUnits(uint64_t first, uint64_t length) const;

 private:
  std::u16string text_;
  std::vector<uint32_t> starts_;  // one per unit, plus the end
};

}  // namespace quillon
