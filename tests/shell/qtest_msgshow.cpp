// The question, progress and about windows.
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "project/UserDialogs.h"
#include "shell/ShellDialogs.h"
#include "shell/TAboutF.h"
#include "shell/TMsgShowF.h"
#include "shell/TProgressF.h"

using namespace quillon;

// Shows the question, progress and about windows as live widgets and drives them with simulated
// keys and clicks. Qt Test runs the private slots in declaration order, and a slot with a matching
// _data function runs once per row. A question window passes through stages the tests must wait
// for: shown with dead buttons, activated after a delay, answered, and finished a moment after the
// answer. Modal questions block their caller, so their answers are scheduled with a timer before
// the call. Each test builds its own windows and shares no state with the others.
class MsgShowTest : public QObject {
  Q_OBJECT

 private slots:
  void kindsArrangeButtons_data();
  void kindsArrangeButtons();
  void keysBeforeActivationDoNotAnswer();
  void clickAnswers_data();
  void clickAnswers();
  void altKeysAnswer_data();
  void altKeysAnswer();
  void closeBoxAnswersCancel();
  void secondClickInsideCloseDelayIsIgnored();
  void askReturnsTheAnswer();
  void dialogsInterfaceUsesTheWindows();
  void progressCancelAndClose();
  void aboutShowsVersion();
};

void MsgShowTest::kindsArrangeButtons_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("yesText");
  QTest::addColumn<QString>("noText");
  QTest::addColumn<bool>("noShown");
  QTest::addColumn<bool>("cancelShown");
  QTest::addColumn<bool>("allShown");
  QTest::addColumn<int>("yesCentre");  // where the fixed-size button's centre sits
  // Kind 0 hides BtnNo, so its "&NO" text is only a filler that the test skips. The expected
  // centre moves left by 64 for each further button shown: 217 for one, 153 for two, 89 for three.
  QTest::newRow("0 ok") << 0 << "&OK"
                        << "&NO" << false << false << false << 180 + 37;
  QTest::newRow("1 ok cancel") << 1 << "&YES"
                               << "&Cancel" << true << false << false << 116 + 37;
  QTest::newRow("2 yes no") << 2 << "&YES"
                            << "&NO" << true << false << false << 116 + 37;
  QTest::newRow("3 yes no cancel") << 3 << "&YES"
                                   << "&NO" << true << true << false << 52 + 37;
  QTest::newRow("4 with all") << 4 << "&YES"
                              << "&NO" << true << true << true << 52 + 37;
}

void MsgShowTest::kindsArrangeButtons() {
  QFETCH(int, kind);
  QFETCH(QString, yesText);
  QFETCH(QString, noText);
  QFETCH(bool, noShown);
  QFETCH(bool, cancelShown);
  QFETCH(bool, allShown);
  QFETCH(int, yesCentre);
  TMsgShowF dlg;
  // The kind is set before show(), and the arrangement is checked on the shown window.
  dlg.MsgKind = kind;
  dlg.setMessageText(QStringLiteral("Question?"));
  dlg.show();
  QCOMPARE(dlg.windowTitle(), QStringLiteral("WARNING"));
  // Cancel is already the answer before anything is pressed, so a window that goes away unanswered
  // counts as cancelled.
  QCOMPARE(dlg.MsgAnswer, TMsgShowF::kAnswerCancel);
  QCOMPARE(dlg.BtnYes->text(), yesText);
  QVERIFY(dlg.BtnYes->isVisible());
  QCOMPARE(dlg.BtnNo->isVisible(), noShown);
  if (noShown) QCOMPARE(dlg.BtnNo->text(), noText);
  QCOMPARE(dlg.BtnCancel->isVisible(), cancelShown);
  QCOMPARE(dlg.ChkAll->isVisible(), allShown);
  // QRect::center() gives whole pixels, so a difference of one is accepted as rounding.
  QVERIFY(qAbs(dlg.BtnYes->geometry().center().x() - yesCentre) <= 1);
  // Nothing is live at first.
  QVERIFY(!dlg.BtnYes->isEnabled());
  QVERIFY(!dlg.BtnNo->isEnabled());
  QVERIFY(!dlg.BtnCancel->isEnabled());
}

