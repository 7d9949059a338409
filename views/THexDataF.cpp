#include "views/THexDataF.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/CodePage.h"

namespace quillon {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The field's text as 8-bit text in the system code page, and back; one overload per build.
[[maybe_unused]] std::string codePageBytesOf(std::u16string_view wide) { return encodeCodePage(wide); }
[[maybe_unused]] std::string codePageBytesOf(std::string_view bytes) { return std::string(bytes); }
[[maybe_unused]] void textOfCodePageBytes(const std::string& bytes, std::u16string& out) { out = decodeCodePage(bytes); }
[[maybe_unused]] void textOfCodePageBytes(const std::string& bytes, std::string& out) { out = bytes; }

}  // namespace

std::string hexOfBytes(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    out += kHexDigits[b >> 4];
    out += kHexDigits[b & 0x0F];
  }
  return out;
}

std::string bytesOfHex(std::string_view hex) {
  std::string out;
  int high = -1;
  for (const char c : hex) {
    const int v = hexValue(c);
    if (v < 0) continue;
    if (high < 0) {
      high = v;
    } else {
      out += static_cast<char>((high << 4) | v);
      high = -1;
    }
  }
  if (high >= 0) out += static_cast<char>(high);
  return out;
}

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
  const std::string hex = hexOfBytes(codePageBytesOf(TStringView(text)));
  THexDataF dlg(QString::fromLatin1(hex.data(), qsizetype(hex.size())), parent);
  dlg.exec();
  if (!dlg.okFlag()) return false;
  // Only ASCII digits survive, so the Latin-1 form of the memo loses nothing that counts.
  const QByteArray typed = dlg.hexText().toLatin1();
  textOfCodePageBytes(bytesOfHex(std::string_view(typed.constData(), size_t(typed.size()))), text);
  return true;
}

}  // namespace quillon
