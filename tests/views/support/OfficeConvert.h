#pragma once
// Converting a file with LibreOffice without a window, to read back what a writer made.

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QUrl>

namespace quillon::test {

// Converts file into outDir with the LibreOffice filter format ("html",
// "txt:Text (encoded):UTF8"), with the private profile folder profileDir; started with an
// argument vector. Returns the converted file's path, empty on failure.
inline QString convertWithOffice(const QString& file, const QString& format, const QString& outDir,
                                 const QString& profileDir) {
  const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  if (office.isEmpty()) return {};
  QProcess p;
  p.setProgram(office);
  p.setArguments(
      {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profileDir).toString(),
       QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
       format, QStringLiteral("--outdir"), outDir, file});
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start();
  if (!p.waitForFinished(180000)) {
    p.kill();
    p.waitForFinished();
    qWarning() << "soffice timed out";
    return {};
  }
  const QString ext = format.section(QLatin1Char(':'), 0, 0);
  const QString out =
      outDir + QLatin1Char('/') + QFileInfo(file).completeBaseName() + QLatin1Char('.') + ext;
  if (!QFile::exists(out)) {
    qWarning() << "soffice said:" << p.readAll();
    return {};
  }
  return out;
}

// The lines of a UTF-8 text (mark and line-end form ignored, trailing empty lines dropped).
inline QStringList utf8Lines(QByteArray utf8) {
  if (utf8.startsWith("\xEF\xBB\xBF")) utf8.remove(0, 3);
  QString s = QString::fromUtf8(utf8);
  // LibreOffice's RTF reader keeps a run of blanks by putting a six-per-em space before
  // each of them; that is its form, not a character of the file.
  s.remove(QChar(0x2006));
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QStringList lines = s.split(QLatin1Char('\n'));
  while (!lines.isEmpty() && lines.constLast().isEmpty()) lines.removeLast();
  return lines;
}

}  // namespace quillon::test
