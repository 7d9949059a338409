#pragma once
// Helpers of the file choosers: Qt filters, save dialogs that add the filter's suffix,
// and printing into a PDF file.

#include <QString>
#include <QStringList>

class QFileDialog;
class QPrinter;
class QWidget;

namespace quillon {

class Dialogs;

// The suffix a save dialog adds to a name without one under this filter ("txt" for
// "Text File (*.txt)", nothing for "Any File (*.*)").
QString defaultSuffixOf(const QString& qtFilter);
// A save dialog with the filters whose default suffix follows the filter chosen, so
// that it is applied before the overwrite question.
void prepareSaveDialog(QFileDialog& dialog, const QStringList& filters);

// "Text File|*.txt|Any File|*.*" (caption and pattern pairs) in Qt's filter form.
QStringList qtFilters(const QString& pairs);

// Points the printer at a PDF file picked with the save chooser of dialogs ("PDF File
// (*.pdf)"; a name without extension gets ".pdf"). False when cancelled. The print dialog
// takes this path when the system has no printer, the common case on a desktop.
bool choosePdfFile(Dialogs& dialogs, QWidget* parent, QPrinter& printer);

}  // namespace quillon
