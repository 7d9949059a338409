#pragma once
// The destination part of the source dialogs: the radio group "Destination Directory
// Options" and the destination field with its browse button, in one frame so that the
// search modes can hide it as a whole.

#include <QFrame>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quillon {

class DestinationBox : public QFrame {
  Q_OBJECT
 public:
  explicit DestinationBox(QWidget* parent = nullptr);

  bool specificSelected() const;
  void setSpecific(bool specific);
  QString text() const;
  void setText(const QString& text);

  QGroupBox* optionsBox;
  QButtonGroup* DestOptionsR;  // 0 default, 1 specific
  QRadioButton* defaultRadio;
  QRadioButton* specificRadio;
  QLabel* destLabel;
  QLineEdit* DestE;
  QPushButton* DestBtn;

 private:
  void updateEnabled();
};

// Shortcut: the browse button's caption.
inline constexpr const char* kBrowseCaption = "...";

}  // namespace quillon
