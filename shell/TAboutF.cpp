/*
 * Builds the About box, which shows the program's name, the build's name and the version above an
 * OK button. versionText() is static because quillonMain() also uses it for the application's
 * version, so both show the same number. The widgets are children of the dialog and are deleted
 * with it.
 */
#include "shell/TAboutF.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include "engine/BuildNames.h"
#include "engine/QText.h"

#ifndef QUILLON_VERSION
#define QUILLON_VERSION "0.0.0"
#endif

namespace quillon {

namespace {
constexpr int kVersionParts = 4;
constexpr int kNamePointSize = 20;
}  // namespace

QString TAboutF::versionText() {
  QStringList parts = QString::fromLatin1(QUILLON_VERSION).split(QLatin1Char('.'));
  while (parts.size() < kVersionParts) parts << QStringLiteral("0");
  while (parts.size() > kVersionParts) parts.removeLast();
  return parts.join(QLatin1Char('.'));
}

TAboutF::TAboutF(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("About"));
  // CustomizeWindowHint turns off the default title bar buttons, so the hints listed here decide
  // what is shown.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);

  ProductName = new QLabel(QStringLiteral("Quillon"), this);
  ProductName->setObjectName(QStringLiteral("ProductName"));
  // font() returns a copy, so the change takes effect with setFont(); the palette below works the
  // same way.
  QFont nf = ProductName->font();
  nf.setPointSize(kNamePointSize);
  nf.setBold(true);
  ProductName->setFont(nf);
  QPalette pal = ProductName->palette();
  pal.setColor(QPalette::WindowText, Qt::red);
  ProductName->setPalette(pal);
  ProductName->setAlignment(Qt::AlignCenter);

  // Which of the two programs this is.
  auto* build = new QLabel(QLatin1String(kProductName), this);
  build->setObjectName(QStringLiteral("BuildName"));
  build->setAlignment(Qt::AlignCenter);

  Version = new QLabel(versionText(), this);
  Version->setObjectName(QStringLiteral("Version"));
  Version->setAlignment(Qt::AlignCenter);
  // Lets the user mark the version with the mouse and copy it.
  Version->setTextInteractionFlags(Qt::TextSelectableByMouse);

  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  // Enter presses this button and so closes the box.
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(48, 20, 48, 16);
  lay->setSpacing(10);
  lay->addWidget(ProductName);
  lay->addWidget(build);
  lay->addWidget(Version);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(OKButton);
  row->addStretch();
  lay->addSpacing(8);
  lay->addLayout(row);
  // The dialog takes the size its layout asks for and can not be resized, so larger fonts widen it
  // without cutting off text.
  lay->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace quillon
