#pragma once
// Whether a viewer's font lines up columns, measured as a reader sees it, whatever fonts
// the machine has: a narrow and a wide letter advance alike. A machine without any font
// that does cannot give one, and the check then has nothing to ask.

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>

namespace quillon::test {

inline bool linesUpColumns(const QFont& font) {
  const QFontMetricsF m(font);
  return m.horizontalAdvance(QLatin1Char('i')) == m.horizontalAdvance(QLatin1Char('W')) &&
         m.horizontalAdvance(QLatin1Char('.')) == m.horizontalAdvance(QLatin1Char('M'));
}

inline bool machineHasColumnFont() {
  for (const QString& family : QFontDatabase::families()) {
    if (linesUpColumns(QFont(family))) return true;
  }
  return false;
}

}  // namespace quillon::test
