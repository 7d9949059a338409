#pragma once
// The File List page's "Export File List" commands: the save dialog (its name emptied),
// the extension of the export, the write and its error box.

#include <QString>

#include "project/FileListExport.h"

class QWidget;

namespace quillon {

// Asks for the file with the save picker of the view services and writes the export.
// Cancel or an empty name writes nothing. A write error is shown with showMessage.
// Returns the name written, or an empty text.
QString exportFileList(QWidget* parent, const TFoundFileList& results, ExportKind kind,
                       const QString& startDir = QString());

}  // namespace quillon
