// What the desktop is told about the running program, and that it agrees with the
// desktop entry that is installed for it.
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QSettings>
#include <QTest>

#include "engine/QText.h"
#include "shell/DesktopIdentity.h"

using namespace quillon;

// Compares the application's names and icon with literal values, and then the installed desktop
// entry with the program's own functions. The first two tests call applyDesktopIdentity()
// themselves because it changes state of the whole application, and so they do not depend on each
// other's order. The third reads the entry from the source tree named by QUILLON_SOURCE_DIR.
class DesktopIdentityTest : public QObject {
  Q_OBJECT

 private slots:
  void namesOfTheBuild();
  void iconIsBuiltIn();
  void desktopEntryMatches();
};

void DesktopIdentityTest::namesOfTheBuild() {
  applyDesktopIdentity();
  QCOMPARE(QGuiApplication::applicationDisplayName(),
           kWideBuild ? QStringLiteral("Unicode Quillon Lite") : QStringLiteral("Quillon Lite"));
  QCOMPARE(QGuiApplication::desktopFileName(),
           kWideBuild ? QStringLiteral("com.brevanta.QuillonUni")
                      : QStringLiteral("com.brevanta.QuillonAnsi"));
}

void DesktopIdentityTest::iconIsBuiltIn() {
  // Found without any icon theme installed: the copy inside the program.
  QVERIFY(QFile::exists(QString::fromLatin1(kBuiltInIconPath)));
  applyDesktopIdentity();
  const QIcon icon = QGuiApplication::windowIcon();
  QVERIFY(!icon.isNull());
  // An icon object can be non-null and still deliver no picture, so one is actually drawn at 32 by
  // 32.
  QVERIFY(!icon.pixmap(32, 32).isNull());
}

void DesktopIdentityTest::desktopEntryMatches() {
  // The file name is built from desktopFileName(), so renaming one without the other fails at the
  // existence check, which prints the path it tried.
  const QString entry = qEnvironmentVariable("QUILLON_SOURCE_DIR") + QStringLiteral("/data/") +
                        desktopFileName() + QStringLiteral(".desktop");
  QVERIFY2(QFile::exists(entry), qPrintable(entry));
  // A desktop entry has the same group and key layout as an INI file, so QSettings can read it.
  QSettings desktop(entry, QSettings::IniFormat);
  desktop.beginGroup(QStringLiteral("Desktop Entry"));
  QCOMPARE(desktop.value(QStringLiteral("Name")).toString(), applicationDisplayName());
  QCOMPARE(desktop.value(QStringLiteral("Icon")).toString(), QString::fromLatin1(kIconThemeName));
  // Desktops use this key to match a running window to its entry.
  QCOMPARE(desktop.value(QStringLiteral("StartupWMClass")).toString(),
           kWideBuild ? QStringLiteral("QuillonUni") : QStringLiteral("QuillonAnsi"));
}

QTEST_MAIN(DesktopIdentityTest)
#include "qtest_desktopidentity.moc"
