// The one dialog seam: a window finds the dialogs attached to it or to a parent, else the
// application's; scripted dialogs answer from their queues in order, record what was
// shown and to which window, and fail loudly on a question nobody answered.

#include <sys/resource.h>

#include <QApplication>
#include <QDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <memory>

#include "project/settings/AppSettings.h"
#include "views/Dialogs.h"
#include "views/ScriptedDialogs.h"

using namespace quillon;

namespace {

constexpr const char* kUnansweredChild = "QUILLON_DIALOGS_UNANSWERED_CHILD";

// Asks the dialog of kind with nothing queued; its answer as text.
QString askUnanswered(ScriptedDialogs& d, const QString& kind) {
  QWidget* p = nullptr;
  auto flag = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
  if (kind == "ask") return QString::number(d.ask(p, kAskYesNoCancel, "Go on?"));
  if (kind == "confirm") return flag(d.confirm(p, "Sure?"));
  if (kind == "warnYesNo") return flag(d.warnYesNo(p, "Open it?"));
  if (kind == "selectDirectory") return d.selectDirectory(p, "/start");
  if (kind == "openFile") return d.openFile(p, "/dir/", "a.txt", "*.txt");
  if (kind == "saveFile") {
    int filter = 7;
    const QString name = d.saveFile(p, "/dir/", "a", {"Text File (*.txt)"}, filter);
    return name + QLatin1Char('|') + QString::number(filter);
  }
  if (kind == "saveProjectAs") return d.saveProjectAs(p, "x.uqvf");
  if (kind == "choosePrinter") {
    QPrinter printer;
    return flag(d.choosePrinter(p, printer, 1, 3, false));
  }
  if (kind == "openUrl") return flag(d.openUrl(p, QUrl("file:///a")));
  if (kind == "addWord") return flag(d.addWord(p, 3, WordDefaults{}).ok);
  if (kind == "editWord") return flag(d.editWord(p, 3, TWordObj{}).ok);
  if (kind == "hexData") {
    TString text;
    return flag(d.hexData(p, text));
  }
  if (kind == "fileFormat") {
    FileFormatScope scope;
    return flag(d.fileFormat(p, scope));
  }
  if (kind == "searchProperties") {
    SourceFilters filters;
    return flag(d.searchProperties(p, filters));
  }
  if (kind == "options") {
    TAppDefRec settings;
    d.showOptions(p, settings);
    return QString();
  }
  if (kind == "removedFiles") {
    TFoundFileList results;
    return flag(d.removedFiles(p, results, nullptr, 0));
  }
  if (kind == "modal") {
    QDialog dialog;
    dialog.setWindowTitle("Confirm");
    return QString::number(d.runModal(dialog));
  }
  std::vector<std::string> rows;
  if (kind == "newSource") return flag(d.newSource(p, "/d/", 3, SourceDefaults{}, rows));
  if (kind == "editSource") {
    TSrcFileSelRec source;
    return flag(d.editSource(p, "/d/", 3, SourceDefaults{}, source));
  }
  return flag(d.importFiles(p, {"/a"}, 3, "/d/", SourceDefaults{}, rows));
}

}  // namespace

class DialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void aWindowFindsItsDialogs() {
    ScriptedDialogs app;
    ScriptedDialogs own;
    app.attachTo(qApp);
    QWidget window;
    auto* button = new QPushButton(&window);
    QWidget alone;
    // Nothing attached to the window: the application's.
    QCOMPARE(&Dialogs::of(button), &app);
    QCOMPARE(&Dialogs::of(&alone), &app);
    // Attached to the window: every widget below it asks those.
    own.attachTo(&window);
    QCOMPARE(&Dialogs::of(button), &own);
    QCOMPARE(&Dialogs::of(&window), &own);
    QCOMPARE(&Dialogs::of(&alone), &app);
    // Attaching again replaces them.
    ScriptedDialogs other;
    other.attachTo(&window);
    QCOMPARE(&Dialogs::of(button), &other);
    QCOMPARE(window.findChildren<QObject*>(QString(), Qt::FindDirectChildrenOnly).size(), 2);
  }

  // Dialogs that go before the window leave no dangling pointer: the window falls back.
  void dialogsGoneBeforeTheWindow() {
    ScriptedDialogs app;
    app.attachTo(qApp);
    QWidget window;
    {
      ScriptedDialogs shortLived;
      shortLived.attachTo(&window);
      QCOMPARE(&Dialogs::of(&window), &shortLived);
    }
    QCOMPARE(&Dialogs::of(&window), &app);
    QCOMPARE(Dialogs::find(&window), &app);
  }

  // Without any dialogs a question is logged and answered Cancel; nothing waits.
  void noDialogsAtAllAnswerCancel() {
    QWidget window;
    {
      ScriptedDialogs gone;
      gone.attachTo(qApp);
    }
    QCOMPARE(Dialogs::find(&window), nullptr);
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("No dialogs .*\"Sure\\?\""));
    QCOMPARE(Dialogs::of(&window).ask(&window, kAskYesNo, "Sure?"), int(kAnswerCancel));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("No dialogs .*a chooser"));
    QCOMPARE(Dialogs::of(&window).selectDirectory(&window, "/x"), QString());
  }

  // The about box needs no answer: it is counted, like a message.
  void aboutBoxNeedsNoAnswer() {
    ScriptedDialogs d;
    QWidget window;
    d.onUnanswered = [](const QString& w) { QFAIL(qPrintable(w)); };
    d.showAbout(&window);
    d.showAbout(nullptr);
    QCOMPARE(d.aboutBoxes, 2);
    QCOMPARE(d.parents.size(), 2);
    QCOMPARE(d.parents.value(0), &window);
    d.reset();
    QCOMPARE(d.aboutBoxes, 0);
  }

  void answersComeInTheOrderQueued() {
    ScriptedDialogs d;
    d.setNextAnswers({kAnswerNo, kAnswerYesAll});
    d.setNextAnswer(true);
    d.setNextPath("/first");
    d.setNextPath("/second.txt", 2);
    QCOMPARE(d.pendingAnswers(), 5);
    QCOMPARE(d.ask(nullptr, kAskYesNoCancel, "q1"), int(kAnswerNo));
    QCOMPARE(d.AskDialog(kAskYesNoCancelAll, "q2"), int(kAnswerYesAll));
    QVERIFY(d.confirm(nullptr, "q3"));
    QCOMPARE(d.selectDirectory(nullptr, "/s"), QStringLiteral("/first"));
    int filter = 0;
    QCOMPARE(d.saveFile(nullptr, {}, "n", {"A (*.a)", "B (*.b)", "C (*.c)"}, filter),
             QStringLiteral("/second.txt"));
    QCOMPARE(filter, 2);
    QCOMPARE(d.pendingAnswers(), 0);
    QCOMPARE(d.asked, (QStringList{"q1", "q2", "q3"}));
    QCOMPARE(d.pickerStarts, QStringList{"/s"});
    // A message needs no answer.
    d.ShowMessageText("done");
    d.showError(nullptr, "bad");
    QCOMPARE(d.messages, QStringList{"done"});
    QCOMPARE(d.errors, QStringList{"bad"});
    QVERIFY(d.unanswered.isEmpty());
  }

  // A callback queued for a dialog is used once; a standing one for every call after.
  void queuedCallbacksBeforeTheStandingOne() {
    ScriptedDialogs d;
    QStringList used;
    d.hexDataAnswers.always([&](TString& text) {
      used << "always";
      text = T("41");
      return true;
    });
    d.hexDataAnswers.setNext([&](TString&) {
      used << "once";
      return false;
    });
    TString text;
    QVERIFY(!d.hexData(nullptr, text));
    QVERIFY(d.hexData(nullptr, text));
    QVERIFY(d.hexData(nullptr, text));
    QCOMPARE(used, (QStringList{"once", "always", "always"}));
    QCOMPARE(text, T("41"));
    d.reset();
    QVERIFY(d.hexDataAnswers.empty());
    QVERIFY(d.parents.isEmpty());
  }

  // Every box is recorded with the widget it belongs to; a window's questions belong to it.
  void boxesBelongToTheWindowThatAsks() {
    ScriptedDialogs d;
    QWidget window;
    QWidget other;
    WindowQuestions questions(d, &window);
    d.setNextAnswer(kAnswerYes);
    QCOMPARE(questions.AskDialog(kAskYesNo, "Delete?"), int(kAnswerYes));
    questions.ShowMessageText("Deleted.");
    WindowErrors errors(d, &other);
    errors.ShowMessageText("Can not save.");
    QCOMPARE(d.parents.size(), 3);
    QCOMPARE(d.parents[0].data(), &window);
    QCOMPARE(d.parents[1].data(), &window);
    QCOMPARE(d.parents[2].data(), &other);
    QCOMPARE(d.messages, QStringList{"Deleted."});
    QCOMPARE(d.errors, QStringList{"Can not save."});
  }

  // A question with no answer queued goes to onUnanswered, named, and is answered as a
  // cancelled box would be.
  void unansweredIsReported_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("what");
    QTest::newRow("question") << "ask" << QString::number(kAnswerCancel) << "the question \"Go on?\"";
    QTest::newRow("yes/no") << "confirm" << "false" << "the question \"Sure?\"";
    QTest::newRow("warning") << "warnYesNo" << "false" << "the question \"Open it?\"";
    QTest::newRow("folder") << "selectDirectory" << "" << "the folder chooser at \"/start\"";
    QTest::newRow("open") << "openFile" << "" << "the open-file chooser (*.txt)";
    QTest::newRow("save") << "saveFile" << "|7" << "the save chooser for \"a\"";
    QTest::newRow("save as") << "saveProjectAs" << "" << "Save As for \"x.uqvf\"";
    QTest::newRow("print") << "choosePrinter" << "false" << "the print dialog";
    QTest::newRow("url") << "openUrl" << "false" << "opening file:///a";
    QTest::newRow("add word") << "addWord" << "false" << "the Add Word dialog";
    QTest::newRow("edit word") << "editWord" << "false" << "the Edit Word dialog";
    QTest::newRow("hex data") << "hexData" << "false" << "the hex data dialog";
    QTest::newRow("file format") << "fileFormat" << "false" << "the file format dialog";
    QTest::newRow("new source") << "newSource" << "false" << "the new source dialog";
    QTest::newRow("edit source") << "editSource" << "false" << "the edit source dialog";
    QTest::newRow("import") << "importFiles" << "false" << "the import files dialog";
    QTest::newRow("search properties")
        << "searchProperties" << "false" << "the File Search Properties dialog";
    QTest::newRow("options") << "options" << "" << "the options window";
    QTest::newRow("removed files") << "removedFiles" << "false" << "the Removed Files window";
    QTest::newRow("modal") << "modal" << QString::number(QDialog::Rejected)
                           << "the dialog \"Confirm\"";
  }
  void unansweredIsReported() {
    QFETCH(QString, kind);
    QFETCH(QString, answer);
    QFETCH(QString, what);
    ScriptedDialogs d;
    QStringList reported;
    d.onUnanswered = [&](const QString& w) { reported << w; };
    QCOMPARE(askUnanswered(d, kind), answer);
    QCOMPARE(reported.size(), 1);
    QVERIFY2(reported[0].startsWith(what), qPrintable(reported[0]));
    QCOMPARE(d.unanswered, reported);
  }

  // By default an unanswered question ends the test program with the question's text at
  // once: it never waits on a box.
  void unansweredStopsTheProgram() {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kUnansweredChild), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    const QByteArray err = child.readAllStandardError();
    QVERIFY2(err.contains("no answer queued for the question \"Replace all?\""), err.constData());
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (qEnvironmentVariableIsSet(kUnansweredChild)) {
    const rlimit noCore{0, 0};  // the abort is expected: no core file
    setrlimit(RLIMIT_CORE, &noCore);
    ScriptedDialogs dialogs;
    dialogs.ask(nullptr, kAskYesNo, QStringLiteral("Replace all?"));
    return 0;  // not reached
  }
  DialogsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qtest_dialogs.moc"
