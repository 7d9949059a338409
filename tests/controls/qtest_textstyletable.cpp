// The style table the project windows colour matches with.
#include <QFont>
#include <QTest>

#include "controls/TextStyleTable.h"

using namespace quillon;

class TextStyleTableTest : public QObject {
  Q_OBJECT

 private slots:
  void styles_data();
  void styles();
  void outOfRangeIsPlain();
};

void TextStyleTableTest::styles_data() {
  QTest::addColumn<int>("index");
  QTest::addColumn<QColor>("color");
  QTest::addColumn<bool>("marked");  // bold and underlined
  // Colours written as 0xBBGGRR: blue is the high byte.
  QTest::newRow("0 plain black") << 0 << QColor(0, 0, 0) << false;
  QTest::newRow("1 green") << 1 << QColor(0x00, 0x80, 0x00) << true;
  QTest::newRow("2 blue") << 2 << QColor(0x00, 0x00, 0xFF) << true;
  QTest::newRow("3 purple") << 3 << QColor(0x80, 0x00, 0x80) << true;
  QTest::newRow("4 red") << 4 << QColor(0xFF, 0x00, 0x00) << true;
  QTest::newRow("5 teal") << 5 << QColor(0x00, 0x80, 0x80) << true;
  QTest::newRow("6 navy") << 6 << QColor(0x00, 0x00, 0x80) << true;
  QTest::newRow("7 steel blue") << 7 << QColor(0x26, 0x56, 0xAE) << true;
  QTest::newRow("8 fuchsia") << 8 << QColor(0xFF, 0x00, 0xFF) << true;
}

void TextStyleTableTest::styles() {
  QFETCH(int, index);
  QFETCH(QColor, color);
  QFETCH(bool, marked);
  TextStyleTable table;
  QCOMPARE(table.count(), 9);
  const QTextCharFormat& f = table.style(index);
  QCOMPARE(f.foreground().color(), color);
  QCOMPARE(f.fontWeight() == QFont::Bold, marked);
  QCOMPARE(f.fontUnderline(), marked);
  QCOMPARE(f.fontPointSize(), 10.0);
  QCOMPARE(f.fontFamilies().toStringList(), QStringList{"Arial"});
}

void TextStyleTableTest::outOfRangeIsPlain() {
  TextStyleTable table;
  QCOMPARE(table.style(-1).foreground().color(), QColor(Qt::black));
  QCOMPARE(table.style(9).fontUnderline(), false);
}

QTEST_MAIN(TextStyleTableTest)
#include "qtest_textstyletable.moc"
