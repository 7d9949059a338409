#include "controls/TextStyleTable.h"

#include <QFont>

namespace quillon {

namespace {
constexpr unsigned kMatchColorsBgr[] = {0x008000, 0xFF0000, 0x800080, 0x0000FF,
                                        0x808000, 0x800000, 0xAE5626, 0xFF00FF};
const char kFontFamily[] = "Arial";
}  // namespace

QColor TextStyleTable::colorFromBgr(unsigned bgr) {
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

TextStyleTable::TextStyleTable() {
  QTextCharFormat plain;
  plain.setFontFamilies({QString::fromLatin1(kFontFamily)});
  plain.setFontPointSize(kPointSize);
  plain.setForeground(QColor(Qt::black));
  plain.setFontWeight(QFont::Normal);
  plain.setFontUnderline(false);
  styles_.push_back(plain);
  for (unsigned bgr : kMatchColorsBgr) {
    QTextCharFormat f = plain;
    f.setFontWeight(QFont::Bold);
    f.setFontUnderline(true);
    f.setForeground(colorFromBgr(bgr));
    styles_.push_back(f);
  }
}

const QTextCharFormat& TextStyleTable::style(int index) const {
  if (index < 0 || index >= count()) return styles_.front();
  return styles_[index];
}

}  // namespace quillon
