#include "shell/TProgressF.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>


namespace quillon {

namespace {
constexpr int kBarWidth = 320;
}

TProgressF::TProgressF(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Loading ......."));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                 Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  PB1 = new QProgressBar(this);
  PB1->setObjectName(QStringLiteral("PB1"));
  PB1->setMinimumWidth(kBarWidth);
  PB1->setRange(0, 100);
  PB1->setValue(0);
  CancelBtn1 = new QPushButton(QStringLiteral("Cancel"), this);
  CancelBtn1->setObjectName(QStringLiteral("CancelBtn1"));
  connect(CancelBtn1, &QPushButton::clicked, this, &TProgressF::CancelBtn1Click);

  auto* lay = new QVBoxLayout(this);
  lay->addWidget(PB1);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(CancelBtn1);
  row->addStretch();
  lay->addLayout(row);
  lay->setSizeConstraint(QLayout::SetFixedSize);
}

void TProgressF::setRange(int maximum, int position) {
  PB1->setRange(0, maximum);
  PB1->setValue(position);
}

void TProgressF::CancelBtn1Click() {
  if (CancelRequested) return;
  CancelRequested = true;
  CancelBtn1->setEnabled(false);
  emit cancelRequested();
}

void TProgressF::closeEvent(QCloseEvent* event) {
  // The reader owns the window's life; closing it only asks the reader to stop.
  event->ignore();
  CancelBtn1Click();
}

void TProgressF::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    CancelBtn1Click();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace quillon
