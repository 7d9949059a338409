/*
 * Converts dialog text between Qt strings, code-page bytes and TString, and cuts paths at the last
 * slash. Source fields pass through code-page bytes in both directions, so both ways share the
 * same pair of conversions.
 */
#include "views/ViewText.h"

#include "engine/CodePage.h"
#include "project/QtTextConvert.h"

namespace quillon::views {

namespace {

QString fromU16(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string toU16(const QString& text) {
  // The length is passed along, so a NUL inside the text does not cut it short.
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                        static_cast<size_t>(text.size()));
}

}  // namespace

QString codePageToQString(std::string_view bytes) { return fromU16(decodeCodePage(bytes)); }

std::string qStringToCodePage(const QString& text) { return encodeCodePage(toU16(text)); }

QString sourceTextToQString(TStringView text) { return codePageToQString(toCodePageBytes(text)); }

TString sourceTextFromQString(const QString& text) {
  return fromCodePageBytes(qStringToCodePage(text));
}

QString withTrailingSlash(const QString& path) {
  if (path.isEmpty() || path.endsWith(QLatin1Char('/'))) return path;
  return path + QLatin1Char('/');
}

// "/a/b.txt" gives "/a/" and "b.txt" gives nothing; joined with fileNamePart, the result is the
// path again.
QString directoryPart(const QString& path) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? QString() : path.left(slash + 1);
}

QString fileNamePart(const QString& path) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? path : path.mid(slash + 1);
}

}  // namespace quillon::views
