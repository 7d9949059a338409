/*
 * Lets the user edit one text as hexadecimal byte values in a modal dialog. ShowHexDataDlg turns
 * the text into digits, runs the dialog with them, and after OK turns the edited digits back into
 * text. The dialog holds plain text and does not check it, so the conversion after closing decides
 * what odd input becomes. The flag set by the two buttons carries the outcome.
 */
#include "views/THexDataF.h"

#include "views/ObjectNames.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/Formats.h"
#include "project/QtTextConvert.h"
#include "views/Dialogs.h"

namespace quillon {

THexDataF::THexDataF(const QString& hexText, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Hex data input form"));
  auto* header = new QLabel(QStringLiteral("  Hex Data"), this);
  QFont bold = header->font();
  bold.setBold(true);
  header->setFont(bold);
  HexMemo1 = new QPlainTextEdit(this);
  HexMemo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  HexMemo1->setPlainText(hexText);
  HexMemo1->setTabChangesFocus(true);
  header->setBuddy(HexMemo1);
  auto* hint = new QLabel(QStringLiteral("Hex Format : FF A0 B1 45 61"), this);
  OkBtn1 = new QPushButton(QStringLiteral("OK"), this);
  CancelBtn1 = new QPushButton(QStringLiteral("Cancel"), this);
  OkBtn1->setAutoDefault(false);
  // With auto-default off neither button becomes the dialog's default, so Enter is no shortcut for
  // OK.
  CancelBtn1->setAutoDefault(false);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(hint);
  buttons->addStretch(1);
  buttons->addWidget(OkBtn1);
  buttons->addWidget(CancelBtn1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(header);
  layout->addWidget(HexMemo1, 1);
  layout->addLayout(buttons);
  resize(440, 260);
  setObjectNames({{HexMemo1, "HexMemo1"}, {OkBtn1, "OkBtn1"}, {CancelBtn1, "CancelBtn1"}});
  HexMemo1->setFocus();

  connect(OkBtn1, &QPushButton::clicked, this, [this] {
    okFlag_ = true;
    accept();
  });
  connect(CancelBtn1, &QPushButton::clicked, this, [this] {
    okFlag_ = false;
    reject();
  });
}

QString THexDataF::hexText() const { return HexMemo1->toPlainText(); }

bool ShowHexDataDlg(TString& text, QWidget* parent) {
  // The digits are those of the text's bytes in the system code page.
  THexDataF dlg(toQString(textToHex(text)), parent);
  Dialogs::of(parent).runModal(dlg);
  // Escape and the title bar close the dialog without touching the flag, which starts false, so
  // they count as Cancel.
  if (!dlg.okFlag()) return false;
  text = hexToText(toTString(dlg.hexText()));
  return true;
}

}  // namespace quillon
