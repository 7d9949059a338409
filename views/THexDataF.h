#pragma once
// "Hex data input form": the text of one field typed as hexadecimal byte values.

#include <QDialog>
#include "engine/QText.h"

class QPlainTextEdit;
class QPushButton;

namespace quillon {

class THexDataF : public QDialog {
  Q_OBJECT
 public:
  // hexText: the digits shown in HexMemo1.
  explicit THexDataF(const QString& hexText, QWidget* parent = nullptr);

  bool okFlag() const { return okFlag_; }
  QString hexText() const;

  QPlainTextEdit* HexMemo1;
  QPushButton* OkBtn1;
  QPushButton* CancelBtn1;

 private:
  bool okFlag_ = false;
};

// The whole text of one field in and out; on OK it is replaced (maybe by empty text),
// on Cancel it stays. Returns the OK flag.
bool ShowHexDataDlg(TString& text, QWidget* parent = nullptr);

}  // namespace quillon
