// The main window: mode buttons, drop area, start-up ticks and closing.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "project/ProjectDocument.h"
#include "project/UserDialogs.h"
#include "project/settings/AppSettings.h"
#include "project/settings/RecentFiles.h"
#include "projectwindow/ProjectWindowHost.h"
#include "projectwindow/TRepFrmF.h"
#include "shell/DropAreaPanel.h"
#include "shell/ShellDialogs.h"
#include "shell/TRepMainF.h"
#include "views/DialogDefaults.h"
#include "views/ScriptedDialogs.h"
#include "views/SourceDialogs.h"
#include "views/TImportFilesF.h"
#include "views/TWordEditF.h"

using namespace quillon;

namespace {

// A project window that records what the main window does with it.
class FakeProjectWindow : public QWidget, public ProjectWindowHost {
 public:
  // Has no parent widget and is a top-level window, like a real project window. The log belongs to
  // the test and is shared by all fakes, so it shows the order in which they were asked.
  FakeProjectWindow(int mode, QStringList* log)
      : QWidget(nullptr, Qt::Window), mode_(mode), log_(log) {}
  QWidget* hostWidget() override { return this; }
  int mode() const override { return mode_; }
  QString projectFileName() const override { return file_; }
  void setCaption(const QString& c) override { setWindowTitle(c); }
  void openProject(const QString& f) override { file_ = f; }
  // Rows are appended, so a second call would show up as a larger count instead of replacing the
  // first.
  void applySourceRows(const std::vector<std::string>& rows) override {
    rows_.insert(rows_.end(), rows.begin(), rows.end());
  }
  bool addWordRule(const TWordObj& w) override {
    rules_.push_back(w);
    return true;
  }
  void setStartReplaceFlag(bool on) override { startReplace_ = on; }
  void pressSearch() override { searched_ = true; }
  // Records the question before answering it, so a window that refuses appears in the log too.
  bool canClose() override {
    log_->append(windowTitle());
    return !refuse;
  }
  // The hook runs while the window is still open, which lets a test call back into the main window
  // in the middle of its closing loop.
  void closeWindow() override {
    if (onClose) onClose();
    close();
  }
  // Set by a test to make this window veto closing.
  bool refuse = false;
  std::function<void()> onClose;
  int mode_;
  QString file_;
  std::vector<std::string> rows_;
  std::vector<TWordObj> rules_;
  bool startReplace_ = false;
  bool searched_ = false;
  QStringList* log_;
};

}  // namespace

// Each test gets a fresh main window whose dialogs, clock and project windows are replaced by
// scripted ones, so a click can be followed by direct checks of what was opened, asked or stored.
// Most tests see fake project windows; those about reading and saving projects use real ones. The
// start-up timer is stopped in init(), and tests that need its ticks either restart it or call the
// handler themselves.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void captionAndFilter();
  void modeCommandsUseTheirTag_data();
  void modeCommandsUseTheirTag();
  void senderWithoutTagDoesNothing();
  void dropSplitsProjectsFromPaths_data();
  void dropSplitsProjectsFromPaths();
  void dropEventReachesTheWindow();
  void closeAsksLastFirstAndStaysOnRefusal();
  void autoCloseDoesNotReenter();
  void autoCloseWindowClosesMain();
  void startupTicks_data();
  void startupTicks();
  void openUsesDialogAndOpensProject();
  void commandLineBuildsAndStartsAJob();
  void commandLineOpensProjectFiles();
  void recentMenuEmptyHasDisabledClear();
  void recentMenuOrderAndLimit();
  void recentItemOpensAndRefreshes();
  void recentEqualTimesInIndexOrder();
  void clearRecentFiles();
  void droppedProjectIsReadByItsWindow();
  void unwritableStoreKeepsTheRecentMenu();
  void dialogServicesTakeTheSettings();
  void optionsAndAboutGoThroughTheDialogs();
  void messageBoxBelongsToTheWindowThatAsked();
  void buttonsHaveMnemonics();
  void savingPutsTheProjectOnRecentFiles_data();
  void savingPutsTheProjectOnRecentFiles();

 private:
  // The cast holds as long as the factory from init() is in place; a test that installs another
  // factory must not use this. With no windows the index is -1, for which value() returns null.
  FakeProjectWindow* lastWindow() const {
    return static_cast<FakeProjectWindow*>(
        main_->projectWindows().value(main_->projectWindows().size() - 1));
  }
  // The "Recent Files" menu as (object name, caption, enabled) lines.
  QStringList recentMenu() const {
    QStringList lines;
    for (QAction* a : main_->RecentFilesMI->actions())
      lines << QStringLiteral("%1|%2|%3")
                   .arg(a->objectName(), a->text(), a->isEnabled() ? "on" : "off");
    return lines;
  }
  // Adds the extension of the running build, so the same test works in both builds. The file is
  // not created here.
  QString projectPath(const QString& name) const {
    return QDir(dir_.path()).filePath(name + TRepMainF::projectFileExtension());
  }
  void answerImportDialog(bool ok);
  // The path has to be queued first, because the open dialog asks for its answer within the click
  // handler.
  void openThroughDialog(const QString& file) {
    dialogs_.setNextPath(file);
    main_->OpenBtnClick();
  }
  ScriptedDialogs dialogs_;
  TRepMainF* main_ = nullptr;
  // Each reading of the clock adds 0.01, so files opened in quick succession still get different
  // times and a definite order.
  double clock_ = 45000;
  QStringList log_;
  // Shared by all tests of the object, unlike the main window.
  QTemporaryDir dir_;
};

