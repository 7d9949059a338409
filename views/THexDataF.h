#pragma once
// "Hex data input form": the text of one field typed as hexadecimal byte values.

#include <QDialog>
#include <string>
#include <string_view>

#include "engine/QText.h"

class QPlainTextEdit;
class QPushButton;

namespace quillon {

// Every byte as two upper-case digits, no separators.
std::string hexOfBytes(std::string_view bytes);
// Keeps only "0123456789ABCDEF" (upper case only), in pairs from the start; a digit left
// over at the end is one byte of its value.
std::string bytesOfHex(std::string_view hex);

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
