/*
 * Turns the found-file records into lines of text in one of four forms and writes them to a file.
 * Data runs one way: exportLines() skips the removed records and formats the rest, for the two
 * detailed forms through detailedLine() or csvLine(), then writeExportLines() encodes the finished
 * lines and hands the bytes to the atomic writer. The table form pads its fields to fixed column
 * widths; the CSV form keeps them whole and quotes them where needed. No state is kept between
 * calls.
 */
#include "project/FileListExport.h"

#include <QFileInfo>
#include <new>

#include "engine/FileIo.h"
#include "engine/TextListForm.h"
#include "project/QtTextConvert.h"
#include "project/ResultsListText.h"
#include "project/RunReport.h"

namespace quillon {

namespace {

// The first width characters; a surrogate pair at the edge goes whole, so no half
// character reaches the file.
QString firstChars(const QString& text, int width) {
  if (text.size() <= width) return text;
  qsizetype n = width;
  // With width 20 and a high surrogate at index 19, 19 units are returned and padRight() fills the
  // column again. The test n > 0 keeps a width of 0 from reading index -1.
  if (n > 0 && text[n - 1].isHighSurrogate()) --n;
  return text.left(n);
}

// Keeps the end of the text. A low surrogate at the cut has lost its first half and is dropped, so
// the result can be one unit short, which padLeft() makes up.
QString lastChars(const QString& text, int width) {
  if (text.size() <= width) return text;
  qsizetype from = text.size() - width;
  if (text[from].isLowSurrogate()) ++from;
  return text.mid(from);
}

// Pads but does not cut: longer text comes back whole, which is why detailedLine() cuts the path,
// type and size first.
QString padRight(const QString& text, int width) {
  return text.leftJustified(width, QLatin1Char(' '));
}

QString padLeft(const QString& text, int width) {
  return text.rightJustified(width, QLatin1Char(' '));
}

// A CSV field that holds the separator, a quote or a line break is quoted, so that
// a file name with ";" does not shift the columns of its row.
QString csvField(const QString& text) {
  if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) &&
      !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n'))) {
    return text;
  }
  QString quoted = text;
  // Inner quotes are doubled before the outer pair is added, or the outer ones would be doubled
  // too: a"b;c becomes "a""b;c".
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace

QString exportMenuText(ExportKind kind) {
  switch (kind) {
    case ExportKind::NamesOnly:
      return QStringLiteral("Text File (Only file names with out file paths)");
    case ExportKind::FullPaths:
      return QStringLiteral("Text File (Only file names with file paths)");
    case ExportKind::Detailed:
      return QStringLiteral("Text File (Detailed list)");
    case ExportKind::Csv:
      return QStringLiteral("CSV File (Detailed list)");
  }
  return QString();
}

QString exportFilter(ExportKind kind) {
  if (kind == ExportKind::Csv)
    return QStringLiteral("CSV Files|*.csv|Text Files|*.txt|Any File|*.*");
  return QStringLiteral("Text Files|*.txt|Any File|*.*");
}

QString withExportExtension(const QString& name, ExportKind kind) {
  // An empty name stays empty, so writeExportLines() can still refuse it; an extension already
  // present is kept even when it does not fit the kind.
  if (name.isEmpty() || !QFileInfo(name).suffix().isEmpty()) return name;
  const QString ext = kind == ExportKind::Csv ? QStringLiteral(".csv") : QStringLiteral(".txt");
  // "report." has an empty extension as well; it gets "report.txt", not "report..txt".
  if (name.endsWith(QLatin1Char('.'))) return name + ext.mid(1);
  return name + ext;
}

QString detailedHeading() {
  const QChar blank(QLatin1Char(' '));
  return padRight(QStringLiteral("File Name"), kDetailPathWidth) + blank +
         padRight(QStringLiteral("File Type"), kDetailTypeWidth) + blank +
         padRight(QStringLiteral("Size"), kDetailSizeWidth) + blank +
         padRight(QStringLiteral("Modify Date"), kDetailDateWidth) + blank +
         padLeft(QStringLiteral("Match Count"), kDetailCountHeadingWidth);
}

// The count takes 10 characters plus two blanks, matching the heading's 12. Both lines come to 60
// + 20 + 10 + 14 + 12 and four blanks, 120 characters, as long as date and count fit their widths.
QString detailedLine(const TFoundFileRec& rec) {
  const QChar blank(QLatin1Char(' '));
  return padRight(firstChars(pathToQString(rec.fullPath), kDetailPathWidth), kDetailPathWidth) +
         blank + padRight(firstChars(recordTypeName(rec), kDetailTypeWidth), kDetailTypeWidth) +
         blank + padLeft(lastChars(fileSizeText(rec.size), kDetailSizeWidth), kDetailSizeWidth) +
         blank + padRight(modifyDateText(rec.modifyDate), kDetailDateWidth) + blank +
         padLeft(QString::number(rec.matchCount), kDetailCountWidth) + QStringLiteral("  ");
}

// Ends with a separator as kCsvHeading does: five fields, five separators.
QString csvLine(const TFoundFileRec& rec) {
  const QChar sep(QLatin1Char(';'));
  return csvField(pathToQString(rec.fullPath)) + sep + csvField(recordTypeName(rec)) + sep +
         csvField(fileSizeText(rec.size)) + sep + csvField(modifyDateText(rec.modifyDate)) + sep +
         QString::number(rec.matchCount) + sep;
}

QStringList exportLines(const TFoundFileList& results, ExportKind kind) {
  QStringList lines;
  if (kind == ExportKind::Detailed) lines << detailedHeading();
  if (kind == ExportKind::Csv) lines << QString::fromLatin1(kCsvHeading);
  for (const TFoundFileRec& rec : results) {
    // FoundFilesModel::removeRecord() only sets this flag and leaves the record in the list, so it
    // has to be passed over here.
    if (rec.Removed) continue;
    switch (kind) {
      case ExportKind::NamesOnly:
        lines << recordFileName(rec);
        break;
      case ExportKind::FullPaths:
        lines << pathToQString(rec.fullPath);
        break;
      case ExportKind::Detailed:
        lines << detailedLine(rec);
        break;
      case ExportKind::Csv:
        lines << csvLine(rec);
        break;
    }
  }
  return lines;
}

bool writeExportLines(const QStringList& lines, const QString& fileName, QString* error) {
  auto fail = [&](const QString& why) {
    if (error) {
      *error = QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, why);
    }
    return false;
  };
  if (fileName.isEmpty()) return fail(QStringLiteral("No file name."));
  std::string bytes;
  try {
    // The whole content is built before the file is touched, so running out of memory here leaves
    // an old file as it was.
    bytes = textListBytes(toTStrings(lines));
  } catch (const std::bad_alloc&) {
    return fail(QStringLiteral("Not enough memory."));
  }
  std::string why;
  if (!fileio::writeFileAtomically(qStringToPath(fileName), bytes, &why)) {
    return fail(QString::fromLocal8Bit(why));
  }
  if (error) error->clear();
  return true;
}

bool writeExport(const TFoundFileList& results, ExportKind kind, const QString& fileName,
                 QString* error) {
  return writeExportLines(exportLines(results, kind), fileName, error);
}

}  // namespace quillon
