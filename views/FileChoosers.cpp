/*
 * Converts filter texts to Qt's form, reads default suffixes back out of them, and points a
 * printer at a PDF file. prepareSaveDialog() takes the suffix from the first filter and again from
 * each filter selected later. choosePdfFile() leaves the printer untouched until a name has been
 * picked.
 */
#include "views/FileChoosers.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPrinter>

#include "views/Dialogs.h"

namespace quillon {

QString defaultSuffixOf(const QString& qtFilter) {
  // The last pair of parentheses holds the patterns; the caption may have its own, as in "Report
  // (old) (*.txt)".
  const qsizetype open = qtFilter.lastIndexOf(QLatin1Char('('));
  const qsizetype close = qtFilter.lastIndexOf(QLatin1Char(')'));
  if (open < 0 || close < open) return {};
  const QString first = qtFilter.mid(open + 1, close - open - 1)
                            .section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
  if (!first.startsWith(QStringLiteral("*."))) return {};
  const QString suffix = first.mid(2);
  // A wildcard can't be part of a file name: "*.*" leaves "*" here and so gives no suffix.
  if (suffix.isEmpty() || suffix.contains(QLatin1Char('*')) || suffix.contains(QLatin1Char('?')) ||
      suffix.contains(QLatin1Char('[')))
    return {};
  return suffix;
}

void prepareSaveDialog(QFileDialog& dialog, const QStringList& filters) {
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(filters);
  // The dialog adds the suffix before it looks for a file to overwrite, so "rep" asks
  // about an existing "rep.txt" instead of replacing it after the question.
  if (!filters.isEmpty()) dialog.setDefaultSuffix(defaultSuffixOf(filters.constFirst()));
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog](const QString& f) { dialog.setDefaultSuffix(defaultSuffixOf(f)); });
}

QStringList qtFilters(const QString& pairs) {
  const QStringList parts = pairs.split(QLatin1Char('|'));
  QStringList out;
  // Steps by pairs, and a caption left without a pattern is dropped. "Logs|*.txt;*.log" becomes
  // "Logs (*.txt *.log)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    out.append(parts[i] + QStringLiteral(" (") +
               QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) +
               QLatin1Char(')'));
  return out;
}

bool choosePdfFile(Dialogs& dialogs, QWidget* parent, QPrinter& printer) {
  int filter = 0;
  QString name =
      dialogs.saveFile(parent, QString(), QString(), {QStringLiteral("PDF File (*.pdf)")}, filter);
  if (name.isEmpty()) return false;
  // Another extension is kept: "report.txt" is still written as PDF, since the format is set
  // explicitly.
  if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".pdf");
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(name);
  printer.setPrintRange(QPrinter::AllPages);
  return true;
}

}  // namespace quillon
