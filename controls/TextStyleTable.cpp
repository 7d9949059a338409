/*
 * Builds the character formats for plain and marked text and adjusts colours until they can be
 * read. The constructor stores the plain format first and then one bold, underlined format per
 * match colour, so colour n is style n + 1, an offset that styleOfRule() and ruleColour() share.
 * readableOn() works apart from the table, through the luminance and contrast helpers.
 */
#include "controls/TextStyleTable.h"

#include <QFont>

#include <cmath>
#include <iterator>

namespace quillon {

namespace {
constexpr unsigned kMatchColorsBgr[] = {0x008000, 0xFF0000, 0x800080, 0x0000FF,
                                        0x808000, 0x800000, 0xAE5626, 0xFF00FF};
const char kFontFamily[] = "Arial";
}  // namespace

QColor TextStyleTable::colorFromBgr(unsigned bgr) {
  // The lowest byte is red: 0xAE5626 gives red 0x26, green 0x56 and blue 0xAE.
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

int TextStyleTable::styleOfRule(int ruleIndex) {
  constexpr int kMarks = int(std::size(kMatchColorsBgr));
  // The second modulo brings negative rules into range: -1 becomes 7 and then style 8, while rule
  // 9 gives style 2.
  return ((ruleIndex % kMarks) + kMarks) % kMarks + 1;
}

QColor TextStyleTable::ruleColour(int ruleIndex) {
  return colorFromBgr(kMatchColorsBgr[styleOfRule(ruleIndex) - 1]);
}

namespace {
double luminance(const QColor& c) {
  auto channel = [](double v) {
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
}  // namespace

double TextStyleTable::contrastRatio(const QColor& a, const QColor& b) {
  const double la = luminance(a);
  const double lb = luminance(b);
  // The added 0.05 keeps the divisor above zero; white on black gives 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor TextStyleTable::readableOn(const QColor& colour, const QColor& background) {
  if (contrastRatio(colour, background) >= kMinContrast) return colour;
  // At luminance 0.18 white still reaches 1.05 / 0.23, about 4.57, and black 0.23 / 0.05 = 4.6, so
  // the end chosen here can meet kMinContrast on either side.
  const bool darkBackground = luminance(background) < 0.18;
  float h = 0, s = 0, l = 0, a = 0;
  colour.getHslF(&h, &s, &l, &a);
  // Small steps towards white or black keep the hue recognisable.
  constexpr int kSteps = 50;
  for (int i = 1; i <= kSteps; ++i) {
    const float t = float(i) / kSteps;
    // On a dark background a lightness of 0.25 becomes 0.25 + 0.75 * 0.2 = 0.4 at step 10.
    const float lightness = darkBackground ? l + (1.0f - l) * t : l * (1.0f - t);
    // Greys report a negative hue; with no saturation, hue 0 gives the same grey.
    QColor c = QColor::fromHslF(h < 0 ? 0 : h, s, lightness, a);
    if (contrastRatio(c, background) >= kMinContrast) return c;
  }
  return darkBackground ? QColor(Qt::white) : QColor(Qt::black);
}

const QTextCharFormat& TextStyleTable::style(int index) const {
  if (index < 0 || index >= count()) return styles_.front();
  return styles_[index];
}

}  // namespace quillon
