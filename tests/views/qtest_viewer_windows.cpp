// Every viewer window opens wholly on the screen and closes on Escape, as the dialogs do.
#include <QFile>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include "project/ResultRecord.h"
#include "views/TDetailF.h"
#include "views/TDiffF.h"
#include "views/TDosyaGosterF.h"
#include "views/TMatchesF.h"
#include "views/TPreviewF.h"

using namespace quillon;

using WindowMaker = std::function<QWidget*(const QTemporaryDir&)>;
// Needed because the factory travels through a data table: Qt Test stores each cell as a QVariant,
// so std::function has to be known as a metatype.
Q_DECLARE_METATYPE(WindowMaker)

namespace {

// Lives at namespace scope, so it outlasts the matches window that is built with it.
TFoundFileList noResults;

// The QFile closes when the function returns, which flushes the text to disk before the path is
// used. An open that fails gives an empty path.
QString writeFile(const QTemporaryDir& dir, const char* name, const char* text) {
  QFile f(dir.filePath(QString::fromLatin1(name)));
  if (!f.open(QIODevice::WriteOnly)) return {};
  f.write(text);
  return f.fileName();
}

}  // namespace

class ViewerWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  // Both tests run over the same rows, so a window added to escapeCloses_data gets both checks.
  void opensWhollyOnTheScreen_data() { escapeCloses_data(); }
  void opensWhollyOnTheScreen() {
    QFETCH(WindowMaker, make);
    QTemporaryDir dir;
    // A QPointer turns null by itself if the window deletes itself on closing. The delete at the
    // end is then a delete of null, which does nothing.
    QPointer<QWidget> window = make(dir);
    QVERIFY(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The available geometry leaves out task bars and docks, so a window that reaches under one
    // fails too.
    const QRect area = window->screen()->availableGeometry();
    QVERIFY2(area.contains(window->geometry()),
             qPrintable(QStringLiteral("%1x%2 on %3x%4")
                            .arg(window->width()).arg(window->height())
                            .arg(area.width()).arg(area.height())));
    delete window.data();
  }

  void escapeCloses_data() {
    QTest::addColumn<WindowMaker>("make");
    QTest::newRow("detail viewer") << WindowMaker([](const QTemporaryDir&) -> QWidget* {
      return new TDetailF(nullptr);
    });
    QTest::newRow("comparison window") << WindowMaker([](const QTemporaryDir& dir) -> QWidget* {
      QString error;
      return TDiffF::openDiff(writeFile(dir, "a.txt", "one\r\n"), writeFile(dir, "b.txt", "two\r\n"),
                              0, nullptr, &error);
    });
    QTest::newRow("print preview") << WindowMaker([](const QTemporaryDir&) -> QWidget* {
      return new TPreviewF(nullptr);
    });
    QTest::newRow("matches window") << WindowMaker([](const QTemporaryDir& dir) -> QWidget* {
      return new TMatchesF(noResults, dir.path().toStdString(), 1, nullptr);
    });
    QTest::newRow("matched words window") << WindowMaker([](const QTemporaryDir&) -> QWidget* {
      return TDosyaGosterF::showText(QStringLiteral("matched Words"), QStringLiteral("needle"), nullptr);
    });
    QTest::newRow("matched lines window") << WindowMaker([](const QTemporaryDir&) -> QWidget* {
      return TDosyaGosterF::showLines(QStringLiteral("Matched Lines"), {QStringLiteral("a")}, nullptr);
    });
  }
  void escapeCloses() {
    QFETCH(WindowMaker, make);
    QTemporaryDir dir;
    QPointer<QWidget> window = make(dir);
    QVERIFY(window);
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // The key goes to the child that holds the focus, as a typed key would, so a child that
    // swallowed Escape would fail the test.
    QWidget* target = window->focusWidget() ? window->focusWidget() : window.data();
    QTest::keyClick(target, Qt::Key_Escape);
    // Hidden and destroyed both count as closed. The check is repeated while events run, since a
    // deferred deletion needs the event loop.
    QTRY_VERIFY(!window || !window->isVisible());
    delete window.data();
  }
};

QTEST_MAIN(ViewerWindowsTest)
#include "qtest_viewer_windows.moc"