// Sends the keys a dialog normally reacts to while the buttons are still dead, then repeats Return
// once they are live.
void MsgShowTest::keysBeforeActivationDoNotAnswer() {
  // Started before the window exists, so the measured time cannot come out shorter than the
  // activation delay itself.
  QElapsedTimer clock;
  clock.start();
  TMsgShowF dlg;
  dlg.MsgKind = TMsgShowF::kKindYesNoCancel;
  // Both spies are connected before show(), so no emission can be missed.
  QSignalSpy activated(&dlg, &TMsgShowF::buttonsActivated);
  QSignalSpy finished(&dlg, &QDialog::finished);
  dlg.show();
  // In a plain QDialog, Return and Enter press the default button and Escape rejects, while Space
  // presses a focused button. None of them may have an effect yet.
  QTest::keyClick(&dlg, Qt::Key_Return);
  QTest::keyClick(&dlg, Qt::Key_Enter);
  QTest::keyClick(&dlg, Qt::Key_Escape);
  QTest::keyClick(&dlg, Qt::Key_Space);
  QVERIFY(dlg.isVisible());
  QCOMPARE(finished.count(), 0);
  QVERIFY(activated.wait(2000));
  QVERIFY(clock.elapsed() >= TMsgShowF::kActivateDelayMs);
  // The answer is still the initial one, which shows the early keys were dropped and not kept for
  // later.
  QCOMPARE(dlg.MsgAnswer, TMsgShowF::kAnswerCancel);
  QVERIFY(dlg.BtnYes->isEnabled());
  // The Return below depends on this focus.
  QVERIFY(dlg.BtnYes->hasFocus());
  // Now Enter answers with the focused "YES", and the window closes a moment later.
  QTest::keyClick(&dlg, Qt::Key_Return);
  QCOMPARE(dlg.MsgAnswer, TMsgShowF::kAnswerYes);
  QVERIFY(finished.wait(2000));
  // Compared again after closing, because the closing itself must not put Cancel back over the
  // given answer.
  QCOMPARE(dlg.MsgAnswer, TMsgShowF::kAnswerYes);
  QVERIFY(!dlg.isVisible());
}

// The buttons answer to their Alt keys too, once they are active.
void MsgShowTest::altKeysAnswer_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("answer");
  // The casts matter: a value streamed into a row must have exactly the type declared for its
  // column.
  QTest::newRow("Alt+Y") << int(Qt::Key_Y) << int(TMsgShowF::kAnswerYes);
  QTest::newRow("Alt+N") << int(Qt::Key_N) << int(TMsgShowF::kAnswerNo);
  QTest::newRow("Alt+C") << int(Qt::Key_C) << int(TMsgShowF::kAnswerCancel);
}

void MsgShowTest::altKeysAnswer() {
  QFETCH(int, key);
  QFETCH(int, answer);
  TMsgShowF dlg;
  dlg.MsgKind = TMsgShowF::kKindYesNoCancel;
  QSignalSpy activated(&dlg, &TMsgShowF::buttonsActivated);
  QSignalSpy finished(&dlg, &QDialog::finished);
  dlg.show();
  // Qt matches button mnemonics only in the active window, so the test waits for activation before
  // it sends Alt keys.
  dlg.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&dlg));
  QVERIFY(activated.wait(2000));
  // The answer starts as Cancel, so the Alt+C row would pass even if the key did nothing. Zero
  // matches none of the expected answers.
  dlg.MsgAnswer = 0;
  QTest::keyClick(&dlg, Qt::Key(key), Qt::AltModifier);
  QTRY_COMPARE(int(dlg.MsgAnswer), answer);
  // wait() succeeds only on an emission that comes while it waits. That works here because the
  // window finishes some time after the answer is set.
  QVERIFY(finished.wait(2000));
}

