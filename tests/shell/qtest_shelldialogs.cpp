// The program's dialogs: a project window's question is a box of that window, not of the
// main window or of whichever window is active; printing without a printer writes a PDF.

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "engine/JobModel.h"
#include "projectwindow/ProjectWindowHost.h"
#include "shell/ShellDialogs.h"
#include "shell/TMsgShowF.h"
#include "shell/TRepMainF.h"

using namespace quillon;

namespace {

// The real dialogs with the save chooser answered, so that the print path runs headless.
class SaveAnsweredDialogs : public ShellDialogs {
 public:
  QString answer;
  QStringList offered;
  QString saveFile(QWidget*, const QString&, const QString&, const QStringList& filters,
                   int& selectedFilter) override {
    offered = filters;
    selectedFilter = 0;
    return answer;
  }
};

}  // namespace

class ShellDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  // The main window is the active one (the user went back to it) when a project window
  // asks whether to save: the box still belongs to the project window.
  void aProjectWindowsQuestionIsItsOwnBox() {
    TRepMainF main;
    main.StartupTimer->stop();
    main.show();
    ProjectWindowHost* host = main.newProject(kModeMultiSearch);
    QVERIFY(host);
    QPointer<QWidget> project = host->hostWidget();
    QVERIFY(QTest::qWaitForWindowExposed(project));
    TWordObj rule;
    rule.SearchText = T("needle");
    QVERIFY(host->addWordRule(rule));  // modified: closing asks to save
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));

    QPointer<QWidget> owner;
    QString text;
    bool seen = false;
    QTimer::singleShot(0, this, [&] {
      auto* box = qobject_cast<TMsgShowF*>(QApplication::activeModalWidget());
      seen = box != nullptr;
      if (!box) return;
      owner = box->parentWidget();
      text = box->MsgLbl->text();
      box->close();  // as Cancel: the window stays open
    });
    QVERIFY(!host->canClose());
    QVERIFY(seen);
    QVERIFY2(!text.isEmpty(), "the save question");
    QCOMPARE(owner.data(), project.data());
    host->closeWindow();
  }

  // With no printer the print dialog has nothing to print on: the printer is pointed at
  // the PDF file the save chooser names (".pdf" added).
  void noPrinterPrintsToPdf() {
    if (!QPrinterInfo::availablePrinters().isEmpty())
      QSKIP("this machine has a printer: the print dialog is shown");
    QTemporaryDir dir;
    SaveAnsweredDialogs dialogs;
    dialogs.answer = dir.filePath(QStringLiteral("out"));
    QPrinter printer;
    QVERIFY(dialogs.choosePrinter(nullptr, printer, 1, 3, false));
    QCOMPARE(dialogs.offered, QStringList{QStringLiteral("PDF File (*.pdf)")});
    QCOMPARE(printer.outputFormat(), QPrinter::PdfFormat);
    QCOMPARE(printer.outputFileName(), dir.filePath(QStringLiteral("out.pdf")));
    // A cancelled chooser prints nothing.
    dialogs.answer.clear();
    QPrinter other;
    QVERIFY(!dialogs.choosePrinter(nullptr, other, 1, 3, false));
  }
};

int main(int argc, char** argv) {
  // Settings go to a private folder, never the developer's own.
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  QApplication app(argc, argv);
  ShellDialogsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qtest_shelldialogs.moc"
