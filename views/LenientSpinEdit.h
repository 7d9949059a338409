#pragma once
// A number field with spin buttons whose text is free: the buttons and arrow keys step
// within [minimum, maximum], whatever is typed is kept and read leniently, so that a
// typed "-1" reaches the dialog's own check instead of being swallowed by the control.

#include <QAbstractSpinBox>

namespace quillon {

class LenientSpinEdit : public QAbstractSpinBox {
  Q_OBJECT
 public:
  LenientSpinEdit(int minimum, int maximum, QWidget* parent = nullptr);

  // The text read with the lenient number reader.
  int position() const;
  void setPosition(int value);
  void setText(const QString& text);

  void stepBy(int steps) override;
  // The field the user types in.
  QLineEdit* editor() const { return lineEdit(); }

 protected:
  StepEnabled stepEnabled() const override;

 private:
  int minimum_;
  int maximum_;
};

// The lenient number reader on Qt text (digits only count; see Formats.h).
int lenientInt(const QString& text);

}  // namespace quillon
