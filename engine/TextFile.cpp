#include "engine/TextFile.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

#include "engine/ByteOrderMarks.h"
#include "engine/CodePage.h"
#include "engine/ContentHash.h"
#include "engine/FileIo.h"
#include "engine/MemoryBudget.h"
#include "engine/TextCodec.h"
#include "engine/TextListForm.h"
#include "engine/TextLoadSteps.h"

namespace quillon {
namespace {

// UTF-16 bytes to CR LF lines. A last odd byte cannot be a unit; it is kept as the
// escape of that byte so that it is not lost.
template <bool kBigEndian>
std::u16string decodeUtf16Lines(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t units = bytes.size() / 2;
  auto unitAt = [p](size_t i) -> char16_t {
    return kBigEndian ? static_cast<char16_t>((p[2 * i] << 8) | p[2 * i + 1])
                      : static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
  };
  size_t breaks = 0;
  for (size_t i = 0; i < units; ++i) {
    const char16_t u = unitAt(i);
    breaks += (u == u'\r') + (u == u'\n');
  }
  std::u16string out;
  codec::sizeLarge(out, units + breaks + 3);
  codec::LineState st;
  char16_t* o = out.data();
  for (size_t i = 0; i < units; ++i) o = codec::putBreakOrUnit<true>(unitAt(i), o, st);
  if (bytes.size() % 2 != 0) o = codec::putBreakOrUnit<true>(byteEscape(p[bytes.size() - 1]), o, st);
  o = codec::finishLines(o, st);
  out.resize(static_cast<size_t>(o - out.data()));
  return out;
}

constexpr size_t kStreamBlock = 256u << 10;

// The length of the longest prefix of p[0, n) that does not end inside a UTF-8 sequence
// that the following bytes could complete: those bytes wait for the next block, so that
// block-wise decoding gives what decoding the whole file would.
size_t completeUtf8Prefix(const unsigned char* p, size_t n) {
  for (size_t back = 1; back <= 3 && back <= n; ++back) {
    const unsigned char c = p[n - back];
    if (c < 0x80) return n;
    if (c >= 0xC0) {
      const size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      return need > back ? n - back : n;
    }
  }
  return n;
}

enum class BlockRead { Ok, Failed, Stopped };

// Reads the file from byte skip on in blocks, handing each to use(bytes, n, atEnd); every
// byte read, the skipped ones too, goes to the hasher when there is one.
template <typename Use>
BlockRead forEachBlock(fileio::InputFile& file, size_t skip, unsigned char* buf, size_t carryRoom,
                       StopFlag stop, ContentHasher* hasher, Use&& use) {
  if (!file.rewind()) return BlockRead::Failed;
  if (skip > 0 && file.readFull(reinterpret_cast<char*>(buf), skip) != static_cast<long long>(skip))
    return BlockRead::Failed;
  if (hasher) hasher->add(buf, skip);
  size_t carry = 0;
  for (;;) {
    if (stopRequested(stop)) return BlockRead::Stopped;
    const long long got = file.readFull(reinterpret_cast<char*>(buf + carry), kStreamBlock);
    if (got < 0) return BlockRead::Failed;
    if (hasher) hasher->add(buf + carry, static_cast<size_t>(got));
    const bool atEnd = static_cast<size_t>(got) < kStreamBlock;
    carry = use(buf, carry + static_cast<size_t>(got), atEnd);
    if (carry > carryRoom) return BlockRead::Failed;
    if (atEnd) return BlockRead::Ok;
  }
}

// A large UTF-8 file (marked, or in a UTF-8 code page), decoded block by block into the
// text. The text is sized once: for the most it can take (every byte one unit, every break
// two), of which only what the decoding writes is ever touched and so takes memory. Where
// that much address space is refused, a first pass counts the bytes and breaks instead.
[[maybe_unused]] BlockRead loadUtf8Streamed(fileio::InputFile& file, size_t skip, std::u16string& text,
                           StopFlag stop, ContentHasher* hasher) {
  std::unique_ptr<unsigned char[]> buf(new unsigned char[kStreamBlock + 4]);
  text.clear();
  const size_t fileBytes = file.size() > 0 ? static_cast<size_t>(file.size()) : 0;
  BlockRead r = BlockRead::Ok;
  try {
    text.reserve(2 * fileBytes + 2 + codec::kSlack);
  } catch (const std::bad_alloc&) {
    size_t bytes = 0, breaks = 0;
    r = forEachBlock(file, skip, buf.get(), 0, stop, nullptr, [&](const unsigned char* b, size_t n, bool) {
      bytes += n;
      breaks += codec::countLineBreaks(b, n);
      return size_t(0);
    });
    if (r != BlockRead::Ok) return r;
    text.reserve(bytes + breaks + 2 + codec::kSlack);
  }
  codec::LineState st;
  r = forEachBlock(file, skip, buf.get(), 3, stop, hasher, [&](unsigned char* b, size_t n, bool atEnd) {
    const size_t use = atEnd ? n : completeUtf8Prefix(b, n);
    const size_t old = text.size();
    // Each piece is sized (and so cleared) just before it is written, while it is in cache.
    text.resize(old + use + codec::countLineBreaks(b, use) + 2 + codec::kSlack);
    char16_t* end = codec::decodeUtf8<true>(b, use, text.data() + old, st);
    if (atEnd) end = codec::finishLines(end, st);
    text.resize(static_cast<size_t>(end - text.data()));
    std::memmove(b, b + use, n - use);
    return n - use;
  });
  if (r != BlockRead::Ok) text.clear();
  return r;
}

std::optional<uint64_t> hashOf(const std::string& bytes) { return contentHashOf(bytes); }

// The wide build's load of an open file. hash: null, or where the checksum of the bytes
// read goes.
template <typename Char>
void loadWide(fileio::InputFile& file, std::basic_string<Char>& text, ReadStatus& status,
              StopFlag stop, std::optional<uint64_t>* hash) {
  status = ReadStatus::Failed;
  if constexpr (sizeof(Char) == 2) {
    if (file.size() >= textload::kStreamFrom) {
      char head[3] = {};
      const long long got = file.readFull(head, sizeof head);
      if (got < 0) return;
      const std::string_view start(head, static_cast<size_t>(got));
      const bool utf16 = startsWithMark(start, kUtf16LeMark) || startsWithMark(start, kUtf16BeMark);
      const bool utf8Mark = startsWithMark(start, kUtf8Mark);
      if (!utf16 && (utf8Mark || systemCodePageIsUtf8())) {
        std::optional<ContentHasher> hasher;
        if (hash) hasher.emplace();
        if (loadUtf8Streamed(file, utf8Mark ? 3 : 0, text, stop, hasher ? &*hasher : nullptr) ==
            BlockRead::Ok) {
          status = ReadStatus::Ok;
          if (hash) *hash = hasher->digest();
        }
        return;
      }
      if (!file.rewind()) return;
    }
    // The bytes in one buffer from the file already open, then decoded.
    std::string bytes;
    if (!fileio::readWholeFile(file, bytes)) return;
    if (stopRequested(stop)) return;
    if (hash) *hash = hashOf(bytes);
    text = textload::decodeFileText(bytes);
    status = ReadStatus::Ok;
  } else {
    (void)file, (void)text, (void)stop, (void)hash;  // only the wide build reads this way
  }
}

std::string baseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The 8-bit build's load of an open file: blocks of kReadBlockSize, the bytes as they stand.
void loadBytes(fileio::InputFile& file, int genMaxFileSize, const BlockProgress& progress,
               StopFlag stop, LoadedText& result) {
  result.status = ReadStatus::Failed;
  const long long limit = textload::sizeLimitBytes(genMaxFileSize);
  TString& text = result.text;
  // Room for one block more than the size: the read that finds the end must not grow it.
  text.reserve(static_cast<size_t>(file.size()) + kReadBlockSize);
  for (;;) {
    const size_t old = text.size();
    text.resize(old + kReadBlockSize);
    const long long got = file.readFull(reinterpret_cast<char*>(text.data() + old), kReadBlockSize);
    text.resize(old + static_cast<size_t>(got < 0 ? 0 : got));
    if (got < 0) return;
    if (got == 0) break;
    if (limit >= 0 && static_cast<long long>(text.size()) > limit) {  // it grew meanwhile
      text.clear();
      result.status = ReadStatus::TooLarge;
      return;
    }
    if (progress && !progress()) return;  // terminated: Failed, the text so far
    if (stopRequested(stop)) {
      text.clear();
      return;
    }
    if (static_cast<size_t>(got) < kReadBlockSize) break;
  }
  result.status = ReadStatus::Ok;
}

// Lines at CR, LF or CR LF; a last line without a break counts, an empty end does not.
template <typename Char, typename Out>
void splitLines(std::basic_string_view<Char> s, Out&& add) {
  size_t start = 0;
  const size_t n = s.size();
  while (start < n) {
    size_t p = start;
    while (p < n && s[p] != Char('\r') && s[p] != Char('\n')) ++p;
    add(s.substr(start, p - start));
    if (p < n && s[p] == Char('\r')) ++p;
    if (p < n && s[p] == Char('\n')) ++p;
    start = p;
  }
}

// The memory a file's text will take, and the extra copies the caller asked to count.
int64_t textMemoryEstimate(long long fileSize, int extraCopies) {
  const int64_t text = kWideBuild ? 2 * int64_t(fileSize) : int64_t(fileSize);
  return text * (1 + std::max(0, extraCopies));
}

std::string megabytes(int64_t bytes) { return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB"; }

}  // namespace

TString readErrorMessage(const std::string& path, const std::string& reason) {
  TString msg = T("Can not reading file \"") + fromUtf8(path) + T("\"");
  if (!reason.empty()) msg += T(" (") + fromUtf8(reason) + T(")");
  return msg + T(".");
}

namespace textload {

std::u16string decodeFileText(std::string_view bytes) {
  if (startsWithMark(bytes, kUtf16LeMark))
    return decodeUtf16Lines<false>(bytes.substr(kUtf16LeMark.size()));
  if (startsWithMark(bytes, kUtf16BeMark))
    return decodeUtf16Lines<true>(bytes.substr(kUtf16BeMark.size()));
  if (startsWithMark(bytes, kUtf8Mark)) return decodeUtf8Lines(bytes.substr(kUtf8Mark.size()));
  return decodesAsUtf8(bytes) ? decodeUtf8Lines(bytes) : decodeCodePageLines(bytes);
}

long long sizeLimitBytes(int genMaxFileSize) {
  return genMaxFileSize >= 1 ? static_cast<long long>(genMaxFileSize) << 20 : -1;
}

bool admit(const fileio::InputFile& file, int genMaxFileSize, const LoadLimits& limits,
           LoadedText& out) {
  const long long sizeLimit = sizeLimitBytes(genMaxFileSize);
  if (!kWideBuild && sizeLimit >= 0 && file.size() > sizeLimit) {
    out.status = ReadStatus::TooLarge;
    return false;
  }
  if (!limits.budget) return true;
  const int64_t need = textMemoryEstimate(file.size(), limits.extraCopies);
  out.memoryHold = limits.budget->take(need, limits.stop);
  if (out.memoryHold) return true;
  out.status = ReadStatus::Failed;
  if (!stopRequested(limits.stop)) {
    out.failReason = "it needs about " + megabytes(need) + " of memory, more than the bound of " +
                     megabytes(limits.budget->bound());
  }
  return false;
}

void loadOpened(fileio::InputFile& file, int genMaxFileSize, const BlockProgress& progress,
                const LoadLimits& limits, LoadedText& out) {
  if constexpr (kWideBuild) {
    (void)genMaxFileSize, (void)progress;
    loadWide<TChar>(file, out.text, out.status, limits.stop, limits.contentHash ? &out.contentHash : nullptr);
  } else {
    loadBytes(file, genMaxFileSize, progress, limits.stop, out);
    // The text is the bytes as they were read.
    if (limits.contentHash && out.status == ReadStatus::Ok)
      out.contentHash = contentHashOf(
          std::string_view(reinterpret_cast<const char*>(out.text.data()), out.text.size()));
  }
  if (out.status != ReadStatus::Ok) out.contentHash.reset();
}

TString nameText(const std::string& path) { return fromUtf8(baseName(path)); }

}  // namespace textload

LoadedText loadText(const std::string& path, bool byFileName, int genMaxFileSize,
                    const BlockProgress& progress, const LoadLimits& limits) {
  try {
    LoadedText result;
    if (!kWideBuild && byFileName) {  // the name, without opening the file
      result.text = textload::nameText(path);
      result.status = ReadStatus::Ok;
      return result;
    }
    result.status = ReadStatus::Failed;
    // One look at the file: what the budget and the size limit need comes from the
    // descriptor it is then read through.
    fileio::InputFile file(path);
    if (file.result() != fileio::OpenResult::Ok) return result;
    result.stamp = file.stamp();
    if (!textload::admit(file, genMaxFileSize, limits, result)) return result;
    textload::loadOpened(file, genMaxFileSize, progress, limits, result);
    return result;
  } catch (const std::bad_alloc&) {
    // Too large for memory: reported like any unreadable file, never thrown to the thread.
    LoadedText failed;
    failed.status = ReadStatus::Failed;
    failed.failReason = kNotEnoughMemory;
    return failed;
  }
}

bool saveTextList(const std::string& path, const std::vector<TString>& lines) {
  std::string data;
  try {
    data = textListBytes(lines);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return fileio::writeWholeFile(path, data);
}

namespace {

template <typename Char>
void listLines(const std::string& bytes, std::vector<std::basic_string<Char>>& lines) {
  if constexpr (sizeof(Char) == 2) {
    const std::u16string text = textload::decodeFileText(bytes);
    splitLines<char16_t>(text, [&lines](std::u16string_view l) { lines.emplace_back(l); });
  } else if (startsWithMark(bytes, kUtf16LeMark) || startsWithMark(bytes, kUtf16BeMark)) {
    // A list written by the wide build: its lines come over into the code page.
    const std::u16string text = textload::decodeFileText(bytes);
    splitLines<char16_t>(text, [&lines](std::u16string_view l) { lines.push_back(encodeCodePage(l)); });
  } else {
    // Otherwise the bytes are the lines as they stand.
    std::string_view body = bytes;
    std::string converted;
    if (startsWithMark(body, kUtf8Mark)) {
      body.remove_prefix(kUtf8Mark.size());
      if (!systemCodePageIsUtf8()) body = converted = encodeCodePage(utf8ToUtf16(body));
    }
    splitLines<char>(body, [&lines](std::string_view l) { lines.emplace_back(l); });
  }
}

}  // namespace

bool loadTextList(const std::string& path, std::vector<TString>& lines) {
  lines.clear();
  try {
    std::string bytes;
    if (!fileio::readWholeFile(path, bytes)) return false;
    listLines<TChar>(bytes, lines);
  } catch (const std::bad_alloc&) {
    lines.clear();
    return false;
  }
  return true;
}

}  // namespace quillon