void MainWindowTest::init() {
  log_.clear();
  // The store is emptied before the main window is made, so nothing saved by an earlier test can
  // reach it.
  openSettingsStore()->clear();
  dialogs_.reset();
  main_ = new TRepMainF;
  main_->setDialogs(dialogs_);
  clock_ = 45000;
  main_->Recent.now = [this] { return clock_ += 0.01; };
  // Otherwise ticks could arrive in any test that runs the event loop, and open windows or load
  // settings halfway through it.
  main_->StartupTimer->stop();
  // Fakes stand in for the full project window, which keeps tests of the main window's bookkeeping
  // free from documents and runs.
  main_->setProjectWindowFactory([this](int mode, TRepMainF*) -> ProjectWindowHost* {
    return new FakeProjectWindow(mode, &log_);
  });
}

void MainWindowTest::cleanup() {
  delete main_;
  main_ = nullptr;
}

void MainWindowTest::captionAndFilter() {
  // The two builds have different names and file extensions; the button and menu texts checked
  // further down are common to both.
  if constexpr (kWideBuild) {
    QCOMPARE(main_->windowTitle(), QStringLiteral("Unicode Quillon Lite"));
    QCOMPARE(TRepMainF::projectFileFilter(),
             QStringLiteral("Unicode Quillon Files *.uqvf (*.uqvf)"));
  } else {
    QCOMPARE(main_->windowTitle(), QStringLiteral("Quillon Lite"));
    QCOMPARE(TRepMainF::projectFileFilter(), QStringLiteral("Quillon Data Files *.qvf (*.qvf)"));
  }
  QCOMPARE(main_->StartBtn1->text(), QStringLiteral("Single &Search"));
  QCOMPARE(main_->StartBtn4->text(), QStringLiteral("M&ulti Replace"));
  QCOMPARE(main_->ExitBtn->text(), QStringLiteral("E&xit"));
  QCOMPARE(main_->RecentFilesMI->title(), QStringLiteral("Recent Files"));
  QCOMPARE(main_->OptionsM->text(), QStringLiteral("Options"));
  QCOMPARE(main_->DropDownAreaLbl->text(), QStringLiteral("Drag&Drop Area"));
  QCOMPARE(main_->StartupTimer->interval(), 100);
}

void MainWindowTest::modeCommandsUseTheirTag_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("mode");
  QTest::newRow("button single search") << "StartBtn1" << 1;
  QTest::newRow("button single replace") << "StartBtn2" << 2;
  QTest::newRow("button multi search") << "StartBtn3" << 3;
  QTest::newRow("button multi replace") << "StartBtn4" << 4;
  QTest::newRow("menu single search") << "NewMI1" << 1;
  QTest::newRow("menu multi replace") << "NewMI4" << 4;
}

void MainWindowTest::modeCommandsUseTheirTag() {
  QFETCH(QString, name);
  QFETCH(int, mode);
  // The name may belong to a button or to a menu action, so one test body serves both kinds of
  // row.
  if (auto* b = main_->findChild<QPushButton*>(name)) {
    QTest::mouseClick(b, Qt::LeftButton);
  } else {
    auto* a = main_->findChild<QAction*>(name);
    QVERIFY(a);
    a->trigger();
  }
  QCOMPARE(main_->projectWindows().size(), 1);
  QCOMPARE(lastWindow()->mode(), mode);
  QCOMPARE(lastWindow()->windowTitle(), QStringLiteral("New Project1"));
  QVERIFY(lastWindow()->isVisible());
  // A second click shows that the number in the caption counts windows across modes and is not
  // tied to one button.
  main_->StartBtn1->click();
  QCOMPARE(lastWindow()->windowTitle(), QStringLiteral("New Project2"));
  QCOMPARE(main_->ProjectCounter, 2);
}

// Valid tags run from 1 to 4. A sender with no tag, with 0 or with 5 must open nothing and must
// not use up a project number.
void MainWindowTest::senderWithoutTagDoesNothing() {
  QObject noTag;
  main_->StartBtnClick(&noTag);
  noTag.setProperty("Tag", 0);
  main_->StartBtnClick(&noTag);
  noTag.setProperty("Tag", 5);
  main_->StartBtnClick(&noTag);
  QVERIFY(main_->projectWindows().isEmpty());
  QCOMPARE(main_->ProjectCounter, 0);
}

