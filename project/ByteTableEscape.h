#pragma once
// Source rows: the ";"-terminated field form of a file source that the source dialogs,
// the command line and the project file's "[File List]" hand to the project document.
// Rows are 8-bit text in the system code page.

#include <string>
#include <string_view>
#include <vector>

#include "engine/JobModel.h"

namespace quillon {

// Escapes each byte 0..31, 33..47, 58..64, 91..96 as "#" and two digits, 123..127 as
// "#65".."#69", 255 as "#99"; every other byte stands for itself.
std::string byteTableEscape(std::string_view bytes);

// Decodes a source row's text field: "$+35" is "#"; "#" and two characters read as a
// number; this undoes both the byte-table escape and the run-text escape scheme.
std::string decodeSourceField(std::string_view field);

// Cuts a ";"-terminated line into fields from the left; when no ";" is left the field
// is the rest. Fields beyond the line are absent (callers treat them as empty).
template <class CharT>
std::vector<std::basic_string_view<CharT>> splitFields(std::basic_string_view<CharT> line) {
  std::vector<std::basic_string_view<CharT>> out;
  size_t pos = 0;
  while (pos < line.size()) {
    size_t semi = line.find(CharT(';'), pos);
    if (semi == line.npos) {
      out.push_back(line.substr(pos));
      break;
    }
    out.push_back(line.substr(pos, semi - pos));
    pos = semi + 1;
  }
  return out;
}

// The SourceRow of a source: six byte-table escaped text fields, MinSize, MaxSize,
// SourceOption, the two dates ("GGAAYYYYSADASN") and, when withByFileName, "Y"/"N".
// When a walk flag is set, ByFileName and the four walk flags (FollowLinks, SkipBinary,
// SkipHidden, UseIgnoreFiles) follow as "Y"/"N", in every row.
std::string makeSourceRow(const TSrcFileSelRec& source, bool withByFileName = true);

// Reads a source row (or a "[File List]" line of a project file).
TSrcFileSelRec readSourceRow(std::string_view row);

}  // namespace quillon
