// The project window asks its own dialogs: every question, message, chooser and rule or
// source dialog its pages open goes to the dialogs it was made with, parented to the
// window; two windows with dialogs of their own never answer each other's questions.

#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <memory>

#include "project/ProjectDocument.h"
#include "project/settings/AppSettings.h"
#include "projectwindow/TRepFrmF.h"
#include "tests/projectwindow/WindowChildren.h"
#include "views/ScriptedDialogs.h"

using namespace quillon;
using quillon::ui::childNamed;

namespace {

TWordObj rule(const char* text) {
  TWordObj r;
  r.SearchText = T(text);
  return r;
}

// Presses the button through a simulated mouse click, so the window's own signal handling runs
// before this returns; any scripted answer must be set beforehand.
void click(const TRepFrmF& w, const char* button) {
  QTest::mouseClick(childNamed<QPushButton>(w, button), Qt::LeftButton);
}

}  // namespace

// Each test builds a window around a ScriptedDialogs, clicks a button by its object name, then
// reads from that object what was asked and with which parent.
class ProjectWindowDialogsTest : public QObject {
  Q_OBJECT

  TAppDefRec settings_;

  // Callers declare the dialogs before the window, so the window is destroyed first and never
  // outlives the object it asks.
  std::unique_ptr<TRepFrmF> window(ScriptedDialogs& dialogs) {
    auto w = std::make_unique<TRepFrmF>(kModeMultiSearch, settings_, dialogs);
    // The unique_ptr owns the window; if closing deleted it as well, it would be freed twice.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    return w;
  }

 private slots:
  void everyBoxBelongsToTheWindow_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("boxes");
    QTest::newRow("add word") << "add word" << 1;
    QTest::newRow("edit word, no row chosen") << "edit word" << 1;
    QTest::newRow("delete word asks") << "delete word" << 1;
    QTest::newRow("add source") << "add source" << 1;
    QTest::newRow("delete source, empty list") << "delete source" << 1;
    QTest::newRow("default destination chooser") << "destination" << 1;
  }
  // The action text picks the branch, and a text that matches none falls through to the
  // destination chooser, so a new row needs a branch of its own.
  void everyBoxBelongsToTheWindow() {
    QFETCH(QString, action);
    QFETCH(int, boxes);
    ScriptedDialogs dialogs;
    auto w = window(dialogs);
    w->show();
    if (action == "add word") {
      dialogs.addWordAnswers.setNext(
          [](int, const WordDefaults&) { return WordDlgResult{true, rule("added")}; });
      click(*w, "addWordButton");
      QCOMPARE(w->document().Words.size(), size_t(1));
    } else if (action == "edit word") {
      click(*w, "editWordButton");
      QCOMPARE(dialogs.messages.size(), 1);
    } else if (action == "delete word") {
      QVERIFY(w->document().AddWordRule(rule("gone")));
      // Deleting works on the current row, so the rule just added is made current first; the edit
      // case above leaves no row chosen and expects a message instead.
      childNamed<QTableWidget>(*w, "wordGrid")->setCurrentCell(0, 0);
      dialogs.setNextAnswer(kAnswerYes);
      click(*w, "deleteWordButton");
      QCOMPARE(dialogs.asked.size(), 1);
      QVERIFY(w->document().Words.empty());
    } else if (action == "add source") {
      dialogs.newSourceAnswers.setNext(
          [](const std::string&, int, const SourceDefaults&, std::vector<std::string>&) {
            // This answer adds nothing, so the branch relies on the shared checks below.
            return false;
          });
      click(*w, "addSourceButton");
    } else if (action == "delete source") {
      click(*w, "deleteSourceButton");
      QCOMPARE(dialogs.messages.size(), 1);
    } else {
      dialogs.setNextPath(QString());  // cancelled
      click(*w, "chooseDefaultDestinationButton");
      QCOMPARE(dialogs.pickerStarts.size(), 1);
    }
    QCOMPARE(dialogs.parents.size(), boxes);
    // A QPointer turns null when its widget is destroyed, so a box whose parent is already gone
    // fails here too.
    for (const QPointer<QWidget>& parent : dialogs.parents) QCOMPARE(parent.data(), w.get());
    // An answer still pending means the click never asked for it.
    QCOMPARE(dialogs.pendingAnswers(), 0);
    QVERIFY(dialogs.unanswered.isEmpty());
  }

  // Each window asks the dialogs it was made with, also for what its pages open.
  void twoWindowsKeepTheirOwnDialogs() {
    ScriptedDialogs first;
    ScriptedDialogs second;
    auto a = window(first);
    auto b = window(second);
    click(*a, "editWordButton");
    click(*b, "deleteSourceButton");
    click(*b, "editWordButton");
    QCOMPARE(first.messages.size(), 1);
    QCOMPARE(second.messages.size(), 2);
    QCOMPARE(first.parents.value(0).data(), a.get());
    // The second window's clicks record two parents, so index 1 is its word message; value() gives
    // a null pointer if the entry is absent, which fails the comparison rather than reading out of
    // range.
    QCOMPARE(second.parents.value(1).data(), b.get());
  }
};

QTEST_MAIN(ProjectWindowDialogsTest)
#include "qtest_projectwindow_dialogs.moc"
