/*
 * Converts between Qt strings and the build's TString, and between TString and code page bytes. Qt
 * strings pass through UTF-16; the 8-bit build's text goes by the code page, while file paths are
 * UTF-8 in both builds. The text functions call overloads on TString or TStringView, so the
 * build's text type picks the conversion.
 */
#include "project/QtTextConvert.h"

#include "engine/CodePage.h"

namespace quillon {

namespace {

QString fromU16(std::u16string_view s) {
  return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()));
}

std::u16string toU16(const QString& s) {
  // The length is given, so a zero character inside the text does not end it.
  return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size()));
}

// One overload per build's text type.
[[maybe_unused]] QString toQ(std::u16string_view t) { return fromU16(t); }
[[maybe_unused]] QString toQ(std::string_view bytes) { return fromU16(decodeCodePage(bytes)); }

// The result goes out by reference because overloads cannot differ by return type alone.
[[maybe_unused]] void fromQ(const QString& q, std::u16string& out) { out = toU16(q); }
[[maybe_unused]] void fromQ(const QString& q, std::string& out) { out = encodeCodePage(toU16(q)); }

[[maybe_unused]] std::string toBytes(std::u16string_view t) { return encodeCodePage(t); }
[[maybe_unused]] std::string toBytes(std::string_view t) { return std::string(t); }

[[maybe_unused]] void fromBytes(std::string_view b, std::u16string& out) { out = decodeCodePage(b); }
[[maybe_unused]] void fromBytes(std::string_view b, std::string& out) { out = std::string(b); }

}  // namespace

QString toQString(TStringView text) { return toQ(text); }

TString toTString(const QString& text) {
  TString t;
  fromQ(text, t);
  return t;
}

std::vector<TString> toTStrings(const QStringList& texts) {
  std::vector<TString> out;
  out.reserve(size_t(texts.size()));
  for (const QString& t : texts) out.push_back(toTString(t));
  return out;
}

std::string toCodePageBytes(TStringView text) { return toBytes(text); }

TString fromCodePageBytes(std::string_view bytes) {
  TString t;
  fromBytes(bytes, t);
  return t;
}

QString pathToQString(const std::string& native) { return fromU16(utf8ToUtf16(native)); }

std::string qStringToPath(const QString& path) { return utf16ToUtf8(toU16(path)); }

}  // namespace quillon
