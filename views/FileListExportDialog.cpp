#include "views/FileListExportDialog.h"

#include "views/ViewServices.h"

namespace quillon {

QString exportFileList(QWidget* parent, const TFoundFileList& results, ExportKind kind,
                       const QString& startDir) {
  ViewServices& services = viewServices();
  if (!services.saveFile) return QString();
  int filterIndex = 0;
  const QString picked =
      services.saveFile(parent, startDir, QString(), qtFilters(exportFilter(kind)), filterIndex);
  if (picked.isEmpty()) return QString();
  const QString name = withExportExtension(picked, kind);
  QString error;
  if (!writeExport(results, kind, name, &error)) {
    if (services.showMessage) services.showMessage(parent, error);
    return QString();
  }
  return name;
}

}  // namespace quillon
