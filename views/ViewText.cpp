#include "views/ViewText.h"

#include "engine/CodePage.h"

namespace quillon::views {

namespace {

QString fromU16(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string toU16(const QString& text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                        static_cast<size_t>(text.size()));
}

// The two builds' text types, one overload each.
[[maybe_unused]] QString shown(std::u16string_view wide) { return fromU16(wide); }
[[maybe_unused]] QString shown(std::string_view bytes) { return fromU16(decodeCodePage(bytes)); }
[[maybe_unused]] QString shownAsSource(std::u16string_view wide) { return fromU16(decodeCodePage(encodeCodePage(wide))); }
[[maybe_unused]] QString shownAsSource(std::string_view bytes) { return fromU16(decodeCodePage(bytes)); }

[[maybe_unused]] void store(const QString& text, std::u16string& out) { out = toU16(text); }
[[maybe_unused]] void store(const QString& text, std::string& out) { out = encodeCodePage(toU16(text)); }
[[maybe_unused]] void storeAsSource(const QString& text, std::u16string& out) {
  out = decodeCodePage(encodeCodePage(toU16(text)));
}
[[maybe_unused]] void storeAsSource(const QString& text, std::string& out) { out = encodeCodePage(toU16(text)); }

}  // namespace

QString toQString(TStringView text) { return shown(text); }

TString fromQString(const QString& text) {
  TString out;
  store(text, out);
  return out;
}

QString codePageToQString(std::string_view bytes) { return fromU16(decodeCodePage(bytes)); }

std::string qStringToCodePage(const QString& text) { return encodeCodePage(toU16(text)); }

QString sourceTextToQString(TStringView text) { return shownAsSource(text); }

TString sourceTextFromQString(const QString& text) {
  TString out;
  storeAsSource(text, out);
  return out;
}

QString withTrailingSlash(const QString& path) {
  if (path.isEmpty() || path.endsWith(QLatin1Char('/'))) return path;
  return path + QLatin1Char('/');
}

QString directoryPart(const QString& path) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? QString() : path.left(slash + 1);
}

QString fileNamePart(const QString& path) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? path : path.mid(slash + 1);
}

}  // namespace quillon::views
