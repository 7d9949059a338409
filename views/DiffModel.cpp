// Reading the two files of the diff view and laying the comparison out in rows.
#include "views/DiffModel.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/ByteDump.h"
#include "engine/FileIo.h"
#include "engine/LineDiff.h"
#include "engine/TextFile.h"
#include "project/QtTextConvert.h"

namespace quillon {

namespace {

std::u16string_view viewOf(const QString& text) {
  return std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                             static_cast<size_t>(text.size()));
}

void setError(QString* error, const QString& text) {
  if (error) *error = text;
}

// Control characters would show as boxes or not at all; the detail viewer shows them as
// ".", tab and the line breaks aside.
void dotControlCharacters(QString& text) {
  QChar* p = text.data();
  for (qsizetype i = 0, n = text.size(); i < n; ++i) {
    const char16_t c = p[i].unicode();
    if (c < 32 && c != 9 && c != 10 && c != 13) p[i] = QLatin1Char('.');
  }
}

void cutLines(const std::vector<std::u16string_view>& lines,
              std::vector<std::u16string_view>& pieces, std::vector<int>& numbers) {
  pieces.clear();
  numbers.clear();
  pieces.reserve(lines.size());
  numbers.reserve(lines.size());
  constexpr size_t kMax = static_cast<size_t>(kMaxRowChars);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::u16string_view line = lines[i];
    const int number = static_cast<int>(i + 1);
    if (line.size() <= kMax) {
      pieces.push_back(line);
      numbers.push_back(number);
      continue;
    }
    size_t at = 0;
    while (at < line.size()) {
      size_t length = std::min(kMax, line.size() - at);
      // Never between the two halves of a surrogate pair.
      if (at + length < line.size() && QChar::isHighSurrogate(line[at + length - 1])) --length;
      pieces.push_back(line.substr(at, length));
      numbers.push_back(at == 0 ? number : 0);
      at += length;
    }
  }
}

// The marks of a changed pair of lines.
void markChanges(std::u16string_view a, std::u16string_view b, bool columnsKept,
                 std::vector<DiffMark>& marksA, std::vector<DiffMark>& marksB) {
  if (columnsKept && a.size() == b.size()) {
    for (size_t i = 0; i < a.size();) {
      if (a[i] == b[i]) {
        ++i;
        continue;
      }
      const size_t start = i;
      while (i < a.size() && a[i] != b[i]) ++i;
      const DiffMark m{static_cast<int>(start), static_cast<int>(i - start)};
      marksA.push_back(m);
      marksB.push_back(m);
    }
    return;
  }
  const InlineDiff d = inlineDiff(a, b);
  const int start = static_cast<int>(d.prefix);
  if (a.size() > d.prefix + d.suffix)
    marksA.push_back({start, static_cast<int>(a.size() - d.prefix - d.suffix)});
  if (b.size() > d.prefix + d.suffix)
    marksB.push_back({start, static_cast<int>(b.size() - d.prefix - d.suffix)});
}

// The files are looked at by their native names: Qt's own file classes would turn a byte
// of a name that is not UTF-8 into another character and miss the file.
std::filesystem::path nativePath(const QString& path) { return qStringToPath(path); }

bool sameBytes(const QString& a, const QString& b) {
  std::error_code ec;
  const auto sizeA = std::filesystem::file_size(nativePath(a), ec);
  if (ec) return false;
  const auto sizeB = std::filesystem::file_size(nativePath(b), ec);
  if (ec || sizeA != sizeB) return false;
  std::string bytesA, bytesB;
  return fileio::readWholeFile(qStringToPath(a), bytesA) &&
         fileio::readWholeFile(qStringToPath(b), bytesB) && bytesA == bytesB;
}

}  // namespace

bool DiffModel::readAsShown(const QString& path, int view, QString& text, QString* error) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(nativePath(path), ec);
  if (!std::filesystem::exists(status)) {
    setError(error, QStringLiteral("The file \"%1\" does not exist.").arg(path));
    return false;
  }
  if (!std::filesystem::is_regular_file(status)) {
    setError(error, QStringLiteral("\"%1\" is not a file.").arg(path));
    return false;
  }
  const qint64 limit = view == kDiffViewHex ? kMaxDiffHexBytes : kMaxDiffTextBytes;
  const auto size = std::filesystem::file_size(nativePath(path), ec);
  if (!ec && size > static_cast<std::uintmax_t>(limit)) {
    setError(error, QStringLiteral("The file \"%1\" is too large to compare (more than %2 MiB).")
                        .arg(path)
                        .arg(limit >> 20));
    return false;
  }
  const QString cannotRead = QStringLiteral("Can not read the file \"%1\".").arg(path);
  if (view == kDiffViewText) {
    LoadedText loaded = loadText(qStringToPath(path), false, 0);
    if (loaded.status != ReadStatus::Ok) {
      setError(error, cannotRead);
      return false;
    }
    text = toQString(loaded.text);
    dotControlCharacters(text);
    return true;
  }
  std::string bytes;
  if (!fileio::readWholeFile(qStringToPath(path), bytes)) {
    setError(error, cannotRead);
    return false;
  }
  const std::string shown = view == kDiffViewHex ? hexDumpText(bytes) : columnDumpText(bytes);
  text = QString::fromLatin1(shown.data(), static_cast<qsizetype>(shown.size()));
  return true;
}

