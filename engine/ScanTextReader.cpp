#include "engine/ScanTextReader.h"

#include <algorithm>
#include <new>
#include <optional>
#include <utility>

#include "engine/ByteOrderMarks.h"
#include "engine/CodePage.h"
#include "engine/LineFeedIndex.h"
#include "engine/ContentHash.h"
#include "engine/TextCodec.h"
#include "engine/TextLoadSteps.h"

namespace quillon {
namespace {

constexpr size_t kRoomStep = size_t(16) << 10;

size_t roundUp(size_t n) { return (n + kRoomStep - 1) / kRoomStep * kRoomStep; }

// The text of the bytes when they decode as UTF-8 (or ASCII), as loadText takes them:
// after a UTF-8 mark, or without a mark of UTF-16 in the bytes that the code page reads as
// UTF-8. nullopt: the text of a code page or UTF-16.
std::optional<std::string_view> utf8Body(std::string_view bytes) {
  if (startsWithMark(bytes, kUtf8Mark)) return bytes.substr(kUtf8Mark.size());
  if (startsWithMark(bytes, kUtf16LeMark) || startsWithMark(bytes, kUtf16BeMark))
    return std::nullopt;
  if (decodesAsUtf8(bytes)) return bytes;
  return std::nullopt;
}

// The wide build's decoding of UTF-8 text (without its mark): into kept room when it fits,
// else into room of the file's own.
template <typename Char>
void decodeUtf8Into(std::string_view body, ReusableBuffer<char16_t>& kept,
                    ReusableBuffer<char16_t>& owned, std::basic_string_view<Char>& text) {
  if constexpr (sizeof(Char) == 2) {
    const auto* in = reinterpret_cast<const unsigned char*>(body.data());
    // Every byte gives at most one unit, a line break two, and the last line may get one.
    // Room of the file's own takes memory only where units are written, so the breaks are
    // counted (a pass over the bytes) only for a text that may still fit in the kept room.
    const size_t bound = ScanTextReader::kKeptRoom;
    size_t need = 2 * body.size() + 2 + codec::kSlack;
    if (need > bound && body.size() + 2 + codec::kSlack <= bound)
      need = body.size() + codec::countLineBreaks(in, body.size()) + 2 + codec::kSlack;
    ReusableBuffer<char16_t>& room = need <= bound ? kept : owned;
    room.reserve(&room == &kept ? std::min(bound, roundUp(need)) : need);
    codec::LineState st;
    char16_t* end = codec::decodeUtf8<true>(in, body.size(), room.data(), st);
    end = codec::finishLines(end, st);
    text = std::basic_string_view<Char>(room.data(), static_cast<size_t>(end - room.data()));
  } else {
    (void)body, (void)kept, (void)owned, (void)text;
  }
}

}  // namespace

void ScanTextReader::open(const std::string& path, std::optional<fileio::InputFile>& file) {
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0 && slash + 1 < path.size()) {
    const int folder = folder_.descriptorOf(std::string_view(path).substr(0, slash));
    if (folder >= 0) {
      file.emplace(folder, path.c_str() + slash + 1);
      if (file->result() != fileio::OpenResult::Failed) return;
      // Not there (the folder kept may have been removed since): the path decides.
      folder_.forget();
      file.reset();
    }
  }
  file.emplace(path);
}

ScanText ScanTextReader::load(const std::string& path, bool byFileName, int genMaxFileSize,
                              const BlockProgress& progress, const LoadLimits& limits) {
  ScanText out;
  try {
    if (!kWideBuild && byFileName) {  // the name, without opening the file
      out.ownedText_ = std::make_unique<TString>(textload::nameText(path));
      out.text = *out.ownedText_;
      out.status = ReadStatus::Ok;
      return out;
    }
    out.status = ReadStatus::Failed;
    std::optional<fileio::InputFile> opened;
    open(path, opened);
    fileio::InputFile& file = *opened;
    if (file.result() != fileio::OpenResult::Ok) return out;
    out.stamp = file.stamp();
    LoadedText admitted;
    if (!textload::admit(file, genMaxFileSize, limits, admitted)) {
      out.status = admitted.status;
      out.failReason = std::move(admitted.failReason);
      return out;
    }
    out.memoryHold = std::move(admitted.memoryHold);
    if (file.size() >= textload::kStreamFrom) {
      if (kWideBuild && decodeLater_ && loadLargeBytes(file, progress, limits, out)) return out;
      // Large files are read as loadText reads them (in blocks, the wide build's UTF-8
      // decoded block by block), into a text of their own.
      LoadedText loaded;
      textload::loadOpened(file, genMaxFileSize, progress, limits, loaded);
      out.status = loaded.status;
      out.contentHash = loaded.contentHash;
      if (loaded.status == ReadStatus::Ok) {
        out.ownedText_ = std::make_unique<TString>(std::move(loaded.text));
        out.text = *out.ownedText_;
      }
      return out;
    }
    loadSmall(file, genMaxFileSize, progress, limits, out);
    if (out.status != ReadStatus::Ok) {
      out.text = {};
      out.undecoded = {};
      out.decodePending = false;
      out.contentHash.reset();
    }
    return out;
  } catch (const std::bad_alloc&) {
    ScanText failed;
    failed.status = ReadStatus::Failed;
    failed.failReason = kNotEnoughMemory;
    return failed;
  }
}

