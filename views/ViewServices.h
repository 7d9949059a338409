#pragma once
// What the dialogs need from the outside: message boxes, a yes/no question and the
// two pickers. The main window points these at its own message window; tests replace
// them so that no modal box or native picker blocks a run.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QFileDialog;
class QPrinter;
class QWidget;

namespace quillon {

struct ViewServices {
  // A plain box with one OK button (information or error).
  std::function<void(QWidget* parent, const QString& text)> showMessage;
  // A yes/no question; true for yes.
  std::function<bool(QWidget* parent, const QString& text)> confirm;
  // The directory picker; empty text when cancelled.
  std::function<QString(QWidget* parent, const QString& start)> selectDirectory;
  // The open-file picker: start folder, proposed file name, Qt filter; empty when cancelled.
  std::function<QString(QWidget* parent, const QString& startDir, const QString& fileName,
                        const QString& filter)>
      openFile;
  // The save-file picker: start folder, proposed name, filters in Qt's form ("Text File
  // (*.txt)"); it asks before overwriting. selectedFilter gets the 0-based index of the
  // filter chosen. Empty when cancelled.
  std::function<QString(QWidget* parent, const QString& startDir, const QString& fileName,
                        const QStringList& filters, int& selectedFilter)>
      saveFile;
  // A warning box with "Yes" and "No"; true for yes.
  std::function<bool(QWidget* parent, const QString& text)> warnYesNo;
  // Hands a file or folder to the desktop's default application; false when that failed.
  std::function<bool(const QUrl& url)> openUrl;
  // The print dialog on the printer: pages minPage..maxPage offered, and the selection when
  // allowSelection (preset as the range then). False when cancelled. Tests point the
  // printer at a PDF file and pick the range themselves.
  std::function<bool(QWidget* parent, QPrinter& printer, int minPage, int maxPage,
                     bool allowSelection)>
      choosePrinter;
};

// The suffix a save dialog adds to a name without one under this filter ("txt" for
// "Text File (*.txt)", nothing for "Any File (*.*)").
QString defaultSuffixOf(const QString& qtFilter);
// A save dialog with the filters whose default suffix follows the filter chosen, so
// that it is applied before the overwrite question.
void prepareSaveDialog(QFileDialog& dialog, const QStringList& filters);

// "Text File|*.txt|Any File|*.*" (caption and pattern pairs) in Qt's filter form.
QStringList qtFilters(const QString& pairs);

// The process-wide services; the defaults show real dialogs.
ViewServices& viewServices();
ViewServices defaultViewServices();
// Puts the defaults back.
void resetViewServices();

// Points the printer at a PDF file picked with the save picker ("PDF File (*.pdf)"; a
// name without extension gets ".pdf"). False when cancelled. The default printer choice
// takes this path when the system has no printer, the common case on a desktop.
bool choosePdfFile(QWidget* parent, QPrinter& printer);

// Shortcuts used by the dialogs.
void showViewMessage(QWidget* parent, const QString& text);

}  // namespace quillon
