/*
 * Carries out the calls of the Dialogs interface with real windows, most of them by passing the
 * arguments on to a function or class of its own. The calls that open a dialog are modal: they
 * return once it is closed, with the answer as return value or in a reference argument. Questions,
 * errors and warnings find their owner through boxOwner(), while the other dialogs get the
 * caller's parent unchanged.
 */
#include "shell/ShellDialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QUrl>
#include <algorithm>

#include "engine/BuildNames.h"
#include "shell/TAboutF.h"
#include "shell/TMsgShowF.h"
#include "shell/TPrmF.h"
#include "views/FileChoosers.h"
#include "views/SelectDirectoryF.h"
#include "views/SourceDialogs.h"
#include "views/TExSelDirF.h"
#include "views/TFileFormatSelF.h"
#include "views/THexDataF.h"
#include "views/TRecycleBinF.h"

namespace quillon {

namespace {

// The fallback keeps the box of warnYesNo() from having an empty title.
QString boxTitle() {
  const QString name = QApplication::applicationDisplayName();
  return name.isEmpty() ? QStringLiteral("Quillon") : name;
}

}  // namespace

// Accepts a null parent. Visibility is tested on the top-level window, so a page hidden behind
// another tab still gives its window as the owner.
QWidget* ShellDialogs::boxOwner(QWidget* parent) {
  if (parent && parent->window()->isVisible()) return parent->window();
  QWidget* active = QApplication::activeWindow();
  return active && active->isVisible() ? active : nullptr;
}

// The extension brings its own dot, so the pattern adds just the star. Both texts go into one
// arg() call, so a percent sign in the first is not taken for a place to fill.
QString ShellDialogs::projectFileFilter() {
  // "Unicode Quillon Files *.uqvf (*.uqvf)"
  return QStringLiteral("%1 *%2 (*%2)")
      .arg(QLatin1String(kProjectFileKind), QLatin1String(kProjectExtension));
}

int ShellDialogs::ask(QWidget* parent, int kind, const QString& text) {
  return TMsgShowF::ask(boxOwner(parent), kind, text);
}

void ShellDialogs::showError(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok,
                  boxOwner(parent));
  box.exec();
}