void MainWindowTest::dropSplitsProjectsFromPaths_data() {
  QTest::addColumn<QStringList>("dropped");   // names below the temporary folder
  QTest::addColumn<QStringList>("projects");  // opened in their own windows
  QTest::addColumn<QStringList>("waiting");   // kept for the next mode button
  // A build recognises just its own extension as a project; the other one serves as the
  // counterexample in the rows below.
  const QString ext = kWideBuild ? QStringLiteral(".uqvf") : QStringLiteral(".qvf");
  const QString other = kWideBuild ? QStringLiteral(".qvf") : QStringLiteral(".uqvf");
  QTest::newRow("project and text file") << QStringList{"job" + ext, "notes.txt"}
                                         << QStringList{"job" + ext} << QStringList{"notes.txt"};
  QTest::newRow("extension in capitals")
      << QStringList{"JOB" + ext.toUpper()} << QStringList{"JOB" + ext.toUpper()} << QStringList{};
  QTest::newRow("other build's project is a plain file")
      << QStringList{"old" + other} << QStringList{} << QStringList{"old" + other};
  QTest::newRow("missing paths are skipped") << QStringList{"gone.txt", "notes.txt", "gone" + ext}
                                             << QStringList{} << QStringList{"notes.txt"};
  QTest::newRow("folders wait too, even named like a project")
      << QStringList{"tree", "folder" + ext} << QStringList{}
      << QStringList{"tree", "folder" + ext};
}

void MainWindowTest::dropSplitsProjectsFromPaths() {
  QFETCH(QStringList, dropped);
  QFETCH(QStringList, projects);
  QFETCH(QStringList, waiting);
  QTemporaryDir dir;
  QDir d(dir.path());
  const QString ext = kWideBuild ? QStringLiteral(".uqvf") : QStringLiteral(".qvf");
  // Existence is all that matters here, so the files stay empty. The temporary QFile closes again
  // at the end of the statement.
  for (const char* f : {"notes.txt"}) QFile(d.filePath(f)).open(QIODevice::WriteOnly);
  for (const QString& f : {QString("job" + ext), QString("JOB" + ext.toUpper()),
                           QStringLiteral("old.qvf"), QStringLiteral("old.uqvf")})
    QFile(d.filePath(f)).open(QIODevice::WriteOnly);
  d.mkdir(QStringLiteral("tree"));
  // A folder with a project's extension shows that the name alone does not make a project.
  d.mkdir("folder" + ext);
  // A path left from an earlier drop must be gone afterwards: a new drop replaces the waiting list
  // and does not add to it.
  main_->DroppedFiles = QStringList{QStringLiteral("/left/over")};
  main_->Flags.AutoCloseFlag = true;
  QStringList paths;
  for (const QString& f : dropped) paths << d.filePath(f);
  main_->DropFiles(paths);

  QStringList opened;
  for (ProjectWindowHost* w : main_->projectWindows())
    opened << QFileInfo(w->projectFileName()).fileName();
  QCOMPARE(opened, projects);
  // Each opened project takes a number, while waiting paths take none.
  QCOMPARE(main_->ProjectCounter, projects.size());
  QStringList kept;
  for (const QString& p : main_->DroppedFiles) kept << QFileInfo(p).fileName();
  QCOMPARE(kept, waiting);
  // Opening a project by hand means the user goes on working, so the program must no longer close
  // itself.
  if (!projects.isEmpty()) QVERIFY(!main_->Flags.AutoCloseFlag);

  // The next mode button offers the waiting paths in the import dialog.
  if (!waiting.isEmpty()) {
    // The answer is queued before the click, since the import dialog runs inside it. Cancelling
    // still opens the window, but without rows, and the paths remain for the next attempt.
    answerImportDialog(false);
    main_->StartBtn1->click();
    QCOMPARE(main_->projectWindows().size(), projects.size() + 1);
    QVERIFY(lastWindow()->rows_.empty());
    QCOMPARE(main_->DroppedFiles.size(), waiting.size());  // cancelled: still waiting
    answerImportDialog(true);
    main_->StartBtn3->click();
    // Accepting gives one row for each waiting path, a folder included, and empties the list so
    // that a third window would not be offered them again.
    QCOMPARE(lastWindow()->rows_.size(), size_t(waiting.size()));
    QVERIFY(main_->DroppedFiles.isEmpty());
  }
}

void MainWindowTest::answerImportDialog(bool ok) {
  // The real import dialog, answered by its own buttons.
  dialogs_.importFilesAnswers.setNext([this](const std::vector<std::string>& paths, int mode,
                                             const std::string& dest,
                                             const SourceDefaults& defaults,
                                             std::vector<std::string>& rows) {
    return ShowImportFilesDlg(paths, mode, dest, defaults, rows, main_);
  });
  // The first answer brings up the dialog, this second one operates it. The flag is captured by
  // value because the lambda runs after this function has returned. An unexpected dialog is
  // rejected, so the test fails on its later checks instead of hanging.
  dialogs_.modalAnswers.setNext([ok](QDialog& d) {
    auto* dlg = qobject_cast<TImportFilesF*>(&d);
    if (!dlg) return int(QDialog::Rejected);
    (ok ? dlg->OkBtn1 : dlg->CancelBtn1)->click();
    return d.result();
  });
}

