#include "engine/TextFile.h"

#include <bit>
#include <cstring>
#include <new>
#include <string_view>

#include "engine/CodePage.h"
#include "engine/FileIo.h"
#include "engine/TextCodec.h"

namespace quillon {
namespace {

bool hasMark(std::string_view b, std::string_view mark) { return b.substr(0, mark.size()) == mark; }

constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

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

// The wide build's reading of a file's bytes: the mark decides; without one, UTF-8 beyond
// ASCII is UTF-8 and anything else the code page.
std::u16string decodeFileText(std::string_view bytes) {
  if (hasMark(bytes, kUtf16LeMark)) return decodeUtf16Lines<false>(bytes.substr(2));
  if (hasMark(bytes, kUtf16BeMark)) return decodeUtf16Lines<true>(bytes.substr(2));
  if (hasMark(bytes, kUtf8Mark)) return decodeUtf8Lines(bytes.substr(3));
  return readsAsUtf8(bytes) ? decodeUtf8Lines(bytes) : decodeCodePageLines(bytes);
}

template <typename Char>
void loadWide(const std::string& path, std::basic_string<Char>& text, ReadStatus& status) {
  status = ReadStatus::Failed;
  std::string bytes;
  if (!fileio::readWholeFile(path, bytes)) return;
  if constexpr (sizeof(Char) == 2) text = decodeFileText(bytes);
  status = ReadStatus::Ok;
}

std::string baseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

LoadedText loadBytes(const std::string& path, bool byFileName, int genMaxFileSize,
                     const BlockProgress& progress) {
  LoadedText result;
  if (byFileName) {
    result.text = fromUtf8(baseName(path));
    result.status = ReadStatus::Ok;
    return result;
  }
  result.status = ReadStatus::Failed;
  fileio::InputFile file(path);
  if (file.result() != fileio::OpenResult::Ok) return result;
  const long long limit = genMaxFileSize >= 1 ? static_cast<long long>(genMaxFileSize) << 20 : -1;
  if (limit >= 0 && file.size() > limit) {
    result.status = ReadStatus::TooLarge;
    return result;
  }
  TString& text = result.text;
  // Room for one block more than the size: the read that finds the end must not grow it.
  text.reserve(static_cast<size_t>(file.size()) + kReadBlockSize);
  codec::adviseHugePages(text.data(), text.capacity());
  for (;;) {
    const size_t old = text.size();
    text.resize(old + kReadBlockSize);
    const long long got = file.readFull(reinterpret_cast<char*>(text.data() + old), kReadBlockSize);
    text.resize(old + static_cast<size_t>(got < 0 ? 0 : got));
    if (got < 0) return result;
    if (got == 0) break;
    if (limit >= 0 && static_cast<long long>(text.size()) > limit) {  // it grew meanwhile
      text.clear();
      result.status = ReadStatus::TooLarge;
      return result;
    }
    if (progress && !progress()) return result;  // terminated: Failed, the text so far
    if (static_cast<size_t>(got) < kReadBlockSize) break;
  }
  result.status = ReadStatus::Ok;
  return result;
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

}  // namespace

LoadedText loadText(const std::string& path, bool byFileName, int genMaxFileSize,
                    const BlockProgress& progress) {
  try {
    if constexpr (kWideBuild) {
      LoadedText result;
      loadWide<TChar>(path, result.text, result.status);
      return result;
    } else {
      return loadBytes(path, byFileName, genMaxFileSize, progress);
    }
  } catch (const std::bad_alloc&) {
    // Too large for memory: reported like any unreadable file, never thrown to the thread.
    LoadedText failed;
    failed.status = ReadStatus::Failed;
    return failed;
  }
}

bool saveTextList(const std::string& path, const std::vector<TString>& lines) {
  std::string data;
  try {
    if constexpr (kWideBuild) {
      size_t units = 0;
      for (const TString& l : lines) units += l.size() + 2;
      data.reserve(2 + units * 2);
      data.append(kUtf16LeMark);
      auto put = [&data](char16_t u) {
        data.push_back(static_cast<char>(u & 0xFF));
        data.push_back(static_cast<char>(u >> 8));
      };
      for (const TString& l : lines) {
        if constexpr (std::endian::native == std::endian::little) {
          data.append(reinterpret_cast<const char*>(l.data()), l.size() * 2);
        } else {
          for (char16_t u : l) put(u);
        }
        put(u'\r');
        put(u'\n');
      }
    } else {
      size_t bytes = 0;
      for (const TString& l : lines) bytes += l.size() + 2;
      data.reserve(bytes);
      for (const TString& l : lines) {
        data.append(reinterpret_cast<const char*>(l.data()), l.size());
        data.append("\r\n");
      }
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return fileio::writeWholeFile(path, data);
}

namespace {

template <typename Char>
void listLines(const std::string& bytes, std::vector<std::basic_string<Char>>& lines) {
  if constexpr (sizeof(Char) == 2) {
    const std::u16string text = decodeFileText(bytes);
    splitLines<char16_t>(text, [&lines](std::u16string_view l) { lines.emplace_back(l); });
  } else if (hasMark(bytes, kUtf16LeMark) || hasMark(bytes, kUtf16BeMark)) {
    // A list written by the wide build: its lines come over into the code page.
    const std::u16string text = decodeFileText(bytes);
    splitLines<char16_t>(text, [&lines](std::u16string_view l) { lines.push_back(encodeCodePage(l)); });
  } else {
    // Otherwise the bytes are the lines as they stand.
    std::string_view body = bytes;
    std::string converted;
    if (hasMark(body, kUtf8Mark)) {
      body.remove_prefix(3);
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
