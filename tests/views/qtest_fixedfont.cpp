// The viewers' fixed font is checked, not taken on trust: "monospace" may resolve to a
// font that Qt calls not fixed-pitch, or to one whose letters differ in width.
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QTest>

#include "support/FontCheck.h"
#include "views/FixedFont.h"

using namespace quillon;

class FixedFontTest : public QObject {
  Q_OBJECT

 private slots:
  void viewFontLinesUpColumns() {
    const QFont f = fixedViewFont();
    QVERIFY2(test::linesUpColumns(f) || !test::machineHasColumnFont(),
             qPrintable(QFontInfo(f).family()));
  }

  // Run with "monospace" bent to proportional families (see main): the view font must not
  // simply be the system's fixed font then.
  void viewFontIsCheckedWhenMonospaceIsProportional() {
    if (!qEnvironmentVariableIsSet("QUILLON_TEST_PROPORTIONAL_MONOSPACE"))
      QSKIP("run without the font configuration");
    const QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (test::linesUpColumns(system)) QSKIP("no proportional family to bend monospace to here");
    if (!test::machineHasColumnFont()) QSKIP("no font here lines up columns");
    const QFont f = fixedViewFont();
    QVERIFY2(test::linesUpColumns(f), qPrintable(QFontInfo(f).family()));
  }

  void evenAdvancesAgreeWithMeasurement_data() {
    QTest::addColumn<QString>("family");
    for (const QString& family : QFontDatabase::families())
      QTest::newRow(qPrintable(family)) << family;
    if (QFontDatabase::families().isEmpty()) QTest::newRow("application") << QString();
  }
  void evenAdvancesAgreeWithMeasurement() {
    QFETCH(QString, family);
    const QFont f = family.isEmpty() ? QApplication::font() : QFont(family);
    // Any font the check accepts lines up columns; a proportional one is refused.
    if (hasEvenAdvances(f)) QVERIFY(test::linesUpColumns(f));
    if (!test::linesUpColumns(f)) QVERIFY(!hasEvenAdvances(f));
  }
};

// A fontconfig file that keeps the machine's configuration and puts proportional families
// in front of "monospace", so the system's fixed font is one whose letters differ.
int main(int argc, char** argv) {
  QTemporaryDir dir;
  QFile conf(dir.filePath(QStringLiteral("fonts.conf")));
  if (dir.isValid() && conf.open(QIODevice::WriteOnly)) {
    conf.write(
        "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
        "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
        "  <match target=\"pattern\">\n"
        "    <test name=\"family\"><string>monospace</string></test>\n"
        "    <edit name=\"family\" mode=\"prepend_first\" binding=\"strong\">\n"
        "      <string>DejaVu Sans</string><string>Liberation Sans</string>\n"
        "      <string>Noto Sans</string><string>FreeSans</string>\n"
        "    </edit>\n"
        "  </match>\n"
        "</fontconfig>\n");
    conf.close();
    qputenv("FONTCONFIG_FILE", conf.fileName().toLocal8Bit());
    qputenv("QUILLON_TEST_PROPORTIONAL_MONOSPACE", "1");
  }
  QApplication app(argc, argv);
  FixedFontTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "qtest_fixedfont.moc"