void MainWindowTest::dropEventReachesTheWindow() {
  QTemporaryDir dir;
  const QString file = QDir(dir.path()).filePath(QStringLiteral("a.txt"));
  QFile(file).open(QIODevice::WriteOnly);
  // Only local paths count; a folder's trailing "/" is dropped.
  const QStringList paths =
      localPathsOf({QUrl::fromLocalFile(file), QUrl(QStringLiteral("https://example.invalid/x")),
                    QUrl::fromLocalFile(dir.path() + QStringLiteral("/"))});
  QCOMPARE(paths, (QStringList{file, dir.path()}));
  // The panel's signal is emitted directly, which tests the connection to the main window without
  // having to build a drag and drop event.
  emit main_->DropDownAreaPnl->pathsDropped(paths);
  QCOMPARE(main_->DroppedFiles, (QStringList{file, dir.path()}));
}

void MainWindowTest::closeAsksLastFirstAndStaysOnRefusal() {
  main_->show();
  for (int i = 0; i < 3; ++i) main_->StartBtn1->click();
  // A copy of the list, because closing windows changes the main window's own one.
  auto windows = main_->projectWindows();
  static_cast<FakeProjectWindow*>(windows[1])->refuse = true;
  QSignalSpy closed(main_, &TRepMainF::mainWindowClosed);
  // The middle window refuses. Windows 3 and 1 are asked as well and close, so one refusal does
  // not end the round, but it does keep the main window open.
  QVERIFY(!main_->close());
  QCOMPARE(log_, (QStringList{"New Project3", "New Project2", "New Project1"}));
  QCOMPARE(closed.count(), 0);
  QVERIFY(main_->isVisible());
  QCOMPARE(main_->projectWindows().size(), 1);
  QCOMPARE(main_->projectWindows().first()->hostWidget()->windowTitle(),
           QStringLiteral("New Project2"));

  // Once the last window agrees the main window goes.
  static_cast<FakeProjectWindow*>(main_->projectWindows().first())->refuse = false;
  // Emptied so that the second round shows just who is asked this time.
  log_.clear();
  QVERIFY(main_->close());
  QCOMPARE(log_, QStringList{"New Project2"});
  QCOMPARE(closed.count(), 1);
}

void MainWindowTest::autoCloseDoesNotReenter() {
  main_->show();
  main_->StartBtn1->click();
  main_->StartBtn2->click();
  main_->Flags.AutoCloseFlag = true;
  // The project window tells the main window as it closes, as the full window does.
  for (ProjectWindowHost* w : main_->projectWindows()) {
    auto* f = static_cast<FakeProjectWindow*>(w);
    // Each closing window asks the main window to close again while that is still going through
    // its list. Without protection against this, windows would be asked twice or the closed signal
    // would be sent more than once.
    f->onClose = [this, f] {
      main_->projectWindowClosed(f);
      main_->close();  // what a window closing under AutoCloseFlag asks for
    };
  }
  QSignalSpy closed(main_, &TRepMainF::mainWindowClosed);
  QVERIFY(main_->close());
  QCOMPARE(log_, (QStringList{"New Project2", "New Project1"}));
  QCOMPARE(closed.count(), 1);
  // Deferred deletions and timers must not ask anybody again.
  QTest::qWait(50);
  QCOMPARE(log_.size(), 2);
  QCOMPARE(closed.count(), 1);
}

void MainWindowTest::autoCloseWindowClosesMain() {
  main_->show();
  main_->StartBtn1->click();
  main_->StartBtn1->click();
  QSignalSpy closed(main_, &TRepMainF::mainWindowClosed);
  // Without the flag a closing project window leaves the main window alone.
  main_->projectWindows().last()->hostWidget()->close();
  QTRY_COMPARE(main_->projectWindows().size(), 1);
  // A signal that must not come cannot be waited for, so a short pause gives it the chance to
  // appear.
  QTest::qWait(20);
  QCOMPARE(closed.count(), 0);
  main_->Flags.AutoCloseFlag = true;
  main_->projectWindows().last()->hostWidget()->close();
  QTRY_COMPARE(closed.count(), 1);
  QVERIFY(!main_->isVisible());
}

void MainWindowTest::startupTicks_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<bool>("shown");
  QTest::addColumn<QStringList>("errors");
  // Expected when arguments were given but none names a path. The rows with "-IE" have no path
  // either and expect no message.
  const QString noFile = QStringLiteral("-Error:File or Directory parameter required.");
  QTest::newRow("no arguments") << QStringList{} << true << QStringList{};
  // Hiding takes effect just together with auto close: alone it leaves the window visible, since
  // nothing would ever end a hidden program.
  QTest::newRow("hide only") << QStringList{"-HIDE"} << true << QStringList{noFile};
  QTest::newRow("auto close only") << QStringList{"-AC", "-IE"} << true << QStringList{};
  QTest::newRow("hide and auto close")
      << QStringList{"-HIDE", "-AUTOCLOSE", "-IE"} << false << QStringList{};
  QTest::newRow("short hide and auto close")
      << QStringList{"-H", "-AC", "-IE"} << false << QStringList{};
}

