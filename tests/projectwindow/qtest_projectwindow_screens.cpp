// Every page of the project window in every mode, and the process viewer, laid out at
// the desktop's font: each visible control lies inside its window and no caption is
// cut. With QUILLON_SCREENSHOT_DIR set each page is also saved there as a PNG.

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "project/ProjectDocument.h"
#include "project/QtTextConvert.h"
#include "project/RunControl.h"
#include "project/UserDialogs.h"
#include "views/ScriptedDialogs.h"
#include "project/settings/AppSettings.h"
#include "projectwindow/TProcessViewF.h"
#include "projectwindow/TRepFrmF.h"
#include "tests/projectwindow/WindowChildren.h"

using namespace quillon;

// Builds project windows, fills them with sample data and measures every visible child widget
// against the window. Data rows name a mode and a page; each test makes its own window, selects
// the page and hands the widget to check(), which shows, optionally photographs and measures it.
// One test first performs a real search, so that the result pages have content, and another does
// the same measuring for the process viewer. check() stands outside the slots section, so the test
// runner does not take it for a test.
class ProjectScreensTest : public QObject {
  Q_OBJECT

  void check(QWidget* w, const QString& shotName) {
    // Layouts get their final geometry when the window is shown, so measuring earlier would
    // compare stale sizes. A failed QVERIFY in here leaves just this helper: the failure is
    // recorded, but the calling test goes on to its next statement.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const QString dir = qEnvironmentVariable("QUILLON_SCREENSHOT_DIR");
    if (!dir.isEmpty()) w->grab().save(QDir(dir).filePath(shotName + QStringLiteral(".png")));
    const QRect inside = w->rect();
    for (QWidget* child : w->findChildren<QWidget*>()) {
      // Children of pages that are not selected are hidden and may hold unlaid geometry, so they
      // are skipped. A child that is a window of its own has no position inside w.
      if (!child->isVisibleTo(w) || child->isWindow()) continue;
      // A child's position is relative to its parent, so nested controls are mapped to the
      // window's coordinates before the comparison.
      const QRect r(child->mapTo(w, QPoint(0, 0)), child->size());
      QVERIFY2(inside.contains(r),
               qPrintable(QStringLiteral("%1 leaves the window").arg(child->objectName())));
      if (auto* push = qobject_cast<QPushButton*>(child)) {
        // The ampersand marks the Alt key and takes no room, so "&Search" is measured as "Search".
        // A text 40 pixels wide needs a button of at least 46.
        const int text =
            push->fontMetrics().horizontalAdvance(push->text().remove(QLatin1Char('&')));
        QVERIFY2(push->width() >= text + 6,
                 qPrintable(QStringLiteral("%1 is cut").arg(push->objectName())));
      } else if (auto* label = qobject_cast<QLabel*>(child); label && !label->wordWrap()) {
        // A label without word wrap has to show its text in full width. Labels that wrap are left
        // out, because they can grow downwards instead.
        const QSize hint = label->minimumSizeHint();
        if (hint.isValid() && !label->text().isEmpty())
          QVERIFY2(label->width() >= hint.width(),
                   qPrintable(QStringLiteral("label \"%1\" is cut").arg(label->text())));
      }
    }
  }

