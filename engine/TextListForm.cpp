/*
 * Builds the bytes of a text list: textListBytes puts the mark first and then sends every line
 * through appendTextListLine, which adds text and line end in the same unit form.
 */
#include "engine/TextListForm.h"

#include <bit>

namespace quillon {

void appendTextListText(std::string& out, TStringView text) {
  if constexpr (kWideBuild) {
    if constexpr (std::endian::native == std::endian::little) {
      out.append(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    } else {
      // Low byte first: U+20AC goes out as AC 20.
      for (TChar u : text) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
      }
    }
  } else {
    out.append(reinterpret_cast<const char*>(text.data()), text.size());
  }
}

void appendTextListLine(std::string& out, TStringView line) {
  static const TString kLineEnd = T("\r\n");
  appendTextListText(out, line);
  appendTextListText(out, kLineEnd);
}

std::string textListBytes(const std::vector<TString>& lines) {
  size_t units = 0;
  // The 2 is the CR LF: in the wide build, lines of 3 and 0 units need 2 + (5 + 2) * 2 = 16 bytes.
  for (const TString& l : lines) units += l.size() + 2;
  std::string out;
  out.reserve(kTextListMark.size() + units * sizeof(TChar));
  out.append(kTextListMark);
  for (const TString& l : lines) appendTextListLine(out, l);
  return out;
}

}  // namespace quillon
