#pragma once
// The texts of the File List page: one row per found file, grouped under its directory,
// and the message after rows were removed. Window-free, so that the list, its print and
// the tests share one form.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "project/ResultRecord.h"

namespace quillon {

// The list's header sections, in column order.
struct ListColumn {
  const char* caption;
  int width;
  Qt::Alignment alignment;
};
inline constexpr std::array<ListColumn, 5> kFileListColumns{{
    {"File", 200, Qt::AlignLeft},
    {"Matches", 80, Qt::AlignHCenter},
    {"Size", 80, Qt::AlignRight},
    {"Modify Date", 150, Qt::AlignHCenter},
    {"File Type", 180, Qt::AlignLeft},
}};
// The captions and widths of kFileListColumns, as the print takes them.
QList<QPair<QString, int>> fileListSections();

// The columns of a file row, each followed by "|": the file name, the match count, the
// size text, the short last-write date (empty for 0) and the type name.
QString fileRowText(const TFoundFileRec& rec);

// One line of the list: a directory heading (recordIndex -1) or a file row.
struct ListRow {
  bool group = false;
  QString text;
  int recordIndex = -1;
};

// Consecutive shown records under one directory: one group row and its file rows.
struct GroupRun {
  QString dir;
  std::vector<int> records;  // indexes into the results
};
// The groups of results[fromIndex..], removed records left out: a new group whenever a
// shown record's directory differs from the previous shown one's (lastDir before the
// first; a null string: none). A first run that continues lastDir's group has a null
// dir. The list, its print and the exports all group this way.
std::vector<GroupRun> groupRuns(const TFoundFileList& results, int fromIndex,
                                const QString& lastDir);

// The rows of results[fromIndex..], removed records left out, with a group row whenever
// a shown record's directory differs from the previous shown one's. lastDir carries the
// previous shown directory between calls (a null string: none yet), so that rows can be
// appended while a run is still adding results.
std::vector<ListRow> buildListRows(const TFoundFileList& results, int fromIndex = 0,
                                   QString* lastDir = nullptr);

// The directory a record is listed under: its path up to the last "/" ("/" for a file
// in the root, "." for a bare name).
QString recordDirectory(const TFoundFileRec& rec);
// The record's file name: fileName, or the last part of its path when that is empty.
QString recordFileName(const TFoundFileRec& rec);
// The record's type name: typeName, or the lookup of its name when that is empty.
QString recordTypeName(const TFoundFileRec& rec);
// The short date of a last-write time; empty for 0.
QString modifyDateText(double dt);

// "Selected file(s) \"$file\" is removed from list." with each name after a line break,
// at most kMaxRemovedNamesShown of them and then a line "...".
inline constexpr int kMaxRemovedNamesShown = 4;
QString removedMessage(const QStringList& names);

// The desktop's type name of "*" plus the file's extension (from its last "."). A type
// the desktop does not know reads "EXT File" (the extension upper-cased, without the dot),
// a name without extension "File", as the file managers of other desktops call them.
inline constexpr int kMaxTypeNameChars = 80;
QString shellTypeName(const QString& fileName);

}  // namespace quillon
