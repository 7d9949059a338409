#pragma once
// A scanner's reading of the found files' texts, one file after another. Its room for the
// bytes (and, in the wide build, the decoded text) is kept from file to file, so a small
// file costs no allocation and no clearing of memory already held; a larger file gets
// room of its own that goes with its ScanText. Refusals, read errors, the checksum and
// the text itself are what loadText gives for the same file.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/FileIo.h"
#include "engine/FolderHandle.h"
#include "engine/QText.h"
#include "engine/ReusableBuffer.h"
#include "engine/TextFile.h"

namespace quillon {

class ScanTextReader;

// One file's text as the scanner reads it. text may point into the reader's room: it is
// good until the reader's next load, and nothing made from it may keep it.
struct ScanText {
  TStringView text;
  // Wide build, with the reader's decoding left for later: the bytes of a UTF-8 text (after
  // its mark) while decodePending; text is empty until ScanTextReader::decode makes it.
  // Good as long as text would be.
  std::string_view undecoded;
  bool decodePending = false;
  ReadStatus status = ReadStatus::Pending;
  std::string failReason;           // as LoadedText::failReason
  MemoryHold memoryHold;  // the file's share of the run's memory bound
  fileio::FileStamp stamp;
  std::optional<uint64_t> contentHash;

 private:
  friend class ScanTextReader;
  // Room of this file's own, where it did not fit in the reader's. The text is held by
  // pointer so that moving a ScanText leaves its view good (a short string moves its
  // characters).
  std::unique_ptr<TString> ownedText_;
  ReusableBuffer<char> ownedBytes_;
  ReusableBuffer<char16_t> ownedUnits_;
};

class ScanTextReader {
 public:
  // The most room, in bytes for the file and in units for its text, kept between files.
  static constexpr size_t kKeptRoom = size_t(1) << 20;
  static constexpr size_t kLargeReadBlock = size_t(16) << 20;

  ScanTextReader() = default;
  ScanTextReader(const ScanTextReader&) = delete;
  ScanTextReader& operator=(const ScanTextReader&) = delete;

  // As loadText(path, byFileName, genMaxFileSize, progress, limits); the progress callback
  // is asked between reads (one read takes a whole file of the size it had when opened).
  ScanText load(const std::string& path, bool byFileName = false, int genMaxFileSize = 0,
                const BlockProgress& progress = {}, const LoadLimits& limits = {});

  // While on (wide build), a small file whose bytes decode as UTF-8 is handed over
  // undecoded: load gives its bytes, and decode gives the text that load would have. A
  // large one is so only when it is ASCII without a CR (checked as it is read, in blocks
  // of kLargeReadBlock); any other is read again and decoded as before, so that it never
  // holds its bytes and its text at once.
  void setDecodeLater(bool on) { decodeLater_ = on; }
  // Makes the text of a ScanText whose decoding was left for later (else does nothing),
  // before the reader's next load. Without the memory for it, the text is Failed as load
  // would have given it.
  void decode(ScanText& loaded);

  // The room kept now, for tests.
  size_t keptBytes() const { return bytes_.capacity(); }
  size_t keptUnits() const { return units_.capacity(); }

 private:
  void loadSmall(fileio::InputFile& file, int genMaxFileSize, const BlockProgress& progress,
                 const LoadLimits& limits, ScanText& out);
  void decodeWide(std::string_view bytes, ScanText& out);
  // A large file's bytes, handed over undecoded; false when it is to be read as loadText
  // reads it (the file is back at its start).
  bool loadLargeBytes(fileio::InputFile& file, const BlockProgress& progress,
                      const LoadLimits& limits, ScanText& out);
  bool decodeLater_ = false;
  // Opens the found file from the folder kept when it is the same as the last file's.
  void open(const std::string& path, std::optional<fileio::InputFile>& file);

  FolderHandle folder_;
  ReusableBuffer<char> bytes_;
  ReusableBuffer<char16_t> units_;  // the wide build's decoded text
};

}  // namespace quillon
