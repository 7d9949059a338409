#pragma once
// The source dialogs' text conversions and path pieces (the build's text to and from
// Qt is in project/QtTextConvert.h).
// The source dialogs hold paths and patterns as 8-bit text in the system code page,
// so a wide field passes through that code page on its way in and out.

#include <QString>
#include <string>
#include <string_view>

#include "engine/QText.h"

namespace quillon::views {

// 8-bit text in the system code page.
QString codePageToQString(std::string_view bytes);
std::string qStringToCodePage(const QString& text);

// A source field (wide or 8-bit) as the dialogs show it, and back.
QString sourceTextToQString(TStringView text);
TString sourceTextFromQString(const QString& text);

// Path pieces; the separator is "/".
QString withTrailingSlash(const QString& path);  // empty stays empty
QString directoryPart(const QString& path);      // up to and including the last "/"
QString fileNamePart(const QString& path);       // after the last "/"

}  // namespace quillon::views
