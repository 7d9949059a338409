#pragma once
// The bytes of a file as they stand, for tests that make inputs and check outputs.

#include <fstream>
#include <sstream>
#include <string>

namespace quillon::testing {

inline void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f << bytes;
}

// Empty when the file cannot be read.
inline std::string readBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace quillon::testing
