#pragma once
// What the walk hands to the scanners for every accepted file, by value: no text is
// joined here and parsed again, so a ";" in a path or a destination is just a character.

#include <cstdint>
#include <string>

namespace quillon {

struct FoundFile {
  std::string path;  // native full path (the name's bytes)
  std::string dest;  // the destination folder, with a trailing "/" (empty: none)
  bool byFileName = false;

  bool operator==(const FoundFile&) const = default;
};

// A found file with its place in walk order (from 0, one number per accepted file).
struct WorkItem {
  uint64_t seq = 0;
  FoundFile file;
};

}  // namespace quillon
