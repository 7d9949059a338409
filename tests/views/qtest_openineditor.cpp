// "Open in Editor": the editor setting becomes an argument vector with the file and the
// line put in, the editor is started without a shell, and without a setting the desktop
// opens the file.
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "views/OpenInEditor.h"
#include "views/ScriptedDialogs.h"

using namespace quillon;

class OpenInEditorTest : public QObject {
  Q_OBJECT
  ScriptedDialogs dialogs_;

 private slots:
  void init() {
    dialogs_.reset();
    dialogs_.attachTo(qApp);
  }

  void commandOfTheSetting_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<QStringList>("expected");  // program, then the arguments
    const QString spaced = QStringLiteral("/data/my notes/a b.txt");
    QTest::newRow("line option before the file")
        << "kate --line %l %f" << spaced << 12 << QStringList{"kate", "--line", "12", spaced};
    QTest::newRow("file and line in one word")
        << "code -g %f:%l" << spaced << 7 << QStringList{"code", "-g", spaced + ":7"};
    QTest::newRow("no %f: the file comes last") << "gedit" << spaced << 3 << QStringList{"gedit", spaced};
    QTest::newRow("quoted program with a blank")
        << "\"/opt/My Editor/ed\" +%l" << spaced << 5
        << QStringList{"/opt/My Editor/ed", "+5", spaced};
    QTest::newRow("no line known") << "vim +%l %f" << spaced << 0 << QStringList{"vim", "+1", spaced};
    QTest::newRow("a name that looks like a command stays one argument")
        << "ed %f" << "/tmp/$(rm -rf x); `y` %l.txt" << 4
        << QStringList{"ed", "/tmp/$(rm -rf x); `y` %l.txt"};
    QTest::newRow("a literal percent") << "ed --title=100%% %f" << "/a" << 1
                                       << QStringList{"ed", "--title=100%", "/a"};
  }
  void commandOfTheSetting() {
    QFETCH(QString, setting);
    QFETCH(QString, file);
    QFETCH(int, line);
    QFETCH(QStringList, expected);
    const std::optional<EditorCommand> c = editorCommand(setting, file, line);
    QVERIFY(c);
    QCOMPARE(QStringList{c->program} + c->arguments, expected);
  }

  void noSettingIsTheDesktop_data() {
    QTest::addColumn<QString>("setting");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "   ";
  }
  void noSettingIsTheDesktop() {
    QFETCH(QString, setting);
    QVERIFY(!editorCommand(setting, QStringLiteral("/a.txt"), 3));
    QList<QUrl> opened;
    dialogs_.urlAnswers.always([&](const QUrl& url) {
      opened << url;
      return true;
    });
    QVERIFY(openInEditor(nullptr, setting, QStringLiteral("/data/a.txt"), 3));
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/data/a.txt"))});
  }

  // The editor is a real program started with its arguments: here "touch" leaves a file
  // whose name shows the file and the line it was given.
  void startsTheEditor() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("found; file.txt"));
    QVERIFY(openInEditor(nullptr, QStringLiteral("touch %f.%l.opened"), file, 42));
    QTRY_VERIFY(QFileInfo::exists(file + QStringLiteral(".42.opened")));
  }

  void aMissingEditorIsReported() {
    const QStringList& messages = dialogs_.messages;
    QVERIFY(!openInEditor(nullptr, QStringLiteral("/no/such/editor %f"), QStringLiteral("/a"), 1));
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].contains(QStringLiteral("/no/such/editor")), qPrintable(messages[0]));
  }
};

QTEST_MAIN(OpenInEditorTest)
#include "qtest_openineditor.moc"