void MainWindowTest::startupTicks() {
  QFETCH(QStringList, args);
  QFETCH(bool, shown);
  QFETCH(QStringList, errors);
  main_->setCommandLineArguments(args);
  main_->StartupTimer->start();
  // The spy can be made after start() because ticks are delivered by the event loop, which first
  // runs in wait(). Three ticks at 100 ms fit well into the limit of 3000.
  QSignalSpy done(main_, &TRepMainF::startupFinished);
  QVERIFY(done.wait(3000));
  QCOMPARE(main_->StartupTicks, 3);
  // The timer has to stop itself after the third tick, or the start-up work would repeat.
  QVERIFY(!main_->StartupTimer->isActive());
  QCOMPARE(main_->isVisible(), shown);
  QCOMPARE(dialogs_.errors, errors);
  QVERIFY(main_->projectWindows().isEmpty());
}

void MainWindowTest::commandLineBuildsAndStartsAJob() {
  QTemporaryDir dir;
  const QString a = QDir(dir.path()).filePath(QStringLiteral("a.txt"));
  QFile(a).open(QIODevice::WriteOnly);
  main_->setCommandLineArguments({"-STX=needle", "-RTX=pin", "-STS", a, dir.path()});
  // The three start-up ticks are called by hand, so the test neither waits nor depends on the
  // timer.
  for (int i = 0; i < 3; ++i) main_->StartupTimerTimer();
  QCOMPARE(main_->projectWindows().size(), 1);
  auto* w = lastWindow();
  QCOMPARE(w->mode(), kModeMultiReplace);  // a replace text and two paths
  QCOMPARE(w->windowTitle(), QStringLiteral("New Project1"));
  // One row for the file and one for the folder. The two text arguments together make a single
  // rule, with "needle" to find and "pin" to put in its place.
  QCOMPARE(w->rows_.size(), size_t(2));
  QCOMPARE(w->rules_.size(), size_t(1));
  QCOMPARE(w->rules_[0].SearchText, T("needle"));
  QCOMPARE(w->rules_[0].ReplaceText, T("pin"));
  QVERIFY(w->searched_);
  QVERIFY(w->isVisible());
  QVERIFY(main_->Flags.StartSearchFlag);
}

void MainWindowTest::commandLineOpensProjectFiles() {
  // The file does not exist; the fake window just stores the name it is given.
  const QString p = projectPath(QStringLiteral("cl"));
  main_->setCommandLineArguments({p, "-STR"});
  for (int i = 0; i < 3; ++i) main_->StartupTimerTimer();
  QCOMPARE(main_->projectWindows().size(), 1);
  auto* w = lastWindow();
  QCOMPARE(w->projectFileName(), p);
  QCOMPARE(w->windowTitle(), QStringLiteral("New Project0"));  // the counter is not advanced
  QVERIFY(w->startReplace_);
  QVERIFY(w->searched_);
  QVERIFY(w->isVisible());
}

void MainWindowTest::openUsesDialogAndOpensProject() {
  // An empty path stands for a cancelled dialog.
  dialogs_.setNextPath(QString());  // cancelled
  main_->Flags.AutoCloseFlag = true;
  main_->OpenBtnClick();
  QCOMPARE(dialogs_.openFileFilters, QStringList{TRepMainF::projectFileFilter()});
  QCOMPARE(dialogs_.parents.value(0).data(), main_);
  QVERIFY(!main_->Flags.AutoCloseFlag);
  QVERIFY(main_->projectWindows().isEmpty());
  QCOMPARE(main_->ProjectCounter, 1);  // counted even when cancelled

  const QString file =
      QDir(dir_.path()).filePath(QStringLiteral("x") + TRepMainF::projectFileExtension());
  dialogs_.setNextPath(file);
  // The other button leads to the same dialog. The caption says 2 because the cancelled attempt
  // used up number 1.
  main_->BitBtn1->click();
  QCOMPARE(main_->projectWindows().size(), 1);
  QCOMPARE(main_->projectWindows().first()->projectFileName(), file);
  QCOMPARE(main_->projectWindows().first()->hostWidget()->windowTitle(),
           QStringLiteral("New Project2"));
}

void MainWindowTest::recentMenuEmptyHasDisabledClear() {
  main_->BuildRecentMenu();
  QCOMPARE(recentMenu(), QStringList{"RecFileClearMI|Clear Recent Files List|off"});
}

