#pragma once
// The rich-text styles that the project windows colour matched runs with:
// style 0 is the plain text, styles 1..8 mark matches of successive rules.

#include <QColor>
#include <QTextCharFormat>
#include <QVector>

namespace quillon {

class TextStyleTable {
 public:
  static constexpr int kStyleCount = 9;
  static constexpr int kPointSize = 10;

  TextStyleTable();

  int count() const { return static_cast<int>(styles_.size()); }
  // Out-of-range indexes give the plain style, so a rule number past the table
  // never breaks colouring.
  const QTextCharFormat& style(int index) const;

  // Colours are kept as 0xBBGGRR values, the form the table was drawn up in.
  static QColor colorFromBgr(unsigned bgr);

  // Every window marks rule k (0-based, in word-list order) with style (k mod 8) + 1:
  // rule 1 green, rule 2 blue, rule 3 purple, rule 4 red, ...
  static int styleOfRule(int ruleIndex);
  static QColor ruleColour(int ruleIndex);

  // Marks must stay readable on any palette: at least this contrast to their background.
  static constexpr double kMinContrast = 4.5;
  // The contrast of two colours (1 to 21), from their relative luminance.
  static double contrastRatio(const QColor& a, const QColor& b);
  // The colour itself when it reaches kMinContrast on the background, else the same hue
  // made just light enough (on a dark background) or dark enough (on a light one).
  static QColor readableOn(const QColor& colour, const QColor& background);

 private:
  QVector<QTextCharFormat> styles_;
};

}  // namespace quillon
