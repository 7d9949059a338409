/*
 * Supplies the dialogs' message boxes, pickers and printer choice as a table of replaceable
 * callbacks, with one mutable table for the whole process. Code here looks an entry up through
 * viewServices() at the time of use, so a replacement takes effect at the next call. The default
 * printer choice can end in choosePdfFile, which goes back through the table's saveFile entry, so
 * a replaced save picker serves that path too. The filter helpers turn caption and pattern pairs
 * into Qt's form and derive from it the suffix the save dialog adds.
 */
#include "views/ViewServices.h"

#include <algorithm>

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>

#include "views/SelectDirectoryF.h"

namespace quillon {

namespace {

QString boxTitle() {
  const QString name = QApplication::applicationDisplayName();
  return name.isEmpty() ? QStringLiteral("Quillon") : name;
}

}  // namespace

ViewServices defaultViewServices() {
  ViewServices s;
  s.showMessage = [](QWidget* parent, const QString& text) {
    QMessageBox::information(parent, boxTitle(), text);
  };
  s.confirm = [](QWidget* parent, const QString& text) {
    return QMessageBox::question(parent, boxTitle(), text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
  };
  s.selectDirectory = [](QWidget* parent, const QString& start) {
    return SelectDirectoryF::pick(parent, start);
  };
  s.openFile = [](QWidget* parent, const QString& startDir, const QString& fileName,
                  const QString& filter) {
    QString start = startDir;
    // The two parts are joined as they stand, so startDir has to end with a slash: "/docs/" and
    // "a.txt" give "/docs/a.txt".
    if (!fileName.isEmpty()) start = startDir + fileName;
    return QFileDialog::getOpenFileName(parent, QString(), start, filter);
  };
  s.saveFile = [](QWidget* parent, const QString& startDir, const QString& fileName,
                  const QStringList& filters, int& selectedFilter) {
    QFileDialog dialog(parent);
    prepareSaveDialog(dialog, filters);
    if (!startDir.isEmpty()) dialog.setDirectory(startDir);
    if (!fileName.isEmpty()) dialog.selectFile(fileName);
    // On cancel selectedFilter keeps the value the caller put in it.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    // indexOf gives -1 for a filter that is not in the list; the index then falls back to 0.
    selectedFilter = std::max(0, int(filters.indexOf(dialog.selectedNameFilter())));
    return dialog.selectedFiles().constFirst();
  };
  s.warnYesNo = [](QWidget* parent, const QString& text) {
    return QMessageBox::warning(parent, boxTitle(), text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
  };
  s.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  s.choosePrinter = [](QWidget* parent, QPrinter& printer, int minPage, int maxPage,
                       bool allowSelection) {
    // Without a printer the print dialog has nothing to print on: write a PDF instead.
    if (QPrinterInfo::availablePrinters().isEmpty()) return choosePdfFile(parent, printer);
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(minPage, maxPage);
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintPageRange;
    if (allowSelection) options |= QAbstractPrintDialog::PrintSelection;
    dialog.setOptions(options);
    if (allowSelection) dialog.setPrintRange(QAbstractPrintDialog::Selection);
    return dialog.exec() == QDialog::Accepted;
  };
  return s;
}

QString defaultSuffixOf(const QString& qtFilter) {
  // The last pair of parentheses holds the patterns, so a caption may have its own: "Text (old)
  // (*.txt *.log)" yields "*.txt *.log", and the first pattern then gives "txt".
  const qsizetype open = qtFilter.lastIndexOf(QLatin1Char('('));
  const qsizetype close = qtFilter.lastIndexOf(QLatin1Char(')'));
  if (open < 0 || close < open) return {};
  const QString first = qtFilter.mid(open + 1, close - open - 1)
                            .section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
  if (!first.startsWith(QStringLiteral("*."))) return {};
  const QString suffix = first.mid(2);
  // A wildcard is no usable suffix: "*.*" leaves "*" here, and the name is kept as typed.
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
  // The signal reports later filter changes only, which is why the first filter's suffix is set by
  // hand above. The dialog is also the connection's context, so the captured reference is not used
  // after it is gone.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog](const QString& f) { dialog.setDefaultSuffix(defaultSuffixOf(f)); });
}

QStringList qtFilters(const QString& pairs) {
  const QStringList parts = pairs.split(QLatin1Char('|'));
  QStringList out;
  // A caption left without a pattern at the end is dropped. "Web|*.htm;*.html" becomes "Web (*.htm
  // *.html)", since Qt separates patterns with spaces.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    out.append(parts[i] + QStringLiteral(" (") +
               QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) +
               QLatin1Char(')'));
  return out;
}

ViewServices& viewServices() {
  // Built at the first call and handed out by reference, so assigning to an entry changes it for
  // later callers.
  static ViewServices services = defaultViewServices();
  return services;
}

void resetViewServices() { viewServices() = defaultViewServices(); }

bool choosePdfFile(QWidget* parent, QPrinter& printer) {
  const ViewServices& services = viewServices();
  if (!services.saveFile) return false;
  int filter = 0;
  QString name = services.saveFile(parent, QString(), QString(),
                                   {QStringLiteral("PDF File (*.pdf)")}, filter);
  if (name.isEmpty()) return false;
  if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".pdf");
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(name);
  // No print dialog has asked for a range on this path, so the whole document is printed.
  printer.setPrintRange(QPrinter::AllPages);
  return true;
}

void showViewMessage(QWidget* parent, const QString& text) {
  // Calling an empty std::function throws, so a table without this entry shows nothing instead.
  if (viewServices().showMessage) viewServices().showMessage(parent, text);
}

}  // namespace quillon
