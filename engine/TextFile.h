#pragma once
// Loading a found file's text and writing text lists, in both builds.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/FileIo.h"
#include "engine/MemoryBudget.h"
#include "engine/QText.h"
#include "engine/StopFlag.h"

namespace quillon {

enum class ReadStatus { Pending, Ok, Failed, TooLarge };

struct LoadedText {
  TString text;
  ReadStatus status = ReadStatus::Pending;
  // With Failed, why in our words when it is not the file system's refusal ("not enough
  // memory", a memory bound); empty otherwise.
  std::string failReason;
  // The file's share of the run's memory bound, given back when the text is dropped.
  MemoryHold memoryHold;
  // The file as it was opened, before its bytes were read (not taken for a rule on the
  // file's name, nor when it could not be opened).
  fileio::FileStamp stamp;
  // With LoadLimits::contentHash: the checksum (ContentHash.h) of the file's bytes as they
  // were read for this text; nullopt when not asked for or the text is not Ok.
  std::optional<uint64_t> contentHash;
};

// What a run's scanner adds to a load: a stop flag (looked at between blocks; a stopped
// load gives Failed and an empty text) and the run's memory bound, of which the text
// and extraCopies copies of its size are taken before reading.
struct LoadLimits {
  StopFlag stop = nullptr;
  MemoryBudget* budget = nullptr;  // made with std::make_shared; null: no bound
  int extraCopies = 0;
  // Take the checksum of the bytes while they are read (no second read of the file).
  bool contentHash = false;
};

// "Can not reading file "<path>"." or, with a reason, "Can not reading file "<path>"
// (<reason>)."
TString readErrorMessage(const std::string& path, const std::string& reason = {});
// The failReason of a file that does not fit in memory.
inline constexpr const char* kNotEnoughMemory = "not enough memory to search it";

inline constexpr size_t kReadBlockSize = 32768;

// Called by the 8-bit loader after each block; returning false stops the load
// (the thread was terminated) and gives status Failed with the text read so far.
using BlockProgress = std::function<bool()>;

// Wide build: byte-order-mark detection (FF FE UTF-16LE, FE FF UTF-16BE, EF BB BF UTF-8,
// else the system code page); every CR, LF and CR LF becomes CR LF and the text ends
// with one (an empty file stays empty). NUL characters are kept as text. A UTF-16 file
// of odd length keeps its last byte as the escape U+DC00 + byte (see CodePage.h). The
// file name flag, the size limit and the progress callback are not used. A UTF-8 file
// from 8 MB on is read in blocks decoded straight into the text (peak about the text, 2 x
// the file for ASCII); other files are read in one buffer, then decoded (about 3 x).
// 8-bit build: byFileName gives the file's name without its folder (the file is not
// opened); genMaxFileSize (MiB, >= 1; below 1 no limit) limits the size (status
// TooLarge, empty text); blocks of kReadBlockSize, the bytes as they stand.
// Both: a file that cannot be opened or read, a folder, a FIFO or a device gives
// Failed and an empty text; nothing is thrown.
LoadedText loadText(const std::string& path, bool byFileName, int genMaxFileSize,
                    const BlockProgress& progress = {}, const LoadLimits& limits = {});

// A text list: each line followed by CR LF. Wide build: FF FE then UTF-16LE.
// 8-bit build: the system code page, no mark.
bool saveTextList(const std::string& path, const std::vector<TString>& lines);
// Reads a text list written by either build (wide build: mark detection; 8-bit build:
// a list with a UTF-16 mark is brought into the code page). Lines end at CR, LF or
// CR LF; false (and no lines) when the file cannot be read.
bool loadTextList(const std::string& path, std::vector<TString>& lines);

}  // namespace quillon