bool DiffModel::load(const QString& original, const QString& changed, int view, QString* error) {
  if (view != kDiffViewText && view != kDiffViewHex && view != kDiffViewColumns) {
    setError(error, QStringLiteral("Unknown view %1.").arg(view));
    return false;
  }
  std::error_code ec;
  if (!std::filesystem::exists(nativePath(changed), ec)) {
    setError(error, QStringLiteral("The changed copy of \"%1\" does not exist.").arg(original));
    return false;
  }
  // A destination that is the source folder itself gets the change in place: the
  // original is gone, and comparing the file with itself would claim "no differences".
  if (std::filesystem::equivalent(nativePath(original), nativePath(changed), ec) && !ec) {
    setError(error, QStringLiteral("The file \"%1\" was changed in place: there is no original "
                                   "left to compare it with.")
                        .arg(original));
    return false;
  }
  Side sides[2];
  sides[0].path = original;
  sides[1].path = changed;
  for (Side& side : sides) {
    if (!readAsShown(side.path, view, side.text, error)) return false;
  }
  view_ = view;
  for (int i = 0; i < 2; ++i) {
    sides_[i].path = sides[i].path;
    sides_[i].text = std::move(sides[i].text);
    cutLines(splitLines(viewOf(sides_[i].text)), sides_[i].lines, sides_[i].numbers);
  }
  longestLine_ = 0;
  for (const Side& side : sides_) {
    for (std::u16string_view line : side.lines)
      longestLine_ = std::max(longestLine_, static_cast<int>(line.size()));
  }
  layOut();
  differsOutsideLines_ = blocks_.empty() && !sameBytes(original, changed);
  return true;
}

QString DiffModel::lineText(DiffSide side, int line) const {
  const Side& s = sides_[index(side)];
  if (line < 0 || line >= static_cast<int>(s.lines.size())) return QString();
  const std::u16string_view v = s.lines[static_cast<size_t>(line)];
  return QString(reinterpret_cast<const QChar*>(v.data()), static_cast<qsizetype>(v.size()));
}

int DiffModel::lineNumber(DiffSide side, int line) const {
  const Side& s = sides_[index(side)];
  if (line < 0 || line >= static_cast<int>(s.numbers.size())) return 0;
  return s.numbers[static_cast<size_t>(line)];
}

int DiffModel::blockOfRow(int row) const {
  // The blocks are in row order: the last one starting at or before the row.
  auto it = std::upper_bound(blocks_.begin(), blocks_.end(), row,
                             [](int r, const DiffBlock& b) { return r < b.firstRow; });
  if (it == blocks_.begin()) return -1;
  --it;
  return row < it->firstRow + it->rowCount ? static_cast<int>(it - blocks_.begin()) : -1;
}

void DiffModel::layOut() {
  rows_[0].clear();
  rows_[1].clear();
  blocks_.clear();
  const DiffResult diff = diffLines(sides_[0].lines, sides_[1].lines);
  rough_ = diff.gaveUp;
  std::vector<DiffRow>& left = rows_[0];
  std::vector<DiffRow>& right = rows_[1];
  for (const DiffHunk& h : diff.hunks) {
    if (h.op == DiffOp::Equal) {
      for (size_t k = 0; k < h.oldCount; ++k) {
        left.push_back({DiffRowKind::Same, static_cast<int>(h.oldStart + k), {}});
        right.push_back({DiffRowKind::Same, static_cast<int>(h.newStart + k), {}});
      }
      continue;
    }
    const size_t rows = std::max(h.oldCount, h.newCount);
    blocks_.push_back({static_cast<int>(left.size()), static_cast<int>(rows)});
    for (size_t k = 0; k < rows; ++k) {
      const bool hasOld = k < h.oldCount;
      const bool hasNew = k < h.newCount;
      DiffRow l, r;
      l.line = hasOld ? static_cast<int>(h.oldStart + k) : -1;
      r.line = hasNew ? static_cast<int>(h.newStart + k) : -1;
      if (hasOld && hasNew) {
        const std::u16string_view a = sides_[0].lines[h.oldStart + k];
        const std::u16string_view b = sides_[1].lines[h.newStart + k];
        l.kind = r.kind = DiffRowKind::Changed;
        markChanges(a, b, view_ != kDiffViewText, l.marks, r.marks);
      } else if (hasOld) {
        l.kind = DiffRowKind::Removed;
        r.kind = DiffRowKind::Filler;
      } else {
        l.kind = DiffRowKind::Filler;
        r.kind = DiffRowKind::Added;
      }
      left.push_back(l);
      right.push_back(r);
    }
  }
}

QString DiffModel::columnText(DiffSide side) const {
  const Side& s = sides_[index(side)];
  const std::vector<DiffRow>& rows = rows_[index(side)];
  QString out;
  out.reserve(s.text.size() + static_cast<qsizetype>(rows.size()));
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) out += QLatin1Char('\n');
    if (rows[i].line >= 0) {
      const std::u16string_view v = s.lines[static_cast<size_t>(rows[i].line)];
      out.append(reinterpret_cast<const QChar*>(v.data()), static_cast<qsizetype>(v.size()));
    }
  }
  // A byte that the code page does not know travels as U+DC80 + byte; shown, it is the
  // usual replacement character (compared, it stays the byte it was). The text area would
  // start a new paragraph at U+2029 and at its frame marks, and a second line at U+2028:
  // the row would no longer be one line level with the other column's, so those show as
  // ".", like the control characters.
  QChar* p = out.data();
  for (qsizetype i = 0, n = out.size(); i < n; ++i) {
    const char16_t c = p[i].unicode();
    if (c >= 0xDC80 && c <= 0xDCFF && (i == 0 || !p[i - 1].isHighSurrogate())) {
      p[i] = QChar(QChar::ReplacementCharacter);
    } else if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == 0xFDD0 ||
               c == 0xFDD1) {
      p[i] = QLatin1Char('.');
    }
  }
  return out;
}

}  // namespace quillon
