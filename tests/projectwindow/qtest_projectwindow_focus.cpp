// The keyboard walk through the project window: on every page of every mode, Tab goes
// from the page tabs through the page's controls in the order they stand, then Start
// Search, Back and Next, and back to the tabs; Shift+Tab walks the same way back. The
// grids hand the focus on like any other control. Every control has a name of its own.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSet>
#include <QTabBar>
#include <QTest>

#include "project/ProjectDocument.h"
#include "project/UserDialogs.h"
#include "views/ScriptedDialogs.h"
#include "project/settings/AppSettings.h"
#include "projectwindow/TRepFrmF.h"
#include "tests/projectwindow/WindowChildren.h"

using namespace quillon;

namespace {

const QStringList kWindowButtons{"startSearchButton", "backButton", "nextButton"};
constexpr int kLongestWalk = 60;

QStringList concat(QStringList a, const QStringList& b) {
  a += b;
  return a;
}

// The controls of the single page in the order they stand: the source row, then each
// box's links above the box, then the options.
QStringList singlePageControls(bool replace) {
  QStringList out{"singleSourceField", "chooseSourceButton"};
  if (replace) out << "singleDestinationField";
  const QStringList boxes = replace ? QStringList{"searchText", "subMatchText", "replaceText"}
                                    : QStringList{"searchText"};
  for (const QString& box : boxes)
    out << box + "HexLink" << box + "SysVarLink" << box + "Box";
  out << "caseSensitiveBox" << "wholeWordsBox" << "regexBox";
  if (replace) out << "keepCaseBox";
  out << "onMatchedChoice" << "fileFormatButton";
  return out;
}

}  // namespace

class ProjectWindowFocusTest : public QObject {
  Q_OBJECT

  TAppDefRec settings_;
  ScriptedDialogs dialogs_;

  // The names the focus visits from the page tabs on, until it is back there.
  static QStringList walk(QWidget* window, QWidget* start, bool backwards) {
    QStringList names;
    for (int i = 0; i < kLongestWalk; ++i) {
      QWidget* at = QApplication::focusWidget();
      if (!at) break;
      QTest::keyClick(at, backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                      backwards ? Qt::ShiftModifier : Qt::NoModifier);
      QWidget* next = QApplication::focusWidget();
      if (next == start || !next || !window->isAncestorOf(next)) break;
      names << next->objectName();
    }
    return names;
  }

 private slots:
  void tabFollowsTheLayout_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("controls");
    const QStringList sources{"sourceGrid", "addSourceButton", "editSourceButton",
                              "deleteSourceButton"};
    const QStringList words{"wordGrid", "addWordButton", "editWordButton", "deleteWordButton"};
    const QStringList check{"checkButton", "wrongRowsGrid", "checkResultBox"};
    const QStringList searchList{"resultsTree", "viewDetailButton", "removeButton",
                                 "printListButton", "otherActionsButton"};
    const QStringList replaceList{"resultsTree",     "viewDetailButton",  "viewDiffButton",
                                  "removeButton",    "printListButton",  "otherActionsButton"};
    // Start, Stop and Undo Replace wait for a run: only the outcomes take the focus.
    const QStringList change{"replaceOutcomes"};
    const QStringList report{"reportText", "saveReportButton", "printReportButton"};
    QTest::newRow("single search, single") << 1 << int(kPageSingleSearch)
                                           << singlePageControls(false);
    QTest::newRow("single search, file list") << 1 << int(kPageFileList) << searchList;
    QTest::newRow("single search, report") << 1 << int(kPageReport) << report;
    QTest::newRow("single replace, single") << 2 << int(kPageSingleSearch)
                                            << singlePageControls(true);
    QTest::newRow("single replace, file list") << 2 << int(kPageFileList) << replaceList;
    QTest::newRow("single replace, change") << 2 << int(kPageChange) << change;
    QTest::newRow("multi search, sources") << 3 << int(kPageFileSelectionList) << sources;
    QTest::newRow("multi search, words") << 3 << int(kPageWords) << words;
    QTest::newRow("multi search, controls") << 3 << int(kPageControls) << check;
    QTest::newRow("multi search, file list") << 3 << int(kPageFileList) << searchList;
    QTest::newRow("multi search, report") << 3 << int(kPageReport) << report;
    QTest::newRow("multi replace, sources")
        << 4 << int(kPageFileSelectionList)
        << concat(sources, {"defaultDestinationField", "chooseDefaultDestinationButton"});
    QTest::newRow("multi replace, words") << 4 << int(kPageWords) << words;
    QTest::newRow("multi replace, controls") << 4 << int(kPageControls) << check;
    QTest::newRow("multi replace, file list") << 4 << int(kPageFileList) << replaceList;
    QTest::newRow("multi replace, change") << 4 << int(kPageChange) << change;
    QTest::newRow("multi replace, report") << 4 << int(kPageReport) << report;
  }
  void tabFollowsTheLayout() {
    QFETCH(int, mode);
    QFETCH(int, page);
    QFETCH(QStringList, controls);
    TRepFrmF w(mode, settings_, dialogs_);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.showPage(page);
    QCOMPARE(w.currentPage(), page);
    QTabBar* tabs = ui::pageTabs(w)->tabBar();
    const QStringList forward = concat(controls, kWindowButtons);

    tabs->setFocus();
    QTRY_VERIFY(tabs->hasFocus());
    QCOMPARE(walk(&w, tabs, false), forward);

    tabs->setFocus();
    QTRY_VERIFY(tabs->hasFocus());
    QStringList backward = forward;
    std::reverse(backward.begin(), backward.end());
    QCOMPARE(walk(&w, tabs, true), backward);
  }

  // Every control of every page has an object name, and no two share one.
  void controlsHaveNamesOfTheirOwn() {
    TRepFrmF w(kModeMultiReplace, settings_, dialogs_);
    QSet<QString> seen;
    for (QWidget* c : w.findChildren<QWidget*>()) {
      const bool control = qobject_cast<QAbstractButton*>(c) || qobject_cast<QLineEdit*>(c) ||
                           qobject_cast<QPlainTextEdit*>(c) || qobject_cast<QComboBox*>(c) ||
                           qobject_cast<QAbstractItemView*>(c) || qobject_cast<QProgressBar*>(c);
      if (!control) continue;
      // The parts Qt builds inside its own controls (a combo box's list, a tab bar's
      // scroll buttons, a view's corner) are those controls' own.
      bool part = false;
      for (QWidget* p = c->parentWidget(); p && p != &w; p = p->parentWidget())
        if (qobject_cast<QComboBox*>(p) || qobject_cast<QTabBar*>(p) ||
            qobject_cast<QAbstractItemView*>(p))
          part = true;
      if (part || c->objectName().startsWith("qt_")) continue;
      QVERIFY2(!c->objectName().isEmpty(),
               qPrintable(QStringLiteral("a %1 without a name in %2")
                              .arg(QLatin1String(c->metaObject()->className()),
                                   c->parentWidget()->objectName())));
      QVERIFY2(!seen.contains(c->objectName()), qPrintable(c->objectName()));
      seen.insert(c->objectName());
    }
    QVERIFY(seen.contains("sourceGrid"));
    QVERIFY(seen.contains("replaceOutcomes"));
  }
};

QTEST_MAIN(ProjectWindowFocusTest)
#include "qtest_projectwindow_focus.moc"