void ScanTextReader::loadSmall(fileio::InputFile& file, int genMaxFileSize,
                               const BlockProgress& progress, const LoadLimits& limits,
                               ScanText& out) {
  const size_t expected = file.size() > 0 ? static_cast<size_t>(file.size()) : 0;
  ReusableBuffer<char>& room = expected + 1 <= kKeptRoom ? bytes_ : out.ownedBytes_;
  // Kept room grows in steps, so files of slowly rising sizes do not each make it again.
  if (&room == &bytes_) bytes_.reserve(std::min(kKeptRoom, roundUp(expected + 1)));
  size_t got = 0;
  const fileio::ReadEnd end = fileio::readToEnd(file, expected, room, &got, [&] {
    return !(progress && !progress()) && !stopRequested(limits.stop);
  });
  // Room that grew with a file that grew while read goes with this file, not kept.
  if (&room == &bytes_ && bytes_.capacity() > kKeptRoom) out.ownedBytes_ = std::move(bytes_);
  const char* bytes = out.ownedBytes_.data() ? out.ownedBytes_.data() : bytes_.data();
  if (end != fileio::ReadEnd::Ok || stopRequested(limits.stop)) return;  // Failed
  const long long limit = textload::sizeLimitBytes(genMaxFileSize);
  if (!kWideBuild && limit >= 0 && static_cast<long long>(got) > limit) {  // it grew meanwhile
    out.status = ReadStatus::TooLarge;
    return;
  }
  const std::string_view read(bytes, got);
  if (limits.contentHash) out.contentHash = contentHashOf(read);
  if constexpr (kWideBuild) {
    decodeWide(read, out);
  } else {
    out.text = TStringView(reinterpret_cast<const TChar*>(read.data()), read.size());
  }
  out.status = ReadStatus::Ok;
}

bool ScanTextReader::loadLargeBytes(fileio::InputFile& file, const BlockProgress& progress,
                                    const LoadLimits& limits, ScanText& out) {
  const auto size = static_cast<size_t>(file.size());
  if (size >= (size_t(1) << 32)) return false;  // beyond what the byte pass indexes
  ReusableBuffer<char>& room = out.ownedBytes_;
  // Not handed over: the bytes go, and the file is read again from its start.
  auto giveUp = [&] {
    room.release();
    if (file.rewind()) return false;
    out.status = ReadStatus::Failed;
    return true;
  };
  room.reserve(size + 1);
  size_t got = 0;
  while (got < size) {
    const size_t want = std::min(kLargeReadBlock, size - got);
    const long long n = file.readFull(room.data() + got, want);
    if (n <= 0) return giveUp();  // an error, or the file shrank
    std::string_view block(room.data() + got, static_cast<size_t>(n));
    if (got == 0 && startsWithMark(block, kUtf8Mark)) block.remove_prefix(kUtf8Mark.size());
    if (!LineFeedIndex::isAsciiWithoutCr(block)) return giveUp();
    got += static_cast<size_t>(n);
    if ((progress && !progress()) || stopRequested(limits.stop)) {
      room.release();
      out.status = ReadStatus::Failed;  // a halted load: no text
      return true;
    }
  }
  char past = 0;
  if (file.read(&past, 1) != 0) return giveUp();  // it grew while read, or failed
  const std::string_view bytes(room.data(), size);
  const std::optional<std::string_view> body = utf8Body(bytes);
  if (!body) return giveUp();  // ASCII that the code page reads otherwise
  if (limits.contentHash) out.contentHash = contentHashOf(bytes);
  out.undecoded = *body;
  out.decodePending = true;
  out.status = ReadStatus::Ok;
  return true;
}

void ScanTextReader::decodeWide(std::string_view bytes, ScanText& out) {
  if constexpr (kWideBuild) {
    const std::optional<std::string_view> body = utf8Body(bytes);
    if (!body) {
      out.ownedText_ = std::make_unique<TString>(textload::decodeFileText(bytes));
      out.text = *out.ownedText_;
    } else if (decodeLater_) {
      out.undecoded = *body;
      out.decodePending = true;
    } else {
      decodeUtf8Into<TChar>(*body, units_, out.ownedUnits_, out.text);
    }
  } else {
    (void)bytes, (void)out;
  }
}

void ScanTextReader::decode(ScanText& loaded) {
  if (!loaded.decodePending) return;
  loaded.decodePending = false;
  try {
    decodeUtf8Into<TChar>(loaded.undecoded, units_, loaded.ownedUnits_, loaded.text);
  } catch (const std::bad_alloc&) {
    loaded.text = {};
    loaded.status = ReadStatus::Failed;
    loaded.failReason = kNotEnoughMemory;
    loaded.contentHash.reset();
  }
  loaded.undecoded = {};
}

}  // namespace quillon