 private slots:
  void pages_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("page");
    // The empty first entry lets the mode number, which starts at 1, serve directly as the index.
    const char* modes[] = {"", "single-search", "single-replace", "multi-search", "multi-replace"};
    const char* pages[] = {"single",   "sources", "words", "controls",
                           "filelist", "change",  "report"};
    for (int m = 1; m <= 4; ++m) {
      for (int p = 0; p < 7; ++p) {
        const bool single = m <= 2;
        // File list and report exist in each mode, the single page in modes 1 and 2, sources,
        // words and controls in 3 and 4, and change in the replace modes 2 and 4. That gives 3, 4,
        // 5 and 6 rows for modes 1 to 4, 18 in all.
        const bool shown = p == 4 || p == 6 || (p == 0 && single) ||
                           (p >= 1 && p <= 3 && !single) || (p == 5 && (m == 2 || m == 4));
        if (shown)
          QTest::newRow(qPrintable(
              QStringLiteral("%1-%2").arg(QLatin1String(modes[m]), QLatin1String(pages[p]))))
              << m << p;
      }
    }
  }
  void pages() {
    QFETCH(int, mode);
    QFETCH(int, page);
    TAppDefRec rec;
    ScriptedDialogs dialogs;
    TRepFrmF w(mode, rec, dialogs);
    w.setCaption(QStringLiteral("New Project1"));
    TSrcFileSelRec s;
    s.SourcePath = T("/home/user/texts/");
    s.IncludeMasks = T("*.txt");
    s.DestDir = T("/home/user/out/");
    w.document().Sources = {s, s};
    w.document().Sources[1].SourcePath = T("/home/user/more/");
    TWordObj a, b;
    a.SearchText = T("abc");
    a.ReplaceText = T("xyz");
    b.SearchText = T("b");
    b.RegExUse = true;
    // The multi modes take their search from word rules, the single modes from the text box on the
    // page. Sources was assigned directly, hence the explicit notification.
    if (mode >= 3) {
      w.document().AddWordRule(a);
      w.document().AddWordRule(b);
      w.document().notifySourcesChanged();
      ui::checkPage(w)->check();
    } else {
      ui::searchTextBox(w)->setPlainText(QStringLiteral("needle"));
    }
    w.showPage(page);
    // Without this check a page that was not selected would be measured and saved under another
    // page's name.
    QCOMPARE(w.currentPage(), page);
    check(&w, QString::fromLatin1(QTest::currentDataTag()));
  }

  // The File List and Report pages filled by a real run over a small tree.
  void resultsAfterRun_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("multi-search") << int(kModeMultiSearch);
    QTest::newRow("multi-replace") << int(kModeMultiReplace);
  }
  void resultsAfterRun() {
    QFETCH(int, mode);
    QTemporaryDir tree;
    QVERIFY(QDir(tree.path()).mkpath(QStringLiteral("letters/old")));
    const char* files[] = {"notes.txt", "todo.txt", "letters/to-anna.txt", "letters/old/1999.txt"};
    for (const char* name : files) {
      QFile f(tree.filePath(QLatin1String(name)));
      QVERIFY(f.open(QIODevice::WriteOnly));
      // Each of the four files holds the word twice, so the result pages get several files with
      // more than one hit.
      f.write("the needle and another needle\r\n");
    }
    TAppDefRec rec;
    ScriptedDialogs dialogs;
    TRepFrmF w(mode, rec, dialogs);
    w.setCaption(QStringLiteral("New Project1"));
    TSrcFileSelRec s;
    s.SourcePath = toTString(tree.path() + QLatin1Char('/'));
    s.IncludeMasks = T("*.txt");
    s.DestDir = toTString(tree.filePath(QStringLiteral("out")) + QLatin1Char('/'));
    w.document().Sources = {s};
    TWordObj a;
    a.SearchText = T("needle");
    w.document().AddWordRule(a);
    w.document().notifySourcesChanged();
    // wait() counts signals that arrive after it has started, so this works because the run ends
    // from the event loop and not inside SearchBtnClick().
    QSignalSpy ended(w.runControl(), &RunControl::runEnded);
    w.SearchBtnClick();
    QVERIFY(ended.wait(10000));
    w.showPage(kPageFileList);
    check(&w, QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral("-results"));
    w.showPage(kPageReport);
    check(&w, QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral("-results-report"));
  }

  void processViewer() {
    TProcessViewF v;
    v.FoundText = QStringLiteral("120");
    // The folder is shortened to the viewer's own PathChars before it is set, since the full path
    // is long enough to overrun a label.
    v.FolderText = TProcessViewF::shortenPath(
        QStringLiteral("/home/user/projects/quillon/tests/data/deep/folder/"), v.PathChars);
    v.FileText = QStringLiteral("/home/user/a.txt");
    v.RefreshTimerTimer();
    v.runStarted();
    check(&v, QStringLiteral("process-viewer"));
  }
};

// The configuration folder is set before QApplication exists, so that settings read at start-up
// come from there. Being declared first, it is also removed last, after the test and the
// application are gone.
int main(int argc, char** argv) {
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  QApplication app(argc, argv);
  ProjectScreensTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qtest_projectwindow_screens.moc"