// Escape or closing the box counts as No, so the result is true for a pressed Yes alone.
bool ShellDialogs::warnYesNo(QWidget* parent, const QString& text) {
  return QMessageBox::warning(boxOwner(parent), boxTitle(), text,
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QString ShellDialogs::selectDirectory(QWidget* parent, const QString& start) {
  return SelectDirectoryF::pick(parent, start);
}

QString ShellDialogs::openFile(QWidget* parent, const QString& startDir, const QString& fileName,
                               const QString& filter) {
  QString start = startDir;
  // The two are joined with no separator, so startDir must end in one: "/data/" and "a.txt" give
  // "/data/a.txt", but "/data" would give "/dataa.txt".
  if (!fileName.isEmpty()) start = startDir + fileName;
  return QFileDialog::getOpenFileName(parent, QString(), start, filter);
}

// Returns an empty text on cancel and then leaves selectedFilter as the caller set it.
QString ShellDialogs::saveFile(QWidget* parent, const QString& startDir, const QString& fileName,
                               const QStringList& filters, int& selectedFilter) {
  QFileDialog dialog(parent);
  prepareSaveDialog(dialog, filters);
  if (!startDir.isEmpty()) dialog.setDirectory(startDir);
  if (!fileName.isEmpty()) dialog.selectFile(fileName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  // indexOf() gives -1 for a filter that is not in the list; the first one, 0, is reported then.
  selectedFilter = std::max(0, int(filters.indexOf(dialog.selectedNameFilter())));
  return dialog.selectedFiles().constFirst();
}

QString ShellDialogs::saveProjectAs(QWidget* parent, const QString& currentName) {
  QFileDialog dialog(parent, QStringLiteral("Save As"), currentName, projectFileFilter());
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // The suffix is wanted without its dot, so ".uqvf" is passed as "uqvf". It is added to a name
  // typed without one: "a" becomes "a.uqvf", while "a.txt" stays.
  dialog.setDefaultSuffix(QLatin1String(kProjectExtension).mid(1));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().constFirst();
}

// The choices are stored in printer, and false means the user cancelled. With no printer
// installed, the choice of a PDF file decides the result.
bool ShellDialogs::choosePrinter(QWidget* parent, QPrinter& printer, int minPage, int maxPage,
                                 bool allowSelection) {
  // Without a printer the print dialog has nothing to print on: write a PDF instead.
  if (QPrinterInfo::availablePrinters().isEmpty()) return choosePdfFile(*this, parent, printer);
  QPrintDialog dialog(&printer, parent);
  dialog.setMinMax(minPage, maxPage);
  // setOptions() replaces the dialog's whole default set, so what is not named here is switched
  // off.
  QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintPageRange;
  if (allowSelection) options |= QAbstractPrintDialog::PrintSelection;
  dialog.setOptions(options);
  // Starts on the selection, which the dialog can offer because its option was set just before.
  if (allowSelection) dialog.setPrintRange(QAbstractPrintDialog::Selection);
  return dialog.exec() == QDialog::Accepted;
}

// True means the desktop took the URL, not that a program managed to show it.
bool ShellDialogs::openUrl(QWidget*, const QUrl& url) { return QDesktopServices::openUrl(url); }

WordDlgResult ShellDialogs::addWord(QWidget* parent, int mode, const WordDefaults& defaults) {
  return ShowAddWordDlg(mode, defaults, parent);
}

WordDlgResult ShellDialogs::editWord(QWidget* parent, int mode, const TWordObj& rule) {
  return ShowEditWordDlg(mode, rule, parent);
}

bool ShellDialogs::hexData(QWidget* parent, TString& text) { return ShowHexDataDlg(text, parent); }

bool ShellDialogs::fileFormat(QWidget* parent, FileFormatScope& scope) {
  return ShowFileFormatDlg(scope, parent);
}

bool ShellDialogs::newSource(QWidget* parent, const std::string& defaultDest, int mode,
                             const SourceDefaults& defaults, std::vector<std::string>& rows) {
  return ShowNewSourceDlg(defaultDest, mode, defaults, rows, parent);
}

// source goes on as a changeable reference, so the dialog works with the caller's own record.
bool ShellDialogs::editSource(QWidget* parent, const std::string& defaultDest, int mode,
                              const SourceDefaults& defaults, TSrcFileSelRec& source) {
  return ShowEditSourceDlg(defaultDest, mode, defaults, source, parent);
}

// ShowImportFilesDlg takes mode before defaultDest, the reverse of the two source dialogs above.
bool ShellDialogs::importFiles(QWidget* parent, const std::vector<std::string>& paths, int mode,
                               const std::string& defaultDest, const SourceDefaults& defaults,
                               std::vector<std::string>& rows) {
  return ShowImportFilesDlg(paths, mode, defaultDest, defaults, rows, parent);
}

bool ShellDialogs::searchProperties(QWidget* parent, SourceFilters& filters) {
  return ShowSearchPropsDlg(filters, parent);
}

// The settings are passed by reference and the dialog's result is dropped, so the caller is not
// told whether OK was pressed.
void ShellDialogs::showOptions(QWidget* parent, TAppDefRec& settings) {
  TPrmF dialog(settings, parent);
  dialog.exec();
}

void ShellDialogs::showAbout(QWidget* parent) {
  TAboutF about(parent);
  about.exec();
}

// Build() has to come before exec(), which blocks until the window closes. The answer is
// BinChanged and not the dialog's result, so a change counts however the window was closed.
bool ShellDialogs::removedFiles(QWidget* parent, TFoundFileList& results, TSysImageList* images,
                                int folderImageIndex) {
  TRecycleBinF bin(results, images, folderImageIndex, parent);
  bin.Build();
  bin.exec();
  return bin.BinChanged;
}

// Gives back the dialog's own result code, QDialog::Accepted or Rejected for the standard ways of
// closing.
int ShellDialogs::runModal(QDialog& dialog) { return dialog.exec(); }

}  // namespace quillon
