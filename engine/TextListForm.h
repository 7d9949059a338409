#pragma once
// The build's own form of a text list, as every writer of one (scratch files, project
// files, exports, saved viewer texts, the run's output files) puts it into bytes:
// wide build: the mark FF FE, then UTF-16LE code units as they stand (a byte escape stays
// the unit it is); 8-bit build: the code page bytes as they stand, no mark. Every line is
// followed by CR LF.

#include <string>
#include <string_view>
#include <vector>

#include "engine/ByteOrderMarks.h"
#include "engine/QText.h"

namespace quillon {

// What the build's text list begins with (empty in the 8-bit build).
inline constexpr std::string_view kTextListMark = kWideBuild ? kUtf16LeMark : std::string_view();

// The text's units in the build's form, no line end.
void appendTextListText(std::string& out, TStringView text);
// The line in the build's form, followed by CR LF.
void appendTextListLine(std::string& out, TStringView line);
// The mark, then every line with its CR LF. May throw std::bad_alloc.
std::string textListBytes(const std::vector<TString>& lines);

}  // namespace quillon
