#pragma once
// Whether a file is binary: a NUL byte in its first block, as grep and rg decide. A file
// that begins with a UTF-16 byte-order mark is text (its NUL bytes are half its
// characters), and documents read through a converter are judged by their text.

#include <string>

namespace quillon {

// name is opened relative to dirFd (AT_FDCWD for a full path). A file that cannot be read
// is not called binary: the scanner then reports it as unreadable.
bool looksBinary(int dirFd, const std::string& name);

}  // namespace quillon
