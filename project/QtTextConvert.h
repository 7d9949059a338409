#pragma once
// The build's text type to and from Qt strings, and native file names.
// Lossless: in the 8-bit build a byte the code page does not know travels as
// U+DC80 + byte and comes back as the same byte.

#include <QString>
#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

#include "engine/QText.h"

namespace quillon {

QString toQString(TStringView text);
TString toTString(const QString& text);
std::vector<TString> toTStrings(const QStringList& texts);

// The text in the system code page (the 8-bit form of a source row), and back.
// The 8-bit build's texts already are such bytes.
std::string toCodePageBytes(TStringView text);
TString fromCodePageBytes(std::string_view bytes);

// Native file names (bytes) to and from QString.
QString pathToQString(const std::string& native);
std::string qStringToPath(const QString& path);

}  // namespace quillon
