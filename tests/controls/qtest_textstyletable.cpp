// The style table the project windows colour matches with.
#include <QFont>
#include <QTest>

#include "controls/TextStyleTable.h"

using namespace quillon;

// Checks the table of text formats and the colour arithmetic that keeps rule marks legible. Index
// 0 is the plain style and 1 to 8 are the marked ones, while rules count from 0 without limit, so
// a rule reaches its style by remainder. A rule's table colour then passes through readableOn,
// which fits it to the background it is shown on. The two data-driven tests take their rows from
// the matching _data slots.
class TextStyleTableTest : public QObject {
  Q_OBJECT

 private slots:
  void styles_data();
  void styles();
  void outOfRangeIsPlain();
  void contrastOfKnownPairs();
  void ruleColoursAreReadableOnAnyPalette_data();
  void ruleColoursAreReadableOnAnyPalette();
  void rulesTakeTheStylesInTurn();
};

void TextStyleTableTest::contrastOfKnownPairs() {
  // Black on white has a ratio of 21 to 1; scaling by ten and rounding compares it as 210, free of
  // floating-point noise.
  QCOMPARE(qRound(TextStyleTable::contrastRatio(Qt::black, Qt::white) * 10), 210);
  QCOMPARE(TextStyleTable::contrastRatio(Qt::red, Qt::red), 1.0);
  // A colour that reads well is kept as it is.
  QCOMPARE(TextStyleTable::readableOn(QColor(0, 128, 0), Qt::white), QColor(0, 128, 0));
}

// Every rule's mark reaches a contrast of 4.5 on a light and on a dark background, and
// keeps its hue, so rule 1 stays green whatever the palette.
void TextStyleTableTest::ruleColoursAreReadableOnAnyPalette_data() {
  QTest::addColumn<QColor>("background");
  QTest::addColumn<int>("rule");
  const QList<QPair<const char*, QColor>> backgrounds{{"white", Qt::white},
                                                     {"dark", QColor(0x1e, 0x1e, 0x1e)},
                                                     {"darker grey", QColor(0x2d, 0x2d, 0x30)},
                                                     {"black", Qt::black}};
  // Four backgrounds with eight rules each give 32 rows. The row name counts rules from 1, the
  // column from 0.
  for (const auto& [name, colour] : backgrounds)
    for (int rule = 0; rule < 8; ++rule)
      QTest::newRow(qPrintable(QStringLiteral("%1, rule %2").arg(QLatin1String(name)).arg(rule + 1)))
          << colour << rule;
}

void TextStyleTableTest::ruleColoursAreReadableOnAnyPalette() {
  QFETCH(QColor, background);
  QFETCH(int, rule);
  const QColor table = TextStyleTable::ruleColour(rule);
  const QColor shown = TextStyleTable::readableOn(table, background);
  QVERIFY2(TextStyleTable::contrastRatio(shown, background) >= TextStyleTable::kMinContrast,
           qPrintable(shown.name()));
  // A grey has no usable hue, so near-greys are left out. Hue runs from 0 to 1 here, which makes
  // 0.02 about 7 degrees.
  if (table.hslSaturationF() > 0.2) QVERIFY(qAbs(shown.hslHueF() - table.hslHueF()) < 0.02);
}

void TextStyleTableTest::rulesTakeTheStylesInTurn() {
  TextStyleTable table;
  for (int rule = 0; rule < 20; ++rule) {
    // Twenty rules wrap round twice: rule 7 takes style 8, rule 8 starts again at 1, and rule 19
    // takes 19 % 8 + 1 = 4.
    QCOMPARE(TextStyleTable::styleOfRule(rule), rule % 8 + 1);
    QCOMPARE(TextStyleTable::ruleColour(rule), table.style(rule % 8 + 1).foreground().color());
  }
  QCOMPARE(TextStyleTable::ruleColour(0), QColor(0, 128, 0));  // rule 1 is green everywhere
}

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
  // In that notation this one is 0xAE5626: blue 0xAE, green 0x56, red 0x26.
  QTest::newRow("7 steel blue") << 7 << QColor(0x26, 0x56, 0xAE) << true;
  QTest::newRow("8 fuchsia") << 8 << QColor(0xFF, 0x00, 0xFF) << true;
}

void TextStyleTableTest::styles() {
  QFETCH(int, index);
  QFETCH(QColor, color);
  QFETCH(bool, marked);
  TextStyleTable table;
  QCOMPARE(table.count(), 9);
  // The reference points to the table's format, so the table has to outlive it.
  const QTextCharFormat& f = table.style(index);
  QCOMPARE(f.foreground().color(), color);
  QCOMPARE(f.fontWeight() == QFont::Bold, marked);
  QCOMPARE(f.fontUnderline(), marked);
  QCOMPARE(f.fontPointSize(), 10.0);
  QCOMPARE(f.fontFamilies().toStringList(), QStringList{"Arial"});
}

void TextStyleTableTest::outOfRangeIsPlain() {
  TextStyleTable table;
  // The valid indices end at 8, so -1 and 9 are the nearest misses on either side; both must fall
  // back to the plain style.
  QCOMPARE(table.style(-1).foreground().color(), QColor(Qt::black));
  QCOMPARE(table.style(9).fontUnderline(), false);
}

QTEST_MAIN(TextStyleTableTest)
#include "qtest_textstyletable.moc"
