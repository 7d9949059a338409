#pragma once
// The question window: OK, OK/Cancel, Yes/No, Yes/No/Cancel and Yes/No/Cancel
// with "All". Its buttons only come alive a moment after it appears, so a key
// typed just before the question pops up cannot answer it.

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;
class QWidget;

namespace quillon {

class TMsgShowF : public QDialog {
  Q_OBJECT

 public:
  // MsgKind values.
  static constexpr int kKindOk = 0;
  static constexpr int kKindOkCancel = 1;
  static constexpr int kKindYesNo = 2;
  static constexpr int kKindYesNoCancel = 3;
  static constexpr int kKindYesNoCancelAll = 4;

  // MsgAnswer values.
  static constexpr int kAnswerYes = 1;
  static constexpr int kAnswerNo = 2;
  static constexpr int kAnswerCancel = 3;
  static constexpr int kAnswerYesAll = 4;
  static constexpr int kAnswerNoAll = 5;

  static constexpr int kActivateDelayMs = 200;
  static constexpr int kCloseDelayMs = 200;

  explicit TMsgShowF(QWidget* parent = nullptr);

  int MsgKind = kKindOk;
  int MsgAnswer = kAnswerCancel;

  void setMessageText(const QString& text);
  bool buttonsActive() const { return active_; }

  QLabel* MsgLbl = nullptr;
  QPushButton* BtnYes = nullptr;
  QPushButton* BtnNo = nullptr;
  QPushButton* BtnCancel = nullptr;
  QCheckBox* ChkAll = nullptr;
  QTimer* BtnActivate = nullptr;
  QTimer* Timer1 = nullptr;

  // Shows a modal question and returns its MsgAnswer.
  static int ask(QWidget* parent, int kind, const QString& text);

 signals:
  void buttonsActivated();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BtnActivateTimer();
  void Timer1Timer();
  void BtnYesClick();
  void BtnNoClick();
  void BtnCancelClick();
  void answer(int code);
  void arrangeButtons();

  QWidget* buttonBar_ = nullptr;
  bool active_ = false;
  bool answered_ = false;
};

}  // namespace quillon