void MsgShowTest::clickAnswers_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("button");
  QTest::addColumn<bool>("all");
  QTest::addColumn<int>("answer");
  QTest::newRow("ok") << 0 << "BtnYes" << false << 1;
  // The answer follows the button and not its caption: in kind 1 BtnNo reads "&Cancel" but still
  // gives 2, while BtnCancel gives 3.
  QTest::newRow("ok-cancel cancel") << 1 << "BtnNo" << false << 2;
  QTest::newRow("yes") << 2 << "BtnYes" << false << 1;
  QTest::newRow("no") << 2 << "BtnNo" << false << 2;
  QTest::newRow("cancel") << 3 << "BtnCancel" << false << 3;
  // With "All" checked, yes goes from 1 to 4 and no from 2 to 5. Cancel stays 3, as the last row
  // shows.
  QTest::newRow("yes all") << 4 << "BtnYes" << true << 4;
  QTest::newRow("no all") << 4 << "BtnNo" << true << 5;
  QTest::newRow("no without all") << 4 << "BtnNo" << false << 2;
  QTest::newRow("cancel with all") << 4 << "BtnCancel" << true << 3;
}

void MsgShowTest::clickAnswers() {
  QFETCH(int, kind);
  QFETCH(QString, button);
  QFETCH(bool, all);
  QFETCH(int, answer);
  TMsgShowF dlg;
  dlg.MsgKind = kind;
  dlg.show();
  // The rows name buttons as text, so the button is found by its object name.
  auto* b = dlg.findChild<QPushButton*>(button);
  QVERIFY(b);
  // Clicks before the buttons are live are lost.
  QTest::mouseClick(b, Qt::LeftButton);
  QCOMPARE(dlg.MsgAnswer, TMsgShowF::kAnswerCancel);
  QTRY_VERIFY(b->isEnabled());
  if (all) QTest::mouseClick(dlg.ChkAll, Qt::LeftButton);
  QSignalSpy finished(&dlg, &QDialog::finished);
  QTest::mouseClick(b, Qt::LeftButton);
  QVERIFY(finished.wait(2000));
  QCOMPARE(dlg.MsgAnswer, answer);
}

void MsgShowTest::closeBoxAnswersCancel() {
  TMsgShowF dlg;
  dlg.MsgKind = TMsgShowF::kKindYesNo;
  dlg.show();
  QTRY_VERIFY(dlg.buttonsActive());
  // Closing takes effect at once, without the delay that follows a button, and gives Cancel even
  // for a kind that shows no Cancel button.
  dlg.close();  // what the title bar's close box does
  QVERIFY(!dlg.isVisible());
  QCOMPARE(dlg.MsgAnswer, TMsgShowF::kAnswerCancel);
}

void MsgShowTest::secondClickInsideCloseDelayIsIgnored() {
  TMsgShowF dlg;
  dlg.MsgKind = TMsgShowF::kKindYesNo;
  dlg.show();
  QTRY_VERIFY(dlg.buttonsActive());
  QSignalSpy finished(&dlg, &QDialog::finished);
  // The clicks follow each other with no wait between them, so the second lands inside the close
  // delay. The first answer has to stand.
  QTest::mouseClick(dlg.BtnNo, Qt::LeftButton);
  QTest::mouseClick(dlg.BtnYes, Qt::LeftButton);
  QVERIFY(finished.wait(2000));
  QCOMPARE(dlg.MsgAnswer, TMsgShowF::kAnswerNo);
}

void MsgShowTest::askReturnsTheAnswer() {
  // The modal question is answered from inside its own event loop.
  QTimer::singleShot(0, [] {
    // ask() creates the window itself, so the active modal widget is the way to reach it. The
    // timer is armed first because ask() returns only after the answer.
    auto* dlg = qobject_cast<TMsgShowF*>(QApplication::activeModalWidget());
    QVERIFY(dlg);
    QCOMPARE(dlg->MsgLbl->text(), QStringLiteral("Overwrite?"));
    // The retry runs events inside this callback, which lets the activation delay elapse while the
    // question is open.
    QTRY_VERIFY(dlg->buttonsActive());
    QTest::mouseClick(dlg->BtnNo, Qt::LeftButton);
  });
  QCOMPARE(TMsgShowF::ask(nullptr, TMsgShowF::kKindYesNoCancel, QStringLiteral("Overwrite?")),
           TMsgShowF::kAnswerNo);
}

