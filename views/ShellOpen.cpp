#include "views/ShellOpen.h"

#include <QFileInfo>
#include <QUrl>

#include "views/ViewServices.h"
#include "workers/MaskMatcher.h"

namespace quillon {

bool matchesWarnPatterns(const QString& path, const QString& warnPatterns) {
  const std::string full = path.toStdString();
  const std::string name = QFileInfo(path).fileName().toStdString();
  for (const QString& piece : warnPatterns.split(u';')) {
    const QString pattern = piece.trimmed();
    if (pattern.isEmpty()) continue;
    const MaskMatcher mask(pattern.toStdString());
    if (mask.matches(name) || mask.matches(full)) return true;
  }
  return false;
}

bool shellOpenFile(QWidget* parent, const QString& path, const QString& warnPatterns) {
  if (matchesWarnPatterns(path, warnPatterns)) {
    QString question = QStringLiteral("Are you sure open the file \"$dosyaadi\" ?");
    question.replace(QStringLiteral("$dosyaadi"), path);
    ViewServices& s = viewServices();
    if (!s.warnYesNo || !s.warnYesNo(parent, question)) return false;
  }
  const ViewServices& s = viewServices();
  return s.openUrl && s.openUrl(QUrl::fromLocalFile(path));
}

bool openFileDirectory(const QString& path) {
  const ViewServices& s = viewServices();
  return s.openUrl && s.openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

}  // namespace quillon
