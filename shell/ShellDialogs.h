#pragma once
// The windows behind the document logic's questions and messages: questions go to
// the message window (TMsgShowF); the settings and recent-file failures show as
// error boxes with an OK button.

#include "project/UserDialogs.h"

class QWidget;

namespace quillon {

// AskDialog shows TMsgShowF; ShowMessageText is AskDialog(0, text).
class MsgShowDialogs : public UserDialogs {
 public:
  explicit MsgShowDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  int AskDialog(int kind, const QString& text) override;

 private:
  QWidget* parent_;
};

// As MsgShowDialogs, but messages are error boxes.
class ErrorBoxDialogs : public MsgShowDialogs {
 public:
  explicit ErrorBoxDialogs(QWidget* parent = nullptr) : MsgShowDialogs(parent), parent_(parent) {}
  void ShowMessageText(const QString& text) override;

  static void show(QWidget* parent, const QString& text);

 private:
  QWidget* parent_;
};

}  // namespace quillon
