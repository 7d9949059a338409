#include "views/FixedFont.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>

namespace quillon {

namespace {

// Narrow, wide and punctuation characters of the texts the viewers show.
constexpr char kProbeCharacters[] = "iMW.0_m ";

}  // namespace

bool hasEvenAdvances(const QFont& font) {
  const QFontMetricsF metrics(font);
  const qreal width = metrics.horizontalAdvance(QLatin1Char(kProbeCharacters[0]));
  if (width <= 0) return false;
  for (const char* c = kProbeCharacters + 1; *c; ++c) {
    if (metrics.horizontalAdvance(QLatin1Char(*c)) != width) return false;
  }
  return true;
}

QFont fixedViewFont() {
  const QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  if (hasEvenAdvances(system)) return system;
  QFont typeWriter = system;
  typeWriter.setStyleHint(QFont::TypeWriter);
  typeWriter.setFixedPitch(true);
  if (hasEvenAdvances(typeWriter)) return typeWriter;
  // Families that say they are fixed-pitch first, then any that measures as one.
  const QStringList families = QFontDatabase::families();
  for (int pass = 0; pass < 2; ++pass) {
    for (const QString& family : families) {
      if (pass == 0 && !QFontDatabase::isFixedPitch(family)) continue;
      QFont candidate(family);
      candidate.setPointSizeF(system.pointSizeF());
      candidate.setStyleHint(QFont::TypeWriter);
      if (hasEvenAdvances(candidate)) return candidate;
    }
  }
  return system;  // nothing better on this machine
}

}  // namespace quillon
