#pragma once
// Loading a found file's text and writing text lists, in both builds.

#include <functional>
#include <string>
#include <vector>

#include "engine/QText.h"

namespace quillon {

enum class ReadStatus { Pending, Ok, Failed, TooLarge };

struct LoadedText {
  TString text;
  ReadStatus status = ReadStatus::Pending;
};

inline constexpr size_t kReadBlockSize = 32768;

// Called by the 8-bit loader after each block; returning false stops the load
// (the thread was terminated) and gives status Failed with the text read so far.
using BlockProgress = std::function<bool()>;

// Wide build: byte-order-mark detection, CR LF line ends, file name flag and size limit
// ignored. 8-bit build: byFileName gives the file's name, genMaxFileSize (MiB, >= 1)
// limits the size (status TooLarge), blocks of kReadBlockSize.
LoadedText loadText(const std::string& path, bool byFileName, int genMaxFileSize,
                    const BlockProgress& progress = {});

// A text list: each line followed by CR LF. Wide build: FF FE then UTF-16LE.
// 8-bit build: the system code page, no mark.
bool saveTextList(const std::string& path, const std::vector<TString>& lines);
// Reads a text list written by either build (wide build: mark detection).
bool loadTextList(const std::string& path, std::vector<TString>& lines);

}  // namespace quillon