void MainWindowTest::recentMenuOrderAndLimit() {
  // With room for three, a, b and c take slots 0, 1 and 2, and the menu lists them newest first.
  // The number in each object name is the slot, not the position, so d appears as RecFileMI0 at
  // the top after replacing a.
  main_->AppDefRec.MaxRecentFileCount = 3;
  for (const char* n : {"a", "b", "c"}) openThroughDialog(projectPath(n));
  QCOMPARE(recentMenu(), (QStringList{
                             "RecFileMI2|" + shortenPath(projectPath("c")) + "|on",
                             "RecFileMI1|" + shortenPath(projectPath("b")) + "|on",
                             "RecFileMI0|" + shortenPath(projectPath("a")) + "|on",
                             "RecFileClearMI|Clear Recent Files List|on",
                         }));
  // A fourth file takes the slot used longest ago.
  openThroughDialog(projectPath("d"));
  QCOMPARE(recentMenu().size(), 4);
  QCOMPARE(recentMenu().first(), "RecFileMI0|" + shortenPath(projectPath("d")) + "|on");
  QVERIFY(!recentMenu().join(QLatin1Char('\n')).contains(shortenPath(projectPath("a"))));
  // Opening a listed file again only moves it to the top.
  openThroughDialog(projectPath("b"));
  QCOMPARE(recentMenu().size(), 4);
  QCOMPARE(recentMenu().first(), "RecFileMI1|" + shortenPath(projectPath("b")) + "|on");
  // Five openings, a, b, c, d and b again, make five windows: a project that is already open gets
  // another one.
  QCOMPARE(main_->projectWindows().size(), 5);

  // What was written is what a new main window reads back.
  TRepMainF again;
  again.StartupTimer->stop();
  // The first tick loads the settings, so one call is enough. The menu then holds three files and
  // the clear command.
  again.StartupTimerTimer();
  QCOMPARE(again.RecentFilesMI->actions().size(), 4);
  QCOMPARE(again.RecentFilesMI->actions().first()->text(), shortenPath(projectPath("b")));
}

void MainWindowTest::recentItemOpensAndRefreshes() {
  openThroughDialog(projectPath("one"));
  openThroughDialog(projectPath("two"));
  main_->Flags.AutoCloseFlag = true;
  const int before = main_->ProjectCounter;
  // The newest file is at position 0, so position 1 is "one", which still has slot 0.
  QAction* older = main_->RecentFilesMI->actions().at(1);
  QCOMPARE(older->objectName(), QStringLiteral("RecFileMI0"));
  older->trigger();
  QVERIFY(!main_->Flags.AutoCloseFlag);
  QCOMPARE(main_->ProjectCounter, before + 1);
  QCOMPARE(lastWindow()->projectFileName(), projectPath("one"));
  QCOMPARE(lastWindow()->windowTitle(), QStringLiteral("New Project%1").arg(before + 1));
  // The menu is read again because triggering the item changes its order: slot 0 has moved to the
  // top.
  QCOMPARE(main_->RecentFilesMI->actions().first()->objectName(), QStringLiteral("RecFileMI0"));
}

void MainWindowTest::recentEqualTimesInIndexOrder() {
  auto store = openSettingsStore();
  // The wide build keeps its keys under a prefix, so the entries have to be written with the same
  // one to be found.
  const QString prefix = kWideBuild ? QStringLiteral("Uni") : QString();
  store->setValue(prefix + "RecentFileCount", 3);
  for (int i = 0; i < 3; ++i) {
    store->setValue(prefix + "RecentFileName" + QString::number(i),
                    QStringLiteral("/p/f%1").arg(i));
    // All three get the same time, which leaves the order to the tie rule. Comparing by time alone
    // could list them in any order.
    store->setValue(prefix + "RecentFileDate" + QString::number(i), 40000.5);
  }
  // Writes the values out before the main window reads them through a store object of its own.
  store->sync();
  main_->StartupTimerTimer();  // first tick: settings and recent files
  QCOMPARE(recentMenu(),
           (QStringList{"RecFileMI0|/p/f0|on", "RecFileMI1|/p/f1|on", "RecFileMI2|/p/f2|on",
                        "RecFileClearMI|Clear Recent Files List|on"}));
}

void MainWindowTest::clearRecentFiles() {
  openThroughDialog(projectPath("x"));
  openThroughDialog(projectPath("y"));
  QCOMPARE(recentMenu().size(), 3);
  // The action is looked up by name first; if it is not a child of the menu, the last entry is
  // taken, which is where the clear command stands.
  QAction* clear = main_->RecentFilesMI->findChild<QAction*>(QStringLiteral("RecFileClearMI"));
  if (!clear) clear = main_->RecentFilesMI->actions().last();
  clear->trigger();
  QCOMPARE(recentMenu(), QStringList{"RecFileClearMI|Clear Recent Files List|off"});
  auto store = openSettingsStore();
  // Emptying the menu is not enough: keys left in the store would bring the files back at the next
  // start.
  for (const QString& key : store->allKeys())
    QVERIFY2(!key.contains("RecentFile"), qPrintable(key));
}

