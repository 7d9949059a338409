/*
 * Builds a modal question window with up to three buttons and an optional check box, and turns a
 * click into an answer code. Two single-shot timers drive it: one enables the buttons, the other
 * closes the window shortly after a click. The answer travels in MsgAnswer, which showEvent resets
 * to cancel, so closing the window without a click reads as cancel. MsgKind must be set before the
 * window is shown, because showEvent lays the buttons out for it.
 */
#include "shell/TMsgShowF.h"

#include <algorithm>

#include <QCheckBox>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>


namespace quillon {

namespace {
// The buttons sit at fixed places on a bar of fixed width, as the layout of
// the question window has always had them.
constexpr int kBarWidth = 435;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kCheckRowHeight = 22;
// Each set of places is centred on the bar. Two buttons cover 116 to 191 and 244 to 319, which
// leaves 435 - 319 = 116 on the right as well.
constexpr int kLeftX = 116;
constexpr int kRightX = 244;
constexpr int kSingleX = 180;
constexpr int kThreeX[] = {52, 180, 308};
constexpr int kMessagePixelSize = 13;
}  // namespace

TMsgShowF::TMsgShowF(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("WARNING"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  setModal(true);

  MsgLbl = new QLabel(this);
  MsgLbl->setObjectName(QStringLiteral("MsgLbl"));
  MsgLbl->setAlignment(Qt::AlignCenter);
  MsgLbl->setWordWrap(true);
  // Plain text keeps angle brackets in a message from being read as markup.
  MsgLbl->setTextFormat(Qt::PlainText);
  MsgLbl->setMinimumHeight(48);
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(kMessagePixelSize);
  f.setBold(true);
  MsgLbl->setFont(f);

  buttonBar_ = new QWidget(this);
  buttonBar_->setFixedWidth(kBarWidth);
  auto makeButton = [this](const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromLatin1(caption), buttonBar_);
    b->setObjectName(QString::fromLatin1(name));
    b->setEnabled(false);
    // No button is the default: Enter must not answer before the buttons are live.
    b->setAutoDefault(false);
    b->setDefault(false);
    b->resize(kButtonWidth, kButtonHeight);
    return b;
  };
  BtnYes = makeButton("BtnYes", "&YES");
  BtnNo = makeButton("BtnNo", "&NO");
  BtnCancel = makeButton("BtnCancel", "&CANCEL");
  ChkAll = new QCheckBox(QStringLiteral("&All"), buttonBar_);
  ChkAll->setObjectName(QStringLiteral("ChkAll"));
  ChkAll->setToolTip(
      QStringLiteral("Ard arda gelen sorulara ayn\u0131 cevab\u0131 vermek i\u00e7in "
                     "i\u015faretleyin."));
  ChkAll->hide();

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(12, 16, 12, 12);
  lay->setSpacing(14);
  lay->addWidget(MsgLbl);
  lay->addWidget(buttonBar_, 0, Qt::AlignHCenter);
  // The window takes the size its contents ask for, so a longer message or a taller button bar
  // resizes it and the user cannot.
  lay->setSizeConstraint(QLayout::SetFixedSize);

  connect(BtnYes, &QPushButton::clicked, this, &TMsgShowF::BtnYesClick);
  connect(BtnNo, &QPushButton::clicked, this, &TMsgShowF::BtnNoClick);
  connect(BtnCancel, &QPushButton::clicked, this, &TMsgShowF::BtnCancelClick);

  BtnActivate = new QTimer(this);
  BtnActivate->setSingleShot(true);
  BtnActivate->setInterval(kActivateDelayMs);
  // A coarse timer may fire a few percent early; the delay is a promise.
  BtnActivate->setTimerType(Qt::PreciseTimer);
  connect(BtnActivate, &QTimer::timeout, this, &TMsgShowF::BtnActivateTimer);
  Timer1 = new QTimer(this);
  Timer1->setSingleShot(true);
  Timer1->setInterval(kCloseDelayMs);
  connect(Timer1, &QTimer::timeout, this, &TMsgShowF::Timer1Timer);
  BtnActivate->start();
  arrangeButtons();
}

void TMsgShowF::setMessageText(const QString& text) { MsgLbl->setText(text); }

void TMsgShowF::arrangeButtons() {
  const int kind = MsgKind;
  BtnYes->setText(QStringLiteral("&YES"));
  BtnNo->setText(QStringLiteral("&NO"));
  BtnYes->show();
  BtnNo->setVisible(kind != kKindOk);
  BtnCancel->setVisible(kind == kKindYesNoCancel || kind == kKindYesNoCancelAll);
  ChkAll->setVisible(kind == kKindYesNoCancelAll);
  if (kind == kKindOk) {
    BtnYes->setText(QStringLiteral("&OK"));
    BtnYes->move(kSingleX, 0);
  } else if (kind == kKindOkCancel || kind == kKindYesNo) {
    // The Cancel caption sits on BtnNo here, so this click answers kAnswerNo, while the close box
    // answers kAnswerCancel.
    if (kind == kKindOkCancel) BtnNo->setText(QStringLiteral("&Cancel"));
    BtnYes->move(kLeftX, 0);
    BtnNo->move(kRightX, 0);
  } else {
    BtnYes->move(kThreeX[0], 0);
    BtnNo->move(kThreeX[1], 0);
    BtnCancel->move(kThreeX[2], 0);
  }
  ChkAll->move(kThreeX[0], kButtonHeight + 6);
  ChkAll->adjustSize();
  // Captions wider than the fixed button size (large desktop fonts) widen the
  // buttons around their places instead of being cut.
  for (QPushButton* b : {BtnYes, BtnNo, BtnCancel}) {
    // A button that needs 95 pixels at place 180 moves to 180 - (95 - 75) / 2 = 170 and keeps its
    // centre.
    const int w = std::max(kButtonWidth, b->sizeHint().width());
    b->setGeometry(b->x() - (w - kButtonWidth) / 2, 0, w,
                   std::max(kButtonHeight, b->sizeHint().height()));
  }
  // isVisibleTo works even while the dialog itself is not on screen, as in the constructor. With
  // the check box and 25 pixel buttons the bar is 25 + 22 + 6 = 53 high.
  const int rows = BtnYes->height() + (ChkAll->isVisibleTo(this) ? kCheckRowHeight + 6 : 0);
  buttonBar_->setFixedHeight(rows);
}

void TMsgShowF::showEvent(QShowEvent* event) {
  MsgAnswer = kAnswerCancel;
  answered_ = false;
  arrangeButtons();
  QDialog::showEvent(event);
}

void TMsgShowF::BtnActivateTimer() {
  BtnActivate->stop();
  active_ = true;
  for (QPushButton* b : {BtnYes, BtnNo, BtnCancel}) {
    b->setEnabled(true);
    b->setAutoDefault(true);
  }
  if (BtnYes->isVisibleTo(this)) {
    BtnYes->setDefault(true);
    BtnYes->setFocus(Qt::OtherFocusReason);
  }
  emit buttonsActivated();
}

void TMsgShowF::keyPressEvent(QKeyEvent* event) {
  // Until the buttons are live no key may answer, Escape included; the close
  // box still works and answers "cancel".
  if (!active_) {
    // An accepted key never reaches QDialog, which would turn Escape into a reject.
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TMsgShowF::answer(int code) {
  if (answered_) return;  // a second click inside the closing delay changes nothing
  answered_ = true;
  MsgAnswer = code;
  // The window stays up for kCloseDelayMs; Timer1Timer then ends it with the stored code.
  Timer1->start();
}

void TMsgShowF::BtnYesClick() {
  // The tick counts only in the kind that shows the check box.
  answer(ChkAll->isVisibleTo(this) && ChkAll->isChecked() ? kAnswerYesAll : kAnswerYes);
}

void TMsgShowF::BtnNoClick() {
  answer(ChkAll->isVisibleTo(this) && ChkAll->isChecked() ? kAnswerNoAll : kAnswerNo);
}

void TMsgShowF::BtnCancelClick() { answer(kAnswerCancel); }

void TMsgShowF::Timer1Timer() {
  Timer1->stop();
  done(MsgAnswer);
}

// Returns MsgAnswer and not the result of exec: a reject makes exec return 0, while MsgAnswer
// still holds kAnswerCancel, 3.
int TMsgShowF::ask(QWidget* parent, int kind, const QString& text) {
  TMsgShowF dlg(parent);
  dlg.MsgKind = kind;
  dlg.setMessageText(text);
  dlg.exec();
  return dlg.MsgAnswer;
}

}  // namespace quillon
