#include "engine/CodePage.h"

#include <unicode/ucnv.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/TextCodec.h"

namespace quillon {
namespace {

// What decoding needs to know about the code page in use. Immutable once built; a
// change of code page builds a new one, so readers on other threads keep theirs.
struct CodePageData {
  std::string name;
  bool utf8 = true;
  // Single-byte code pages decode through a table; a byte that does not come back
  // unchanged from the code page's own encoder is kept as an escape.
  bool singleByte = false;
  // Every byte below 80 reads as that unit: ASCII text decodes as UTF-8 does.
  bool asciiAsIs = false;
  std::array<char16_t, 256> toUnicode{};
  std::vector<int16_t> fromUnicode;  // 65536 entries, -1 where no byte round-trips
};

std::mutex gMutex;
std::shared_ptr<const CodePageData> gData;  // guarded by gMutex
std::atomic<bool> gIsUtf8{true};
std::atomic<uint32_t> gGeneration{0};

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter openConverter(const std::string& name, bool stopOnError) {
  if (name.empty()) return {};  // ICU would open its own default instead
  UErrorCode err = U_ZERO_ERROR;
  Converter c(ucnv_open(name.c_str(), &err));
  if (U_FAILURE(err) || !c) return {};
  if (stopOnError) {
    ucnv_setToUCallBack(c.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    ucnv_setFromUCallBack(c.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
  }
  return U_SUCCESS(err) ? std::move(c) : Converter{};
}

std::shared_ptr<const CodePageData> utf8Data() {
  auto d = std::make_shared<CodePageData>();
  d->name = "UTF-8";
  return d;
}

void buildSingleByteTables(UConverter* c, CodePageData& d) {
  d.fromUnicode.assign(0x10000, -1);
  for (int b = 0; b < 256; ++b) {
    char16_t unit = byteEscape(static_cast<unsigned char>(b));
    const char src = static_cast<char>(b);
    UChar buf[4];
    UErrorCode err = U_ZERO_ERROR;
    ucnv_resetToUnicode(c);
    const int32_t len = ucnv_toUChars(c, buf, 4, &src, 1, &err);
    if (U_SUCCESS(err) && len == 1 && !U16_IS_SURROGATE(buf[0])) {
      char back[8];
      err = U_ZERO_ERROR;
      ucnv_resetFromUnicode(c);
      const int32_t blen = ucnv_fromUChars(c, back, sizeof back, buf, 1, &err);
      if (U_SUCCESS(err) && blen == 1 && static_cast<unsigned char>(back[0]) == b)
        unit = static_cast<char16_t>(buf[0]);
    }
    d.toUnicode[b] = unit;
    if (!isByteEscape(unit)) d.fromUnicode[unit] = static_cast<int16_t>(b);
  }
  d.asciiAsIs = true;
  for (int b = 0; b < 0x80; ++b) d.asciiAsIs = d.asciiAsIs && d.toUnicode[b] == b;
}

std::shared_ptr<const CodePageData> makeData(const std::string& name) {
  Converter c = openConverter(name, true);
  if (!c) return nullptr;
  if (ucnv_getType(c.get()) == UCNV_UTF8) return utf8Data();
  auto d = std::make_shared<CodePageData>();
  UErrorCode err = U_ZERO_ERROR;
  const char* canonical = ucnv_getName(c.get(), &err);
  d->name = U_SUCCESS(err) && canonical ? canonical : name;
  d->utf8 = false;
  d->singleByte = ucnv_getMaxCharSize(c.get()) == 1;
  if (d->singleByte) buildSingleByteTables(c.get(), *d);
  return d;
}

// The character set part of the locale ("de_DE.ISO-8859-1@euro" -> "ISO-8859-1"), read
// from the environment as the C library would; no locale or no set counts as UTF-8.
std::string localeCharset() {
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(var);
    if (!value || !*value) continue;
    const std::string locale = value;
    const size_t dot = locale.find('.');
    if (dot == std::string::npos) return {};
    const size_t at = locale.find('@', dot);
    return locale.substr(dot + 1, at == std::string::npos ? std::string::npos : at - dot - 1);
  }
  return {};
}

std::shared_ptr<const CodePageData> localeData() {
  const std::string set = localeCharset();
  auto d = set.empty() ? nullptr : makeData(set);
  return d ? d : utf8Data();
}

void install(std::shared_ptr<const CodePageData> d) {  // gMutex held
  gIsUtf8.store(d->utf8, std::memory_order_release);
  gData = std::move(d);
  gGeneration.fetch_add(1, std::memory_order_release);
}

std::shared_ptr<const CodePageData> current() {
  std::lock_guard lock(gMutex);
  if (!gData) install(localeData());
  return gData;
}

// An escape stands for a byte only when it is not the second half of a pair.
bool isEscapeAt(std::u16string_view t, size_t i) {
  return isByteEscape(t[i]) && !(i > 0 && U16_IS_LEAD(t[i - 1]));
}

// --- code pages other than UTF-8 and single-byte ones: ICU, checked per segment -----

void decodeCharByChar(UConverter* dec, UConverter* enc, const char* s, const char* lim,
                      std::u16string& out) {
  while (s < lim) {
    const char* t = s;
    UErrorCode err = U_ZERO_ERROR;
    ucnv_resetToUnicode(dec);
    const UChar32 cp = ucnv_getNextUChar(dec, &t, lim, &err);
    UChar units[2];
    int32_t ulen = 0;
    bool ok = U_SUCCESS(err) && t > s && cp >= 0 && cp <= 0x10FFFF && !U_IS_SURROGATE(cp);
    if (ok) {
      U16_APPEND_UNSAFE(units, ulen, cp);
      char back[32];
      err = U_ZERO_ERROR;
      ucnv_resetFromUnicode(enc);
      const int32_t blen = ucnv_fromUChars(enc, back, sizeof back, units, ulen, &err);
      ok = U_SUCCESS(err) && blen == t - s && std::memcmp(back, s, static_cast<size_t>(blen)) == 0;
    }
    if (ok) {
      out.append(reinterpret_cast<const char16_t*>(units), static_cast<size_t>(ulen));
      s = t;
    } else {
      out.push_back(byteEscape(static_cast<unsigned char>(*s)));
      ++s;
    }
  }
}

// Decodes one segment at once and accepts it when the code page's encoder gives the very
// same bytes back; otherwise character by character, escaping what does not come back.
void decodeSegment(UConverter* dec, UConverter* enc, const char* s, size_t n,
                   std::u16string& out, std::u16string& units, std::string& back) {
  UErrorCode err = U_ZERO_ERROR;
  ucnv_resetToUnicode(dec);
  units.resize(n * 2 + 16);
  int32_t len = ucnv_toUChars(dec, reinterpret_cast<UChar*>(units.data()),
                              static_cast<int32_t>(units.size()), s, static_cast<int32_t>(n), &err);
  if (err == U_BUFFER_OVERFLOW_ERROR) {
    units.resize(static_cast<size_t>(len) + 1);
    err = U_ZERO_ERROR;
    ucnv_resetToUnicode(dec);
    len = ucnv_toUChars(dec, reinterpret_cast<UChar*>(units.data()),
                        static_cast<int32_t>(units.size()), s, static_cast<int32_t>(n), &err);
  }
  if (U_SUCCESS(err)) {
    back.resize(static_cast<size_t>(len) * 4 + 16);
    err = U_ZERO_ERROR;
    ucnv_resetFromUnicode(enc);
    const int32_t blen =
        ucnv_fromUChars(enc, back.data(), static_cast<int32_t>(back.size()),
                        reinterpret_cast<const UChar*>(units.data()), len, &err);
    if (U_SUCCESS(err) && static_cast<size_t>(blen) == n && std::memcmp(back.data(), s, n) == 0) {
      out.append(units.data(), static_cast<size_t>(len));
      return;
    }
  }
  decodeCharByChar(dec, enc, s, s + n, out);
}

constexpr size_t kSegment = 64 * 1024;
constexpr size_t kMaxSegment = 1024 * 1024;

void decodeGeneric(const CodePageData& d, std::string_view bytes, std::u16string& out) {
  Converter dec = openConverter(d.name, true);
  Converter enc = openConverter(d.name, true);
  if (!dec || !enc) {
    for (unsigned char b : bytes) out.push_back(byteEscape(b));
    return;
  }
  std::u16string units;
  std::string back;
  size_t pos = 0;
  while (pos < bytes.size()) {
    // Segments end after a line feed, which is a character of its own in every
    // ASCII-based multi-byte code page, so no character is cut in two.
    size_t end = bytes.size();
    if (bytes.size() - pos > kSegment) {
      const size_t lf = bytes.find('\n', pos + kSegment);
      end = std::min(lf == std::string_view::npos ? bytes.size() : lf + 1, pos + kMaxSegment);
    }
    decodeSegment(dec.get(), enc.get(), bytes.data() + pos, end - pos, out, units, back);
    pos = end;
  }
}

void encodeRunIcu(UConverter* enc, std::u16string_view run, std::string& out) {
  if (!enc) {
    out.append(run.size(), '?');
    return;
  }
  const size_t old = out.size();
  out.resize(old + run.size() * 4 + 16);
  UErrorCode err = U_ZERO_ERROR;
  ucnv_resetFromUnicode(enc);
  int32_t len = ucnv_fromUChars(enc, out.data() + old, static_cast<int32_t>(out.size() - old),
                                reinterpret_cast<const UChar*>(run.data()),
                                static_cast<int32_t>(run.size()), &err);
  if (err == U_BUFFER_OVERFLOW_ERROR) {
    out.resize(old + static_cast<size_t>(len) + 1);
    err = U_ZERO_ERROR;
    ucnv_resetFromUnicode(enc);
    len = ucnv_fromUChars(enc, out.data() + old, static_cast<int32_t>(out.size() - old),
                          reinterpret_cast<const UChar*>(run.data()),
                          static_cast<int32_t>(run.size()), &err);
  }
  out.resize(U_SUCCESS(err) ? old + static_cast<size_t>(len) : old);
}

std::string encodeNonUtf8(const CodePageData& d, std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  Converter enc;  // with ICU's substitution for what the code page cannot hold
  bool encOpened = false;
  size_t i = 0;
  while (i < text.size()) {
    if (isEscapeAt(text, i)) {
      out.push_back(static_cast<char>(escapedByte(text[i++])));
      continue;
    }
    if (d.singleByte && d.fromUnicode[text[i]] >= 0 && !U16_IS_SURROGATE(text[i])) {
      out.push_back(static_cast<char>(d.fromUnicode[text[i++]]));
      continue;
    }
    size_t j = i + 1;
    while (j < text.size() && !isEscapeAt(text, j) &&
           !(d.singleByte && d.fromUnicode[text[j]] >= 0 && !U16_IS_SURROGATE(text[j])))
      ++j;
    if (!encOpened) {
      enc = openConverter(d.name, false);
      encOpened = true;
    }
    encodeRunIcu(enc.get(), text.substr(i, j - i), out);
    i = j;
  }
  return out;
}

}  // namespace

bool setSystemCodePage(const std::string& name) {
  auto d = name.empty() ? nullptr : makeData(name);
  const bool known = name.empty() || d != nullptr;
  if (!d) d = localeData();
  std::lock_guard lock(gMutex);
  install(std::move(d));
  return known;
}

std::string systemCodePage() { return current()->name; }

bool isKnownCodePage(const std::string& name) {
  return !name.empty() && openConverter(name, true) != nullptr;
}

bool isValidUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  size_t i = 0;
  while (i < n) {
    // Eight ASCII bytes at a time: most text is mostly ASCII.
    while (i + 8 <= n) {
      uint64_t word;
      std::memcpy(&word, p + i, 8);
      if (word & 0x8080808080808080ull) break;
      i += 8;
    }
    if (i >= n) break;
    const unsigned c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    unsigned lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;  // overlong
      if (c == 0xED) hi = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;  // overlong
      if (c == 0xF4) hi = 0x8F;  // above U+10FFFF
    } else {
      return false;
    }
    if (n - i < len || p[i + 1] < lo || p[i + 1] > hi) return false;
    for (size_t k = 2; k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
    }
    i += len;
  }
  return true;
}

