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

 private:
  QVector<QTextCharFormat> styles_;
};

}  // namespace quillon
