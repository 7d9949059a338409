/*
 * Takes an export from the file picker to the written file. Each early exit returns an empty text,
 * so a non-empty result means that the write succeeded.
 */
#include "views/FileListExportDialog.h"

#include "views/Dialogs.h"
#include "views/FileChoosers.h"

namespace quillon {

QString exportFileList(QWidget* parent, const TFoundFileList& results, ExportKind kind,
                       const QString& startDir) {
  Dialogs& dialogs = Dialogs::of(parent);
  int filterIndex = 0;
  const QString picked =
      dialogs.saveFile(parent, startDir, QString(), qtFilters(exportFilter(kind)), filterIndex);
  if (picked.isEmpty()) return QString();
  // The write and the result use this name, not the one picked.
  const QString name = withExportExtension(picked, kind);
  QString error;
  if (!writeExport(results, kind, name, &error)) {
    dialogs.showMessage(parent, error);
    return QString();
  }
  return name;
}

}  // namespace quillon
