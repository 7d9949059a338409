/*
 * Builds the text of the results list from found-file records. buildListRows lets groupRuns split
 * the shown records by directory, then turns each run into a heading, where it has one, and file
 * rows made by fileRowText. Names and types missing from a record are derived from its path on
 * each call and not stored back. Grouping follows the order of the results without sorting, so a
 * directory can get several headings.
 */
#include "project/ResultsListText.h"

#include <QMimeDatabase>
#include <algorithm>

#include "engine/Formats.h"
#include "project/QtTextConvert.h"
#include "project/RunReport.h"

namespace quillon {

namespace {

const QLatin1String kDefaultMimeType("application/octet-stream");

}  // namespace

QList<QPair<QString, int>> fileListSections() {
  QList<QPair<QString, int>> sections;
  for (const ListColumn& c : kFileListColumns) {
    sections.append({QString::fromLatin1(c.caption), c.width});
  }
  return sections;
}

QString recordDirectory(const TFoundFileRec& rec) {
  const QString path = pathToQString(rec.fullPath);
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  if (slash < 0) return QStringLiteral(".");
  // For "/a.txt" the slash is at 0, and left(0) would give an empty directory.
  if (slash == 0) return QStringLiteral("/");
  return path.left(slash);
}

QString recordFileName(const TFoundFileRec& rec) {
  if (!rec.fileName.empty()) return pathToQString(rec.fileName);
  const QString path = pathToQString(rec.fullPath);
  // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole path.
  return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString recordTypeName(const TFoundFileRec& rec) {
  if (!rec.typeName.empty()) return QString::fromStdString(rec.typeName);
  return shellTypeName(recordFileName(rec));
}

QString modifyDateText(double dt) {
  if (dt == 0) return QString();
  return QString::fromStdString(shortDateText(dt));
}

QString fileRowText(const TFoundFileRec& rec) {
  const QChar bar(QLatin1Char('|'));
  // A "|" is legal in a Linux file name; left as it is it would move the columns after it,
  // so the row shows it as the list's stand-in character (the record keeps the real name).
  const QChar standIn(0x00A6);
  // Bars inside the text are replaced before the closing one is added, so a row has exactly five:
  // "a|b" becomes "a¦b|".
  auto part = [&](QString text) { return text.replace(bar, standIn) + bar; };
  return part(recordFileName(rec)) + part(QString::number(rec.matchCount)) +
         part(fileSizeText(rec.size)) + part(modifyDateText(rec.modifyDate)) +
         part(recordTypeName(rec));
}

std::vector<GroupRun> groupRuns(const TFoundFileList& results, int fromIndex,
                                const QString& lastDir) {
  std::vector<GroupRun> runs;
  QString previous = lastDir;
  for (size_t i = size_t(std::max(fromIndex, 0)); i < results.size(); ++i) {
    const TFoundFileRec& rec = results[i];
    if (rec.Removed) continue;
    const QString dir = recordDirectory(rec);
    // Only the first run can continue an earlier group. With lastDir "/a", records in /a, /a, /b
    // give a run with a null dir holding two records, then a run "/b" holding one.
    if (runs.empty() && !previous.isNull() && dir == previous) {
      // Continues the group before fromIndex: a run without a group row of its own.
      runs.push_back(GroupRun{QString(), {}});
    } else if (runs.empty() || dir != previous) {
      runs.push_back(GroupRun{dir, {}});
    }
    runs.back().records.push_back(int(i));
    previous = dir;
  }
  return runs;
}

std::vector<ListRow> buildListRows(const TFoundFileList& results, int fromIndex, QString* lastDir) {
  std::vector<ListRow> rows;
  const std::vector<GroupRun> runs =
      groupRuns(results, fromIndex, lastDir ? *lastDir : QString());
  for (const GroupRun& run : runs) {
    if (!run.dir.isNull()) {
      rows.push_back(ListRow{true, run.dir, -1});
      // A run without a heading needs no update here: its directory already equals *lastDir.
      if (lastDir) *lastDir = run.dir;
    }
    for (int i : run.records) rows.push_back(ListRow{false, fileRowText(results[size_t(i)]), i});
  }
  return rows;
}

QString removedMessage(const QStringList& names) {
  QString list;
  for (qsizetype i = 0; i < names.size() && i < kMaxRemovedNamesShown; ++i) {
    list += QLatin1Char('\n') + names[i];
  }
  if (names.size() > kMaxRemovedNamesShown) list += QStringLiteral("\n...");
  // Put together rather than replaced, so that a name holding "$file" stays as it is.
  return QStringLiteral("Selected file(s) \"") + list + QStringLiteral("\" is removed from list.");
}

QString shellTypeName(const QString& fileName) {
  static const QMimeDatabase mimes;
  const QString name = fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const QString ext = dot < 0 ? QString() : name.mid(dot);
  // The "*" stands in for the base name, so only the extension decides, and MatchExtension keeps
  // the lookup from opening a file. For "a.tar.gz" it sees "*.gz".
  const QMimeType type =
      mimes.mimeTypeForFile(QLatin1Char('*') + ext, QMimeDatabase::MatchExtension);
  // An unknown extension still yields a valid type, the default one, so validity alone isn't
  // enough to accept the answer.
  if (type.isValid() && type.name() != kDefaultMimeType && !type.comment().isEmpty()) {
    return type.comment().left(kMaxTypeNameChars);
  }
  // A name ending in a dot has the extension ".", of size 1, and counts as having none.
  if (ext.size() <= 1) return QStringLiteral("File");
  return (ext.mid(1).toUpper() + QStringLiteral(" File")).left(kMaxTypeNameChars);
}

}  // namespace quillon
