/*
 * Turns a job's sources and word rules into the text lines of a project file, reads word lines
 * back, and moves whole files to and from disk. A field ends with ";" and is known by its position
 * alone, so formatWordLine() and parseWordLine() must go through the same fields in the same
 * order. Saving runs from lines through textListBytes() to an atomic write. Loading reads the
 * bytes under a size limit, decodes them as the build and a leading byte order mark require, and
 * splits them at line ends.
 */
#include "project/ProjectFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "engine/ByteOrderMarks.h"
#include "engine/CodePage.h"
#include "engine/FileIo.h"
#include "engine/Formats.h"
#include "engine/MatchRecords.h"
#include "engine/TextListForm.h"
#include "project/ByteTableEscape.h"

namespace quillon {

namespace {

const char* const kModeNames[] = {"Single Search", "Single Replace", "Multi Search",
                                  "Multi Replace"};

// Numbers and flags are ASCII; other characters only need to stay non-digits.
std::string narrow(TStringView t) {
  std::string s;
  s.reserve(t.size());
  for (TChar c : t) {
    // Plain char can be signed: without the cast a byte E9 would be negative and pass the test for
    // below 128.
    auto u = static_cast<std::make_unsigned_t<TChar>>(c);
    s.push_back(u < 128 ? static_cast<char>(u) : '?');
  }
  return s;
}

int readInt(TStringView t) {
  // Clamped, not wrapped: 3000000000 gives INT_MAX, 2147483647.
  int64_t v = LenientStrToInt(narrow(t));
  if (v < INT_MIN) return INT_MIN;
  if (v > INT_MAX) return INT_MAX;
  return static_cast<int>(v);
}

// Exactly one letter counts, so "Yes", an empty field and a missing one all read as false.
bool readFlag(TStringView t) { return t.size() == 1 && (t[0] == TChar('Y') || t[0] == TChar('y')); }

TString flag(bool b) { return T(b ? "Y;" : "N;"); }
TString number(int64_t v) { return T(std::to_string(v) + ";"); }
TString text(TStringView t) {
  TString s = escapeRunText(t);
  s.push_back(TChar(';'));
  return s;
}

// The bytes 41 00 give 0x0041 as little endian and 0x4100 as big endian.
[[maybe_unused]] std::u16string readUtf16(std::string_view bytes, bool bigEndian) {
  std::u16string s;
  s.reserve(bytes.size() / 2);
  // A last odd byte is no code unit; it is dropped.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    auto a = static_cast<unsigned char>(bytes[i]);
    auto b = static_cast<unsigned char>(bytes[i + 1]);
    s.push_back(bigEndian ? char16_t(a << 8 | b) : char16_t(b << 8 | a));
  }
  return s;
}

template <class CharT>
std::vector<std::basic_string<CharT>> splitLines(std::basic_string_view<CharT> all) {
  std::vector<std::basic_string<CharT>> lines;
  size_t start = 0;
  size_t i = 0;
  while (i < all.size()) {
    CharT c = all[i];
    if (c == CharT('\r') || c == CharT('\n')) {
      lines.emplace_back(all.substr(start, i - start));
      // CR LF is one line end: in "a", CR, LF, "b" the CR at 1 steps over the LF at 2 and the next
      // line starts at 3. Two line ends in a row give an empty line; one at the very end adds
      // none.
      if (c == CharT('\r') && i + 1 < all.size() && all[i + 1] == CharT('\n')) ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  if (start < all.size()) lines.emplace_back(all.substr(start));
  return lines;
}

}  // namespace

// readLines() compares the whole first line with this, so a file of one build is a bad format to
// the other.
TString projectMagicLine() {
  return T(kWideBuild ? "Unicode Quillon File" : "Quillon File");
}

TString modeName(int mode) {
  if (mode < 1 || mode > 4) return {};
  return T(kModeNames[mode - 1]);
}

// A name it does not know gives 0; readLines() goes on with that and leaves the window's mode
// alone.
int modeFromTypeLine(TStringView line) {
  for (int m = 1; m <= 4; ++m) {
    if (line == T("Type=") + modeName(m)) return m;
  }
  return 0;
}

std::string formatProjectDate(double dt) {
  if (dt == 0) return kZeroDateText;
  return formatByCode(dt, kProjectDateCode);
}

double parseProjectDate(std::string_view text) {
  bool digits = false;
  for (char c : text) digits = digits || (c >= '0' && c <= '9');
  // kZeroDateText holds no digit, so it comes back as 0, the value it was written for.
  if (!digits || text == "0") return 0;
  std::optional<double> v = parseByCode(text, kProjectDateCode);
  return v ? *v : 0;
}

TString formatSourceLine(const TSrcFileSelRec& s) {
  TString line;
  line += text(s.SourcePath);
  line += text(s.DestDir);
  line += text(s.IncludeMasks);
  line += text(s.ExcludeMasks);
  line += text(TString(1, TChar(s.SourceKind == 'F' ? 'F' : 'D')));
  line += text(TString(1, TChar(s.SubDirs == 'Y' ? 'Y' : 'N')));
  line += number(s.MinSize);
  line += number(s.MaxSize);
  line += number(s.SourceOption);
  line += T(formatProjectDate(s.ModifiedFrom) + ";");
  line += T(formatProjectDate(s.ModifiedTo) + ";");
  line += flag(s.ByFileName);
  // Four more fields only when one is set: a file of sources without them is
  // byte for byte what it was, and readers that stop at twelve fields still read it.
  if (hasWalkFlags(s)) {
    // All four go out even if just one is set, because a reader tells them apart by place.
    for (bool f : {s.FollowLinks, s.SkipBinary, s.SkipHidden, s.UseIgnoreFiles}) line += flag(f);
  }
  return line;
}

TString formatWordLine(const TWordObj& w, int fileMode) {
  TString line = text(w.SearchText);
  if (isReplaceMode(fileMode)) {
    line += text(w.SubMatchText);
    line += text(w.ReplaceText);
  }
  line += flag(w.CaseSens);
  line += flag(w.RegExUse);
  line += flag(w.WholeWords);
  line += flag(w.MatchRequired);
  line += flag(w.NoMatchRequired);
  line += flag(w.SearchOnly);
  line += flag(w.OnceInFile);
  line += flag(w.StopAfterFirstFile);
  line += number(w.FileFormatKind);
  line += number(w.RangeFirst);
  line += number(w.RangeFirst2);
  line += number(w.RangeLast);
  line += number(w.RangeLast2);
  line += text(w.CsvSeparator);
  line += flag(w.KeepCaseSens);
  line += number(w.GroupNo);
  line += flag(w.UseSearchStarter);
  line += flag(w.UseSearchStopper);
  return line;
}

TWordObj parseWordLine(TStringView line, int fileMode) {
  auto fields = splitFields<TChar>(line);
  size_t next = 0;
  auto take = [&]() -> TStringView {
    // A line may be shorter than the format: past its end take() gives an empty field, so missing
    // flags are false.
    TStringView f = next < fields.size() ? fields[next] : TStringView();
    ++next;
    return f;
  };
  TWordObj w;
  w.SearchText = unescapeRunText(take());
  if (isReplaceMode(fileMode)) {
    w.SubMatchText = unescapeRunText(take());
    w.ReplaceText = unescapeRunText(take());
  }
  w.CaseSens = readFlag(take());
  w.RegExUse = readFlag(take());
  w.WholeWords = readFlag(take());
  w.MatchRequired = readFlag(take());
  w.NoMatchRequired = readFlag(take());
  w.SearchOnly = readFlag(take());
  w.OnceInFile = readFlag(take());
  w.StopAfterFirstFile = readFlag(take());
  w.FileFormatKind = readInt(take());
  // A kind the scopes do not know searches the whole file.
  if (w.FileFormatKind < 0 || w.FileFormatKind > 7) w.FileFormatKind = 0;
  w.RangeFirst = readInt(take());
  w.RangeFirst2 = readInt(take());
  w.RangeLast = readInt(take());
  w.RangeLast2 = readInt(take());
  w.CsvSeparator = unescapeRunText(take());
  w.KeepCaseSens = readFlag(take());
  w.GroupNo = readInt(take());
  if (w.GroupNo < 0) w.GroupNo = 0;
  if (w.GroupNo > kMaxGroupNo) w.GroupNo = kMaxGroupNo;
  w.UseSearchStarter = readFlag(take());
  w.UseSearchStopper = readFlag(take());
  return w;
}

bool saveProjectLines(const std::string& path, const std::vector<TString>& lines) {
  std::string bytes;
  // The bytes are complete before the file is touched, so running out of memory here leaves the
  // old file as it was.
  try {
    bytes = textListBytes(lines);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return fileio::writeFileAtomically(path, bytes);
}

std::vector<TString> decodeProjectLines(std::string_view bytes) {
  if constexpr (kWideBuild) {
    std::u16string all;
    if (startsWithMark(bytes, kUtf16LeMark)) {
      // The mark is cut off before decoding. Left in, it would become part of the first line,
      // which would then not equal projectMagicLine().
      all = readUtf16(bytes.substr(kUtf16LeMark.size()), false);
    } else if (startsWithMark(bytes, kUtf16BeMark)) {
      all = readUtf16(bytes.substr(kUtf16BeMark.size()), true);
    } else if (startsWithMark(bytes, kUtf8Mark)) {
      all = utf8ToUtf16(bytes.substr(kUtf8Mark.size()));
    } else {
      all = decodeCodePage(bytes);
    }
    std::vector<TString> lines;
    // Built from iterators because TString is the 8-bit type in the other build, where this branch
    // is discarded but still has to compile.
    for (auto& l : splitLines<char16_t>(all)) lines.emplace_back(l.begin(), l.end());
    return lines;
  } else {
    std::vector<TString> lines;
    for (auto& l : splitLines<char>(bytes)) lines.emplace_back(l.begin(), l.end());
    return lines;
  }
}

bool loadProjectLines(const std::string& path, std::vector<TString>& lines) {
  // Cleared first, so a failed load leaves no lines of an earlier one.
  lines.clear();
  // O_NONBLOCK: a FIFO must not wait for a writer; it is refused below as no regular file.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  // Asks the open descriptor, not the path, so the checks hold for the very file that is read.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxProjectFileBytes) {
    ::close(fd);
    return false;
  }
  std::string bytes;
  bytes.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
    // Checked again while reading, since the file can grow after fstat(). Exactly
    // kMaxProjectFileBytes is still accepted.
    if (static_cast<long long>(bytes.size()) > kMaxProjectFileBytes) {
      ::close(fd);
      return false;
    }
  }
  ::close(fd);
  lines = decodeProjectLines(bytes);
  return true;
}

}  // namespace quillon