void MainWindowTest::droppedProjectIsReadByItsWindow() {
  const QString file = projectPath(QStringLiteral("multi"));
  {
    TAppDefRec rec;
    ScriptedDialogs dialogs;
    ProjectDocument doc(rec, dialogs);
    // A mode other than the first, so the check below proves that it was read from the file.
    doc.setMode(kModeMultiSearch);
    TWordObj w;
    w.SearchText = T("needle");
    QVERIFY(doc.AddWordRule(w));
    doc.ProjectFileName = file;
    QVERIFY(doc.WriteProjectFile());
  }
  TRepMainF real;  // with the window the main window makes by itself
  real.StartupTimer->stop();
  // No factory is set here, so a full project window reads the file that was just written.
  real.DropFiles({file});
  QCOMPARE(real.projectWindows().size(), 1);
  ProjectWindowHost* w = real.projectWindows().first();
  QCOMPARE(w->mode(), kModeMultiSearch);
  QCOMPARE(w->projectFileName(), file);
  // Reading the file titles the window with the file's name.
  QCOMPARE(w->hostWidget()->windowTitle(), file);
  QVERIFY(real.DroppedFiles.isEmpty());
}

void MainWindowTest::unwritableStoreKeepsTheRecentMenu() {
  openThroughDialog(projectPath(QStringLiteral("kept")));
  const QStringList before = recentMenu();
  QCOMPARE(before.size(), 2);
  QTemporaryDir dir;
  QFile blocker(QDir(dir.path()).filePath(QStringLiteral("blocker")));
  QVERIFY(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // The path runs through an ordinary file as if it were a folder, so the store cannot be created
  // whatever rights the user has.
  const QString path = blocker.fileName() + QStringLiteral("/Quillon.conf");
  main_->setStoreFactory(
      [path] { return std::make_unique<QSettings>(path, QSettings::IniFormat); });
  openThroughDialog(projectPath(QStringLiteral("lost")));
  QCOMPARE(dialogs_.errors,
           (QStringList{"Error ! Quillon default settings can not read from your registry.",
                        "Error ! Quillon settings can not save to your registry."}));
  // The opened project was not added, so the menu keeps showing what the last working store held.
  // One entry and the clear command remain.
  QCOMPARE(recentMenu(), before);
  // The project opens all the same.
  QCOMPARE(lastWindow()->projectFileName(), projectPath(QStringLiteral("lost")));
}

void MainWindowTest::savingPutsTheProjectOnRecentFiles_data() {
  QTest::addColumn<bool>("saveAs");
  QTest::newRow("save") << false;
  QTest::newRow("save as") << true;
}

void MainWindowTest::savingPutsTheProjectOnRecentFiles() {
  QFETCH(bool, saveAs);
  // Saving needs a real document, so this test swaps the fake for the full window. It receives the
  // owner's settings and dialogs, which is why the scripted path below reaches it.
  main_->setProjectWindowFactory([](int mode, TRepMainF* owner) -> ProjectWindowHost* {
    return new TRepFrmF(mode, owner->AppDefRec, owner->dialogs(), owner);
  });
  main_->StartBtn3->click();
  auto* w = dynamic_cast<TRepFrmF*>(main_->projectWindows().value(0));
  QVERIFY(w);
  TWordObj rule;
  rule.SearchText = T("needle");
  QVERIFY(w->document().AddWordRule(rule));
  // Started as from "-AC": a save means the user goes on working with the project.
  main_->Flags.AutoCloseFlag = true;
  const QString file = projectPath(saveAs ? QStringLiteral("savedAs") : QStringLiteral("saved"));
  dialogs_.setNextPath(file);
  // A new project has no file name yet, so a plain save has to ask for one too. No pending answer
  // afterwards proves that the path was used in both rows.
  QVERIFY(saveAs ? w->SaveProjectAs() : w->SaveProject());
  QCOMPARE(dialogs_.pendingAnswers(), 0);
  QCOMPARE(dialogs_.parents.value(0).data(), w);
  QVERIFY(!main_->Flags.AutoCloseFlag);
  QStringList names;
  for (const RecentFileEntry& e : main_->Recent.Entries) names << e.FileName;
  QCOMPARE(names, QStringList{file});
  QCOMPARE(recentMenu().value(0).section(QLatin1Char('|'), 0, 0), QStringLiteral("RecFileMI0"));
}

void MainWindowTest::dialogServicesTakeTheSettings() {
  main_->AppDefRec.CaseSensChk = true;
  main_->AppDefRec.RegExUseChk = false;
  main_->AppDefRec.IncFilePtr = T("*.log");
  main_->AppDefRec.SubDirs = false;
  const SourceDefaults d = main_->sourceDefaults();
  QCOMPARE(d.includeMasks, T("*.log"));
  QVERIFY(!d.subDirs);

  // The program's dialogs open the word dialog with the settings' defaults.
  ShellDialogs shell;
  bool seen = false;
  bool caseTicked = false;
  // The real dialog services are used, and the scripted answer operates the word dialog they open.
  // The tick is read before the click, while it still shows the default and nothing a user chose.
  dialogs_.modalAnswers.setNext([&](QDialog& d) {
    auto* dlg = qobject_cast<TWordEditF*>(&d);
    if (!dlg) return int(QDialog::Rejected);
    seen = true;
    caseTicked = dlg->CaseChk->isChecked();
    dlg->OldE->setPlainText(QStringLiteral("word"));
    dlg->OkBtn->click();
    return d.result();
  });
  const WordDlgResult r =
      shell.addWord(main_, kModeMultiSearch, wordDefaultsOf(main_->AppDefRec));
  QVERIFY(seen);
  QVERIFY(caseTicked);
  QCOMPARE(dialogs_.parents.value(0), main_);
  QVERIFY(r.ok);
  QCOMPARE(r.rule.SearchText, T("word"));
  // The default has to survive into the finished rule, not just appear in the dialog.
  QVERIFY(r.rule.CaseSens);
  if constexpr (!kWideBuild) QVERIFY(!r.rule.RegExUse);
}

// The options window works on the main window's own settings; both it and the about box
// are the main window's dialogs, so a test answers them.
void MainWindowTest::optionsAndAboutGoThroughTheDialogs() {
  main_->AppDefRec.IncFilePtr = T("*.log");
  TAppDefRec* edited = nullptr;
  dialogs_.optionsAnswers.setNext([&edited](TAppDefRec& settings) {
    // Keeps the address to show that the dialog edits the main window's own settings. With a copy,
    // "*.md" would be lost when the dialog closes.
    edited = &settings;
    settings.IncFilePtr = T("*.md");
  });
  main_->OptionsM->trigger();
  QCOMPARE(edited, &main_->AppDefRec);
  QCOMPARE(main_->AppDefRec.IncFilePtr, T("*.md"));
  QCOMPARE(main_->sourceDefaults().includeMasks, T("*.md"));
  QCOMPARE(dialogs_.parents.value(0), main_);

  // The options dialog was the first entry in the list of parents, so the about box is the second,
  // at index 1.
  main_->AboutM->trigger();
  QCOMPARE(dialogs_.aboutBoxes, 1);
  QCOMPARE(dialogs_.parents.value(1), main_);
  QVERIFY(dialogs_.unanswered.isEmpty());
}

int main(int argc, char** argv) {
  // Settings go to a private folder, never the developer's own.
  QTemporaryDir config;
  // Has to come before QApplication and the first settings store. init() clears the store, which
  // without this line would wipe the user's own settings.
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  QApplication app(argc, argv);
  MainWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qtest_mainwindow.moc"

// Every button of the main window has an Alt key of its own, none taken by the menu bar.
void MainWindowTest::buttonsHaveMnemonics() {
  // Starts with the menu bar's keys, so a button that uses one of them fails just like a button
  // that repeats another's.
  QList<QChar> keys{QLatin1Char('f'), QLatin1Char('t')};  // File, Tools
  for (QPushButton* b : main_->findChildren<QPushButton*>()) {
    // A hidden button cannot be reached by its key, so it may share one.
    if (!b->isVisibleTo(main_)) continue;
    const QString text = b->text();
    const qsizetype amp = text.indexOf(QLatin1Char('&'));
    QVERIFY2(amp >= 0 && amp + 1 < text.size(), qPrintable(text));
    // Alt keys ignore case, so "S" and "s" count as the same. In "E&xit" the ampersand is at index
    // 1 and the key is the "x" at index 2.
    const QChar key = text.at(amp + 1).toLower();
    QVERIFY2(!keys.contains(key), qPrintable(text));
    keys << key;
  }
}

// A box belongs to the window that asked: a project window's question does not bring the
// main window up above it.
void MainWindowTest::messageBoxBelongsToTheWindowThatAsked() {
  main_->show();
  QWidget project;
  project.setWindowTitle(QStringLiteral("Project 1"));
  project.show();
  project.activateWindow();
  // Window activation is done by the desktop and takes time; asking for the active window earlier
  // could find none or the main window.
  QVERIFY(QTest::qWaitForWindowActive(&project));
  // No asker: the active window; an asker that is shown: its own window.
  QCOMPARE(ShellDialogs::boxOwner(nullptr), &project);
  QCOMPARE(ShellDialogs::boxOwner(main_), main_);
  // Created after its parent was shown, the button itself stays invisible. What counts is that the
  // window around it is on screen.
  QPushButton inProject(&project);
  QCOMPARE(ShellDialogs::boxOwner(&inProject), &project);
  ShellDialogs shell;
  QPointer<QWidget> owner;
  bool seen = false;
  // Queued before ask(), which blocks in the box's own event loop until the box closes. The lambda
  // runs in that loop, notes the owner and closes the box; set up afterwards it would never get
  // its turn.
  QTimer::singleShot(0, this, [&] {
    QWidget* box = QApplication::activeModalWidget();
    seen = box != nullptr;
    if (!box) return;
    owner = box->parentWidget();
    box->close();
  });
  shell.ask(&inProject, kAskYesNo, QStringLiteral("Go on?"));
  QVERIFY(seen);
  QCOMPARE(owner.data(), &project);
  // A hidden asker and no active window: no owner (a hidden parent would hide the box).
  project.hide();
  // Both windows are hidden, so neither the asker's own window nor an active one is left to own
  // the box.
  main_->hide();
  QCOMPARE(ShellDialogs::boxOwner(main_), nullptr);
}
