/*
 * Turns a file source into one line of fields ended by ";" and back. Writing escapes the bytes of
 * the four text fields, so a ";" in a path becomes "#59" and cannot end its field; reading
 * therefore splits first and unescapes each field afterwards. Fields are known by position alone,
 * so makeSourceRow and readSourceRow must keep the same order.
 */
#include "project/ByteTableEscape.h"

#include <limits>

#include "engine/Formats.h"
#include "project/ProjectFile.h"
#include "project/QtTextConvert.h"

namespace quillon {

namespace {

// value must be 0..99. The leading zero stays, as in "#07", because the decoder takes exactly two
// characters after the "#".
void appendEscaped(std::string& out, int value) {
  out.push_back('#');
  out.push_back(static_cast<char>('0' + value / 10));
  out.push_back(static_cast<char>('0' + value % 10));
}

// Saturates where a plain cast would change the number: with a 32-bit int, 3000000000 becomes
// 2147483647.
template <class Int>
Int clampTo(int64_t v) {
  if (v < std::numeric_limits<Int>::min()) return std::numeric_limits<Int>::min();
  if (v > std::numeric_limits<Int>::max()) return std::numeric_limits<Int>::max();
  return static_cast<Int>(v);
}

}  // namespace

std::string byteTableEscape(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 3);
  for (char ch : bytes) {
    // Where char is signed, a byte from 128 up would be negative without this cast and pass the b
    // <= 31 test.
    int b = static_cast<unsigned char>(ch);
    if (b <= 31 || (b >= 33 && b <= 47) || (b >= 58 && b <= 64) || (b >= 91 && b <= 96)) {
      appendEscaped(out, b);
    } else if (b >= 123 && b <= 127) {
      // These values do not all fit two digits, so they borrow 65..69, free because "A" to "E" are
      // written unescaped: "{" (123) becomes "#65".
      appendEscaped(out, b - 123 + 65);
    } else if (b == 255) {
      appendEscaped(out, 99);
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

std::string decodeSourceField(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  size_t i = 0;
  while (i < field.size()) {
    // No clash with the byte-table form, which writes "$" as "#36".
    if (field.compare(i, 4, "$+35") == 0) {
      out.push_back('#');
      i += 4;
      continue;
    }
    if (field[i] == '#' && i + 2 < field.size()) {
      std::string_view two = field.substr(i + 1, 2);
      int64_t v = LenientStrToInt(two);
      // Zero counts only when spelled "00"; other text that reads as zero keeps its "#".
      if (v == 0 && two == "00") {
        out.push_back('\0');
      } else if (v <= 0 || v > 99) {
        // Not an escape: the "#" is an ordinary character.
        out.push_back('#');
        // Only the "#" is consumed, so the two characters after it are scanned again.
        ++i;
        continue;
      } else if (v >= 65 && v <= 69) {
        out.push_back(static_cast<char>(v - 65 + 123));
      } else if (v == 99) {
        out.push_back(static_cast<char>(255));
      } else {
        out.push_back(static_cast<char>(v));
      }
      i += 3;
      continue;
    }
    out.push_back(field[i]);
    ++i;
  }
  return out;
}

std::string makeSourceRow(const TSrcFileSelRec& s, bool withByFileName) {
  std::string row;
  auto text = [&row](TStringView t) {
    row += byteTableEscape(toCodePageBytes(t));
    row.push_back(';');
  };
  auto plain = [&row](const std::string& t) {
    row += t;
    row.push_back(';');
  };
  text(s.SourcePath);
  text(s.DestDir);
  text(s.IncludeMasks);
  text(s.ExcludeMasks);
  plain(std::string(1, s.SourceKind == 'F' ? 'F' : 'D'));
  plain(std::string(1, s.SubDirs == 'Y' ? 'Y' : 'N'));
  plain(std::to_string(s.MinSize));
  plain(std::to_string(s.MaxSize));
  plain(std::to_string(s.SourceOption));
  plain(formatProjectDate(s.ModifiedFrom));
  plain(formatProjectDate(s.ModifiedTo));
  // A set walk flag overrides withByFileName: the reader expects ByFileName at index 11 and the
  // walk flags at 12 to 15, so leaving it out would shift them.
  if (hasWalkFlags(s)) {
    plain(s.ByFileName ? "Y" : "N");
    for (bool f : {s.FollowLinks, s.SkipBinary, s.SkipHidden, s.UseIgnoreFiles}) plain(f ? "Y" : "N");
  } else if (withByFileName) {
    plain(s.ByFileName ? "Y" : "N");
  }
  return row;
}

TSrcFileSelRec readSourceRow(std::string_view row) {
  auto fields = splitFields<char>(row);
  // A short row is valid: an absent field reads as empty, which makes the flags false and the kind
  // 'D'.
  auto field = [&fields](size_t i) -> std::string_view {
    return i < fields.size() ? fields[i] : std::string_view();
  };
  TSrcFileSelRec s;
  s.SourcePath = fromCodePageBytes(decodeSourceField(field(0)));
  s.DestDir = fromCodePageBytes(decodeSourceField(field(1)));
  s.IncludeMasks = fromCodePageBytes(decodeSourceField(field(2)));
  s.ExcludeMasks = fromCodePageBytes(decodeSourceField(field(3)));
  std::string kind = decodeSourceField(field(4));
  std::string subDirs = decodeSourceField(field(5));
  s.SourceKind = !kind.empty() && kind[0] == 'F' ? 'F' : 'D';
  s.SubDirs = !subDirs.empty() && subDirs[0] == 'Y' ? 'Y' : 'N';
  s.MinSize = LenientStrToInt(field(6));
  s.MaxSize = LenientStrToInt(field(7));
  s.SourceOption = clampTo<int>(LenientStrToInt(field(8)));
  s.ModifiedFrom = parseProjectDate(field(9));
  s.ModifiedTo = parseProjectDate(field(10));
  std::string_view by = field(11);
  s.ByFileName = by == "Y" || by == "y";
  auto flag = [&field](size_t i) { return field(i) == "Y" || field(i) == "y"; };
  s.FollowLinks = flag(12);
  s.SkipBinary = flag(13);
  s.SkipHidden = flag(14);
  s.UseIgnoreFiles = flag(15);
  return s;
}

}  // namespace quillon
