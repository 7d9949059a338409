#pragma once
// What the diff view shows: a found file and its changed copy read in one of the result
// viewers' three forms, compared line by line, and laid out as two columns of rows of the
// same length (a line missing on one side leaves a filler row there, so that the two
// columns stay level).

#include <QString>
#include <string_view>
#include <vector>

namespace quillon {

// The view codes of the result viewers.
inline constexpr int kDiffViewText = 0;
inline constexpr int kDiffViewHex = 1;
inline constexpr int kDiffViewColumns = 3;

// Larger files are refused with a message: a text area takes about a second to take in
// 8 MiB of text, and the hex dump takes five characters a byte.
inline constexpr qint64 kMaxDiffTextBytes = 8ll << 20;
inline constexpr qint64 kMaxDiffHexBytes = 2ll << 20;

// A longer line is shown in pieces of this many characters, one row each: a text area
// lays out a line in one go, and a megabyte-long line (a binary file in the text view)
// would stall it.
inline constexpr int kMaxRowChars = 10000;

enum class DiffRowKind {
  Same,     // the line is on both sides
  Removed,  // only in the original
  Added,    // only in the changed copy
  Changed,  // paired with a different line on the other side
  Filler,   // no line here: the other side has one
};

// Characters [start, start + length) of a row.
struct DiffMark {
  int start = 0;
  int length = 0;
};

struct DiffRow {
  DiffRowKind kind = DiffRowKind::Same;
  int line = -1;  // 0-based shown line of this side's text; -1 for a filler
  // For a changed row, the characters that differ from the paired line: in the text view
  // the part between the common start and the common end; in the dump views, whose lines
  // keep their columns, each run of differing characters.
  std::vector<DiffMark> marks;
};

// A changed block: rows [firstRow, firstRow + rowCount) of both columns.
struct DiffBlock {
  int firstRow = 0;
  int rowCount = 0;
};

enum class DiffSide { Original = 0, Changed = 1 };

class DiffModel {
 public:
  DiffModel() = default;
  // The lines point into the texts: no copies.
  DiffModel(const DiffModel&) = delete;
  DiffModel& operator=(const DiffModel&) = delete;

  // Reads both files in the given view and compares them. False, with the reason in
  // *error, when a file is missing, unreadable, not a regular file or too large.
  bool load(const QString& original, const QString& changed, int view, QString* error);

  int view() const { return view_; }
  const QString& path(DiffSide side) const { return sides_[index(side)].path; }
  int lineCount(DiffSide side) const { return static_cast<int>(sides_[index(side)].lines.size()); }
  QString lineText(DiffSide side, int line) const;
  // The file's 1-based line number of a shown line; 0 for the second and later pieces of
  // a long line.
  int lineNumber(DiffSide side, int line) const;

  // The length of the longest shown line of either side.
  int longestLine() const { return longestLine_; }

  // Both columns have rowCount() rows.
  int rowCount() const { return static_cast<int>(rows_[0].size()); }
  const std::vector<DiffRow>& rows(DiffSide side) const { return rows_[index(side)]; }
  const std::vector<DiffBlock>& blocks() const { return blocks_; }
  int differenceCount() const { return static_cast<int>(blocks_.size()); }
  // The index of the block that holds the row, or -1.
  int blockOfRow(int row) const;

  // The comparison ran out of its work budget: the blocks are right, but some are larger
  // than they need to be.
  bool rough() const { return rough_; }
  // No line differs, yet the files are not the same bytes (line ends, encoding mark).
  bool differsOutsideLines() const { return differsOutsideLines_; }

  // The column's rows as one text, "\n" between rows (fillers empty), as shown: a byte
  // the code page does not know is the replacement character U+FFFD.
  QString columnText(DiffSide side) const;

  // Reads one file as the view shows it (view 0: the text as the build loads it, control
  // characters other than tab as "."; views 1 and 3: the byte layouts of engine/ByteDump.h).
  // False and *error when it cannot.
  static bool readAsShown(const QString& path, int view, QString& text, QString* error);

 private:
  struct Side {
    QString path;
    QString text;
    std::vector<std::u16string_view> lines;  // into text; long lines in pieces
    std::vector<int> numbers;                // per shown line, as lineNumber()
  };
  static int index(DiffSide side) { return static_cast<int>(side); }
  void layOut();

  int view_ = kDiffViewText;
  Side sides_[2];
  std::vector<DiffRow> rows_[2];
  std::vector<DiffBlock> blocks_;
  int longestLine_ = 0;
  bool rough_ = false;
  bool differsOutsideLines_ = false;
};

}  // namespace quillon
