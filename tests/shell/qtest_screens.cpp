// Every shell window laid out at the desktop's font: each visible control lies inside
// its window and gets at least the size it asks for, so no caption is cut. With
// QUILLON_SCREENSHOT_DIR set each window is also saved there as a PNG, to be looked at.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "project/UserDialogs.h"
#include "project/settings/AppSettings.h"
#include "shell/TAboutF.h"
#include "shell/TMsgShowF.h"
#include "shell/TPrmF.h"
#include "shell/TProgressF.h"
#include "shell/TRepMainF.h"

using namespace quillon;

// Builds each window in a chosen state and hands it to check(), which shows it, measures its child
// widgets and may save a picture. The data rows pick the message kind or the options page, and
// their tags serve as picture names, so two rows with one tag would overwrite each other's file.
class ScreensTest : public QObject {
  Q_OBJECT

 private slots:
  void mainWindow();
  void messageWindows_data();
  void messageWindows();
  void progressAndAbout();
  void optionsPages_data();
  void optionsPages();

 private:
  void check(QWidget* w, const QString& shotName);
};

// Positions are final only once the window is exposed, so it is shown and waited for before
// anything is measured. A failed QVERIFY here returns from check() alone; the calling test is
// marked failed but runs on.
void ScreensTest::check(QWidget* w, const QString& shotName) {
  w->show();
  QVERIFY(QTest::qWaitForWindowExposed(w));
  const QRect inside = w->rect();
  for (QWidget* child : w->findChildren<QWidget*>()) {
    // Controls on a tab page that is not current are skipped, which is why the options pages need
    // a row each. A child that is a window has its own frame and is not bound by this one.
    if (!child->isVisibleTo(w) || child->isWindow()) continue;
    // A child's own position is relative to its parent: at 5,5 in a box at 10,20 it lies at 15,25
    // in the window.
    const QRect r(child->mapTo(w, QPoint(0, 0)), child->size());
    QVERIFY2(inside.contains(r), qPrintable(QStringLiteral("%1 leaves the window: %2,%3 %4x%5")
                                                .arg(child->objectName())
                                                .arg(r.x())
                                                .arg(r.y())
                                                .arg(r.width())
                                                .arg(r.height())));
    // Comes before the wider button test, since a push button is also a QAbstractButton and would
    // be held to the stricter size hint there.
    if (auto* push = qobject_cast<QPushButton*>(child)) {
      // Push buttons may be narrower than the style's usual width, never than their text.
      const int text = push->fontMetrics().horizontalAdvance(push->text().remove(QLatin1Char('&')));
      // Six pixels are left over for the frame: a caption 40 wide needs a button of at least 46.
      QVERIFY2(push->width() >= text + 6,
               qPrintable(QStringLiteral("%1 is cut").arg(push->objectName())));
    } else if (qobject_cast<QAbstractButton*>(child) || qobject_cast<QLabel*>(child)) {
      // A wrapping label breaks its text to fit, so its width says nothing about a cut; an invalid
      // hint gives nothing to compare.
      const QSize hint = child->minimumSizeHint();
      const auto* label = qobject_cast<QLabel*>(child);
      const bool wraps = label && label->wordWrap();
      if (!wraps && hint.isValid())
        QVERIFY2(
            child->width() >= hint.width(),
            qPrintable(QStringLiteral("%1 is cut: %2 < %3")
                           .arg(child->objectName().isEmpty() ? child->metaObject()->className()
                                                              : child->objectName())
                           .arg(child->width())
                           .arg(hint.width())));
    }
  }
  const QString dir = qEnvironmentVariable("QUILLON_SCREENSHOT_DIR");
  if (!dir.isEmpty()) {
    QDir().mkpath(dir);
    QVERIFY(w->grab().save(QDir(dir).filePath(shotName + QStringLiteral(".png"))));
  }
}

void ScreensTest::mainWindow() {
  TRepMainF main;
  // check() runs the event loop while it waits, and the timer could fire in the middle of it.
  main.StartupTimer->stop();
  check(&main, QStringLiteral("main"));
}

void ScreensTest::messageWindows_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("text");
  QTest::newRow("msg0") << 0 << "The project was saved.";
  QTest::newRow("msg1") << 1 << "Do you want to start the replace operation?";
  QTest::newRow("msg2") << 2 << "Save changes to the project \"Customer letters\"?";
  QTest::newRow("msg3") << 3
                        << "The file /home/user/documents/reports/2024/quarterly-summary.txt has "
                           "been changed outside. Reload it?";
  QTest::newRow("msg4") << 4 << "Overwrite the existing copy in the destination directory?";
}

void ScreensTest::messageWindows() {
  QFETCH(int, kind);
  QFETCH(QString, text);
  TMsgShowF dlg;
  dlg.MsgKind = kind;
  dlg.setMessageText(text);
  dlg.show();
  // The wait needs a window already on screen, hence the show() before it; the second show() in
  // check() changes nothing.
  QTRY_VERIFY(dlg.buttonsActive());
  check(&dlg, QString::fromLatin1(QTest::currentDataTag()));
}

void ScreensTest::progressAndAbout() {
  TProgressF progress;
  progress.setRange(100, 40);
  check(&progress, QStringLiteral("progress"));
  TAboutF about;
  check(&about, QStringLiteral("about"));
}

// Page 1 comes twice, as the custom choices put further controls to use there.
void ScreensTest::optionsPages_data() {
  QTest::addColumn<int>("page");
  QTest::addColumn<bool>("custom");
  QTest::newRow("options0") << 0 << false;
  QTest::newRow("options1") << 1 << false;
  QTest::newRow("options1custom") << 1 << true;
  QTest::newRow("options2") << 2 << false;
  QTest::newRow("options3") << 3 << false;
}

void ScreensTest::optionsPages() {
  QFETCH(int, page);
  QFETCH(bool, custom);
  TAppDefRec rec;
  rec.SourceDir = T("/home/user/");
  rec.DestDir = T("/home/user/out/");
  // Filled in before the dialog is built, because the constructor reads the record.
  if (custom) {
    rec.DateOption = 7;
    rec.FileSizeOption = 7;
    rec.MinFileSize = 1000;
  }
  TPrmF dlg(rec);
  dlg.PageControl->setCurrentIndex(page);
  check(&dlg, QString::fromLatin1(QTest::currentDataTag()));
}

// Written out instead of QTEST_MAIN so that the settings folder is in place before the application
// starts.
int main(int argc, char** argv) {
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  QApplication app(argc, argv);
  ScreensTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qtest_screens.moc"