namespace {

// Whether a byte from 80 up is among the bytes, eight at a time.
bool hasByteFrom80(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, 8);
    if (word & 0x8080808080808080ull) return true;
  }
  for (; i < n; ++i)
    if (p[i] >= 0x80) return true;
  return false;
}

}  // namespace

bool readsAsUtf8(std::string_view bytes) {
  if (systemCodePageIsUtf8()) return true;
  // Bytes below 80 alone are the code page's: they read alike in every code page built
  // on ASCII, and a 7-bit code page (ISO-2022-JP) is only told apart by its own reading.
  return hasByteFrom80(bytes) && isValidUtf8(bytes);
}

bool decodesAsUtf8(std::string_view bytes) {
  if (systemCodePageIsUtf8()) return true;  // without the lock of current()
  if (hasByteFrom80(bytes)) return isValidUtf8(bytes);
  return current()->asciiAsIs;
}

// Both are read often (per text), so they skip the lock once the code page is settled.
bool systemCodePageIsUtf8() {
  if (gGeneration.load(std::memory_order_acquire) == 0) current();
  return gIsUtf8.load(std::memory_order_acquire);
}

uint32_t systemCodePageGeneration() {
  if (gGeneration.load(std::memory_order_acquire) == 0) current();
  return gGeneration.load(std::memory_order_acquire);
}