void MsgShowTest::dialogsInterfaceUsesTheWindows() {
  // The document logic's questions: kind 4 answered "NO" with "All" gives 5.
  ShellDialogs dialogs;
  // Calls go through the base interface, as the document logic makes them.
  UserDialogs& ui = dialogs;
  QTimer::singleShot(0, [] {
    auto* dlg = qobject_cast<TMsgShowF*>(QApplication::activeModalWidget());
    QVERIFY(dlg);
    QVERIFY(dlg->ChkAll->isVisible());
    QTRY_VERIFY(dlg->buttonsActive());
    dlg->ChkAll->setChecked(true);
    QTest::mouseClick(dlg->BtnNo, Qt::LeftButton);
  });
  QCOMPARE(ui.AskDialog(kAskYesNoCancelAll, QStringLiteral("Replace in every file?")),
           int(kAnswerNoAll));

  // A message is the OK-only question.
  QString shown;
  QTimer::singleShot(0, [&shown] {
    auto* dlg = qobject_cast<TMsgShowF*>(QApplication::activeModalWidget());
    QVERIFY(dlg);
    // The text is copied out now and compared after the call, when the message has been dismissed.
    shown = dlg->BtnYes->text() + QLatin1Char('|') + dlg->MsgLbl->text();
    QVERIFY(!dlg->BtnNo->isVisible());
    dlg->close();
  });
  ui.ShowMessageText(QStringLiteral("Done."));
  QCOMPARE(shown, QStringLiteral("&OK|Done."));

  // Settings failures are error boxes with one OK button.
  WindowErrors errors(dialogs, nullptr);
  QTimer::singleShot(0, [&shown] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box);
    shown = box->text();
    QCOMPARE(box->icon(), QMessageBox::Critical);
    // The whole button set is compared, so an additional button would fail too.
    QCOMPARE(box->standardButtons(), QMessageBox::Ok);
    // Ends the box's own event loop, which lets ShowMessageText return.
    box->accept();
  });
  errors.ShowMessageText(QStringLiteral("Error ! x"));
  QCOMPARE(shown, QStringLiteral("Error ! x"));
}

void MsgShowTest::progressCancelAndClose() {
  TProgressF p;
  QCOMPARE(p.windowTitle(), QStringLiteral("Loading ......."));
  p.setRange(500, 120);
  QCOMPARE(p.PB1->maximum(), 500);
  QCOMPARE(p.PB1->value(), 120);
  p.show();
  QVERIFY(!p.CancelRequested);
  QSignalSpy spy(&p, &TProgressF::cancelRequested);
  // The close box acts as "Cancel" and leaves the window to its reader.
  p.close();
  QVERIFY(p.isVisible());
  QVERIFY(p.CancelRequested);
  QVERIFY(!p.CancelBtn1->isEnabled());
  // The button is disabled after the first request, so this click adds nothing and the signal
  // count stays at 1.
  QTest::mouseClick(p.CancelBtn1, Qt::LeftButton);
  QCOMPARE(spy.count(), 1);
  // A cancel request only raises the flag and the signal; accept() is what takes the window down.
  p.accept();
  QVERIFY(!p.isVisible());

  // A fresh window, since the first one has already used up its cancel request.
  TProgressF q;
  q.show();
  QTest::mouseClick(q.CancelBtn1, Qt::LeftButton);
  QVERIFY(q.CancelRequested);
}

void MsgShowTest::aboutShowsVersion() {
  TAboutF about;
  QCOMPARE(about.windowTitle(), QStringLiteral("About"));
  QCOMPARE(about.ProductName->text(), QStringLiteral("Quillon"));
  const QStringList parts = about.Version->text().split(QLatin1Char('.'));
  QCOMPARE(parts.size(), 4);
  for (const QString& part : parts) {
    // Each of the four dot-separated parts must parse as a whole number; an empty part fails as
    // well.
    bool ok = false;
    part.toInt(&ok);
    QVERIFY(ok);
  }
  QVERIFY(about.Version->text().startsWith(QStringLiteral(QUILLON_VERSION)));
  QCOMPARE(about.ProductName->palette().color(QPalette::WindowText), QColor(Qt::red));
  about.show();
  QSignalSpy finished(&about, &QDialog::finished);
  QTest::mouseClick(about.OKButton, Qt::LeftButton);
  // No wait is needed: this window finishes during the click, unlike the question window with its
  // close delay.
  QCOMPARE(finished.count(), 1);
}

QTEST_MAIN(MsgShowTest)
#include "qtest_msgshow.moc"
