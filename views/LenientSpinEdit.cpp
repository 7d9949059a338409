/*
 * Keeps no number of its own: each read parses the field's current text, so the value can't drift
 * from what was typed. A step parses the text, clamps the result to the range and writes it back.
 * Setting a position or text directly applies no range.
 */
#include "views/LenientSpinEdit.h"

#include <QLineEdit>
#include <algorithm>
#include <limits>

#include "engine/Formats.h"

namespace quillon {

int lenientInt(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  const int64_t v = LenientStrToInt(std::string_view(utf8.constData(), size_t(utf8.size())));
  return int(
      std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

LenientSpinEdit::LenientSpinEdit(int minimum, int maximum, QWidget* parent)
    : QAbstractSpinBox(parent), minimum_(minimum), maximum_(maximum) {
  setPosition(minimum);
}

int LenientSpinEdit::position() const { return lenientInt(text()); }

void LenientSpinEdit::setPosition(int value) { lineEdit()->setText(QString::number(value)); }

void LenientSpinEdit::setText(const QString& text) { lineEdit()->setText(text); }

void LenientSpinEdit::stepBy(int steps) {
  // The sum is made in 64 bits, so a huge typed number can't overflow. With range 1 to 10, a typed
  // 50 stepped down once becomes 49, then 10.
  const int64_t next = std::clamp<int64_t>(int64_t(position()) + steps, minimum_, maximum_);
  setPosition(int(next));
  selectAll();
}

QAbstractSpinBox::StepEnabled LenientSpinEdit::stepEnabled() const {
  const int v = position();
  StepEnabled e = StepNone;
  if (v < maximum_) e |= StepUpEnabled;
  if (v > minimum_) e |= StepDownEnabled;
  return e;
}

}  // namespace quillon
