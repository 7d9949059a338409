#include "views/ShellOpen.h"

#include <QFileInfo>
#include <QUrl>

#include "project/QtTextConvert.h"
#include "views/Dialogs.h"
#include "workers/MaskMatcher.h"

namespace quillon {

namespace {

// The address of a local file for the desktop. A byte of a name that is not UTF-8 travels
// in the text as U+DC80 + byte, which QUrl would write as another character's UTF-8; the
// name's own bytes are percent-encoded instead, so that the desktop opens that file.
QUrl localFileUrl(const QString& path) {
  const std::string native = qStringToPath(path);
  const QByteArray bytes(native.data(), static_cast<qsizetype>(native.size()));
  if (bytes == path.toUtf8() || !bytes.startsWith('/')) return QUrl::fromLocalFile(path);
  return QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/"), QUrl::StrictMode);
}

}  // namespace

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
    if (!Dialogs::of(parent).warnYesNo(parent, question)) return false;
  }
  return Dialogs::of(parent).openUrl(parent, localFileUrl(path));
}

bool openFileDirectory(QWidget* parent, const QString& path) {
  return Dialogs::of(parent).openUrl(parent, localFileUrl(QFileInfo(path).absolutePath()));
}

}  // namespace quillon