std::u16string decodeCodePage(std::string_view bytes) {
  const auto d = current();
  std::u16string out;
  if (d->utf8) return utf8ToUtf16(bytes);
  if (d->singleByte) {
    out.resize(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
      out[i] = d->toUnicode[static_cast<unsigned char>(bytes[i])];
    return out;
  }
  decodeGeneric(*d, bytes, out);
  return out;
}

std::string encodeCodePage(std::u16string_view text) {
  const auto d = current();
  if (d->utf8) return utf16ToUtf8(text);
  return encodeNonUtf8(*d, text);
}

std::u16string decodeUtf8Lines(std::string_view bytes) {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  std::u16string out;
  // Every byte gives at most one unit but a line break, which may give two.
  codec::sizeLarge(out, bytes.size() + codec::countLineBreaks(in, bytes.size()) + 2 + codec::kSlack);
  codec::LineState st;
  char16_t* end = codec::decodeUtf8<true>(in, bytes.size(), out.data(), st);
  end = codec::finishLines(end, st);
  out.resize(static_cast<size_t>(end - out.data()));
  return out;
}

std::u16string decodeCodePageLines(std::string_view bytes) {
  const auto d = current();
  if (d->utf8) return decodeUtf8Lines(bytes);
  std::u16string out;
  codec::LineState st;
  if (d->singleByte) {
    size_t breaks = 0;
    for (unsigned char b : bytes) breaks += d->toUnicode[b] == u'\r' || d->toUnicode[b] == u'\n';
    codec::sizeLarge(out, bytes.size() + breaks + 2);
    char16_t* p = out.data();
    for (unsigned char b : bytes) p = codec::putBreakOrUnit<true>(d->toUnicode[b], p, st);
    p = codec::finishLines(p, st);
    out.resize(static_cast<size_t>(p - out.data()));
    return out;
  }
  std::u16string units;
  decodeGeneric(*d, bytes, units);
  codec::appendJoinedLines(units.data(), units.size(), out, st);
  if (!st.atLineStart) out += u"\r\n";
  return out;
}

std::u16string utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  codec::sizeLarge(out, utf8.size() + codec::kSlack);
  codec::LineState st;
  char16_t* end = codec::decodeUtf8<false>(reinterpret_cast<const unsigned char*>(utf8.data()),
                                           utf8.size(), out.data(), st);
  out.resize(static_cast<size_t>(end - out.data()));
  return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.resize(text.size() * 3);
  char* end = codec::encodeUtf8(text.data(), text.size(), out.data());
  out.resize(static_cast<size_t>(end - out.data()));
  return out;
}

namespace {

// Templates so that the branch of the other build is never instantiated.
template <typename Char>
std::basic_string<Char> fromUtf8As(std::string_view utf8) {
  if constexpr (sizeof(Char) == 2) {
    return utf8ToUtf16(utf8);
  } else {
    if (systemCodePageIsUtf8()) return std::string(utf8);
    return encodeCodePage(utf8ToUtf16(utf8));
  }
}

template <typename Char>
std::string toUtf8From(std::basic_string_view<Char> text) {
  if constexpr (sizeof(Char) == 2) {
    return utf16ToUtf8(text);
  } else {
    if (systemCodePageIsUtf8()) return std::string(text);
    return utf16ToUtf8(decodeCodePage(text));
  }
}

}  // namespace

TString fromUtf8(std::string_view utf8) {
  static_assert(kWideBuild == (sizeof(TChar) == 2));
  return fromUtf8As<TChar>(utf8);
}

std::string toUtf8(TStringView text) { return toUtf8From<TChar>(text); }

}  // namespace quillon
