// Saving and printing a viewer's text: the extension rules, the RTF writer (checked by
// LibreOffice reading it back), the plain text form of the build, write failures and
// printing into a PDF file.

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include "tests/support/TempDir.h"
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <sys/stat.h>

#include <vector>

#include "engine/CodePage.h"
#include "engine/TextFile.h"
#include "project/QtTextConvert.h"
#include "support/OfficeConvert.h"
#include "views/RichTextSave.h"
#include "views/ScriptedDialogs.h"

using namespace quillon;
using quillon::test::convertWithOffice;
using quillon::test::utf8Lines;

namespace {

// Sends QTextDocuments through the save and print functions and judges what comes out. Files are
// read back as raw bytes, by the text list loader, or by LibreOffice and pdftotext, so that the
// writer is not measured only against itself. Scripted answers take the place of the save and
// print dialogs; they are reset before each test, and a test must set its answer before it calls
// the function that asks. A file that cannot be opened reads as empty bytes, so the content checks
// that follow are what reveal it.
QByteArray readAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// A document as the viewers make one: a fixed font, plain text and marked runs.
void fillMarkedDocument(QTextDocument& doc) {
  doc.setDefaultFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  QTextCursor c(&doc);
  // Braces and backslashes are RTF's own syntax, so this run is broken unless the writer escapes
  // them.
  c.insertText(QStringLiteral("plain {braces} and \\backslash\\ start"));
  QTextCharFormat red;
  red.setForeground(QColor(255, 0, 0));
  red.setFontWeight(QFont::Bold);
  red.setFontUnderline(true);
  c.insertText(QStringLiteral("MATCH"), red);
  // The explicit empty format is needed: without it the cursor would go on in the red, bold,
  // underlined format of the run before.
  c.insertText(QStringLiteral(" after"), QTextCharFormat());
  c.insertBlock();
  QTextCharFormat blue;
  blue.setForeground(QColor(0, 0, 255));
  c.insertText(QStringLiteral("Grüße "), QTextCharFormat());
  // These three characters lie above U+7FFF, where the RTF number turns negative.
  c.insertText(QString::fromUtf8("한국어"), blue);
  c.insertText(QStringLiteral("\tend"), QTextCharFormat());
}

// Formatting leaves no trace in the plain lines, so "start" and "MATCH" meet without a space,
// while the tab stays.
QStringList expectedLines() {
  return {QStringLiteral("plain {braces} and \\backslash\\ startMATCH after"),
          QString::fromUtf8("Grüße 한국어\tend")};
}

// Unescaped braces must pair up, or a reader drops the rest of the file.
bool bracesBalanced(const QByteArray& rtf) {
  int depth = 0;
  for (qsizetype i = 0; i < rtf.size(); ++i) {
    // Skips the character after a backslash, so \{ and \} are not counted. In an escaped backslash
    // both characters go together, and the second one cannot hide a real brace that follows.
    if (rtf[i] == '\\') {
      ++i;
      continue;
    }
    if (rtf[i] == '{') ++depth;
    // Stops at a closing brace that has no partner; otherwise "}{" would end at depth 0 and pass.
    if (rtf[i] == '}' && --depth < 0) return false;
  }
  return depth == 0;
}

}  // namespace

class RichTextSaveTest : public QObject {
  Q_OBJECT
  ScriptedDialogs dialogs_;
  // One folder serves the whole run, so files left by one test are still there for the next, and
  // tests use names of their own.
  test::TempDir tmp;

 private slots:
  // QTest calls this before every test function and data row, so an answer set with always() does
  // not reach the next one.
  void init() {
    dialogs_.reset();
    dialogs_.attachTo(qApp);
  }

  void saveExtension_data() {
    QTest::addColumn<QString>("name");
    // 0 is the text filter, 1 rich text and 2 any file.
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("expected");
    QTest::newRow("bare name, text filter") << "result" << 0 << "result.txt";
    QTest::newRow("bare name, rich text filter") << "result" << 1 << "result.rtf";
    QTest::newRow("bare name, any file") << "list" << 2 << "list";
    QTest::newRow("own extension kept, text filter") << "notes.log" << 0 << "notes.log";
    // An extension the user typed wins over the chosen filter, even when the two disagree.
    QTest::newRow("own extension kept, rich text filter") << "a.txt" << 1 << "a.txt";
    // Only the part after the last slash is searched for a dot, so "x.y" in the folder does not
    // count as an extension.
    QTest::newRow("dot in folder, not in name") << "/tmp/x.y/result" << 1 << "/tmp/x.y/result.rtf";
    // The dot already there is used, giving "result.txt" and not "result..txt".
    QTest::newRow("trailing dot") << "result." << 0 << "result.txt";
  }
  void saveExtension() {
    QFETCH(QString, name);
    QFETCH(int, filter);
    QFETCH(QString, expected);
    QCOMPARE(withSaveExtension(name, filter), expected);
  }

  void richTextName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("rich");
    QTest::newRow("rtf") << "result.rtf" << true;
    QTest::newRow("mixed case") << "result.RtF" << true;
    // The extension only has to contain "rtf", in upper or lower case; it need not be equal to it.
    QTest::newRow("contains RTF") << "a.xrtfx" << true;
    QTest::newRow("txt") << "result.txt" << false;
    QTest::newRow("no extension") << "list" << false;
    // Neither the base name nor the folder is looked at, just the text after the name's last dot.
    QTest::newRow("rtf in the base name only") << "rtf.txt" << false;
    QTest::newRow("rtf in the folder only") << "/tmp/a.rtf/list" << false;
  }
  void richTextName() {
    QFETCH(QString, name);
    QFETCH(bool, rich);
    QCOMPARE(isRichTextName(name), rich);
  }

  void rtfOfMarkedRuns() {
    QTextDocument doc;
    fillMarkedDocument(doc);
    const QByteArray rtf = toRtf(doc);
    QVERIFY2(rtf.startsWith("{\\rtf1\\ansi"), rtf.constData());
    QVERIFY(bracesBalanced(rtf));
    QVERIFY(rtf.contains("{\\fonttbl{\\f0"));
    // QFontInfo gives the family really in use, which can differ from the one asked for.
    QVERIFY(rtf.contains(QFontInfo(doc.defaultFont()).family().toUtf8() + ";}"));
    // The colours in the order first used; entry 0 is the automatic colour.
    QVERIFY2(rtf.contains("{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"),
             rtf.constData());
    QVERIFY(
        rtf.contains("plain \\{braces\\} and \\\\backslash\\\\ start\\cf1\\b\\ul MATCH"
                     "\\cf0\\b0\\ulnone  after\\par"));
    // Non-ASCII as signed 16-bit \uN with one fallback character.
    QVERIFY(rtf.contains("Gr\\u252?\\u223?e "));
    // RTF takes a signed 16-bit number, so units above 7FFF have 65536 taken off: U+D55C is 54620,
    // written as -10916. The '?' is what a reader without Unicode shows instead.
    QVERIFY(rtf.contains("\\cf2 \\u-10916?\\u-21139?\\u-14924?\\cf0 \\tab end}"));
    // Nothing but ASCII in the file.
    for (char ch : rtf) QVERIFY(uchar(ch) < 0x80);
  }

  void rtfEscapes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("braces and backslash") << "a{b}\\c" << QByteArray("a\\{b\\}\\\\c");
    QTest::newRow("tab") << "a\tb" << QByteArray("a\\tab b");
    QTest::newRow("line break in a paragraph")
        << (QStringLiteral("a") + QChar(QChar::LineSeparator) + QStringLiteral("b"))
        << QByteArray("a\\line b");
    // The line feed starts a new paragraph in the document. The \par stands between paragraphs, so
    // the last one has none.
    QTest::newRow("paragraphs") << "a\nb" << QByteArray("a\\par\r\nb");
    QTest::newRow("latin") << QString::fromUtf8("é") << QByteArray("\\u233?");
    // 0xFFFD is 65533, and 65533 - 65536 = -3.
    QTest::newRow("above 7FFF is negative") << QString(QChar(0xFFFD)) << QByteArray("\\u-3?");
    // U+1F600 is D83D DE00 in UTF-16. Each half is written as a number of its own: 55357 - 65536 =
    // -10179 and 56832 - 65536 = -8704.
    QTest::newRow("beyond the BMP as two surrogates")
        << QString::fromUtf8("\U0001F600") << QByteArray("\\u-10179?\\u-8704?");
    QTest::newRow("undecodable byte as itself")
        << (QStringLiteral("x") + QChar(0xDC80 + 0x1F) + QStringLiteral("y"))
        << QByteArray("x\\'9fy");
    QTest::newRow("control character") << QString(QChar(0x01)) << QByteArray("\\u1?");
  }
  void rtfEscapes() {
    QFETCH(QString, text);
    QFETCH(QByteArray, body);
    QTextDocument doc;
    QTextCursor(&doc).insertText(text);
    const QByteArray rtf = toRtf(doc);
    // The space ends the last control word of the header, so the body starts right behind it; the
    // file closes with the brace and a line end.
    QVERIFY2(rtf.endsWith(" " + body + "}\r\n"), rtf.constData());
    QVERIFY(bracesBalanced(rtf));
  }

  void rtfRunInAnotherFont() {
    QTextDocument doc;
    doc.setDefaultFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("fixed "));
    QTextCharFormat serif;
    serif.setFontFamilies({QStringLiteral("DejaVu Serif")});
    serif.setFontItalic(true);
    c.insertText(QStringLiteral("serif"), serif);
    c.insertText(QStringLiteral(" fixed"), QTextCharFormat());
    c.insertText(QStringLiteral(" again"), serif);
    const QByteArray rtf = toRtf(doc);
    // The font table names the resolved family, so the expected name has to be resolved in the
    // same way.
    const QByteArray family = QFontInfo(QFont(QStringLiteral("DejaVu Serif"))).family().toUtf8();
    QVERIFY2(rtf.contains("{\\f1\\fnil\\fcharset0 " + family + ";}"), rtf.constData());
    // The serif font is used by two runs but gets a single table entry, so no third font number
    // may turn up.
    QVERIFY(!rtf.contains("\\f2"));
    // Only what changes is written at the edge of a run: \f1\i going in, \f0\i0 coming back. The
    // doubled space is again the end mark plus the text's own space.
    QVERIFY(rtf.contains("fixed \\f1\\i serif\\f0\\i0  fixed\\f1\\i  again}"));
  }

  void rtfOfEmptyDocument() {
    QTextDocument doc;
    const QByteArray rtf = toRtf(doc);
    QVERIFY(rtf.startsWith("{\\rtf1"));
    QVERIFY(bracesBalanced(rtf));
    // Even an empty document has one block, but a single block needs no paragraph break.
    QVERIFY(!rtf.contains("\\par\r\n"));
  }

  void rtfReadBackByOffice() {
    QTextDocument doc;
    fillMarkedDocument(doc);
    const QString rtfPath = tmp.filePath(QStringLiteral("marked.rtf"));
    QString error;
    // Goes through the file writer and not toRtf, so the choice of RTF by the file's extension is
    // covered as well.
    QVERIFY2(writeTextDocument(doc, rtfPath, &error), qPrintable(error));
    const QString outDir = tmp.filePath(QStringLiteral("office-out"));
    const QString profile = tmp.filePath(QStringLiteral("office-profile"));
    QVERIFY(QDir().mkpath(outDir));

    const QString txt =
        convertWithOffice(rtfPath, QStringLiteral("txt:Text (encoded):UTF8"), outDir, profile);
    QVERIFY2(!txt.isEmpty(), "LibreOffice did not convert the file");
    QCOMPARE(utf8Lines(readAll(txt)), expectedLines());

    // The marks survive: colour, bold and underline of the marked run.
    const QString html = convertWithOffice(rtfPath, QStringLiteral("html"), outDir, profile);
    QVERIFY(!html.isEmpty());
    // Lower case throughout, so the case of tags and colour values does not matter; the patterns
    // below say "match" for the same reason.
    const QString page = QString::fromUtf8(readAll(html)).toLower();
    QVERIFY2(page.contains(QStringLiteral("#ff0000")), qPrintable(page));
    QVERIFY(page.contains(QStringLiteral("#0000ff")));
    // Other tags may stand between <b> and the text, so their number and order are left open.
    QVERIFY(page.contains(QRegularExpression(QStringLiteral("<b>(<[^>]*>)*match"))));
    QVERIFY(page.contains(QRegularExpression(QStringLiteral("<u>(<[^>]*>)*match"))));
  }

  void plainTextIsTheBuildsTextList() {
    QTextDocument doc;
    fillMarkedDocument(doc);
    const QString path = tmp.filePath(QStringLiteral("plain.txt"));
    QString error;
    QVERIFY2(writeTextDocument(doc, path, &error), qPrintable(error));
    const QByteArray bytes = readAll(path);
    // The wide build writes UTF-16 little endian behind the mark FF FE, the other one 8-bit text
    // without a mark. In both, the last line is closed with CR LF although the document does not
    // end in a line break.
    if constexpr (kWideBuild) {
      QVERIFY(bytes.startsWith("\xFF\xFE"));
      // The length is given because the string holds zero bytes; without it the text would end
      // after "\r".
      QVERIFY(bytes.endsWith(QByteArray("\r\0\n\0", 4)));
    } else {
      QVERIFY(!bytes.startsWith("\xFF\xFE"));
      QVERIFY(bytes.endsWith("end\r\n"));
    }
    QVERIFY(!bytes.contains("{\\rtf"));
    std::vector<TString> lines;
    // Reading back with the program's own loader shows that what is saved here can be loaded as a
    // text list again.
    QVERIFY(loadTextList(path.toStdString(), lines));
    QStringList read;
    for (const TString& l : lines) read << toQString(l);
    QCOMPARE(read, expectedLines());
  }

  void plainTextKeepsUndecodableBytes() {
    // A byte the code page does not know travels through the document as an escape and
    // must reach the file as the same byte (8-bit build) or the same unit (wide build).
    setSystemCodePage("UTF-8");
    // Neither byte is valid UTF-8 here: E9 would need continuation bytes but a space follows, and
    // FF does not occur in UTF-8 at all. The length of 10 counts each of them as one byte.
    const TString original = fromCodePageBytes(std::string_view("caf\xE9 \xFF end", 10));
    QTextDocument doc;
    QTextCursor(&doc).insertText(toQString(original));
    const QString path = tmp.filePath(QStringLiteral("bytes.txt"));
    // A null error pointer is accepted by callers that do not want the reason.
    QVERIFY(writeTextDocument(doc, path, nullptr));
    if constexpr (!kWideBuild) QCOMPARE(readAll(path), QByteArray("caf\xE9 \xFF end\r\n"));
    std::vector<TString> lines;
    QVERIFY(loadTextList(path.toStdString(), lines));
    QCOMPARE(lines.size(), size_t(1));
    QVERIFY(lines[0] == original);
  }

  void plainTextOfEmptyDocumentHasNoLines() {
    QTextDocument doc;
    const QByteArray bytes = toPlainFileBytes(doc);
    // No lines means no line end either: the wide build still writes its two-byte mark, the other
    // one nothing at all.
    QCOMPARE(bytes, kWideBuild ? QByteArray("\xFF\xFE") : QByteArray());
    doc.setPlainText(QStringLiteral("one\ntwo\n"));
    const QByteArray two = toPlainFileBytes(doc);
    // The text ends in a line break, so the document has a third, empty block. It must not become
    // a line, hence two line ends and not three.
    QCOMPARE(two.count(kWideBuild ? QByteArray("\r\0\n\0", 4) : QByteArray("\r\n")), 2);
  }

  void writeFailures_data() {
    QTest::addColumn<QString>("name");
    // The writer does not create missing folders; it has to fail instead.
    QTest::newRow("missing folder, plain") << "missing/deeper/list.txt";
    QTest::newRow("missing folder, rich text") << "missing/deeper/list.rtf";
    QTest::newRow("name is a folder") << "afolder";
  }
  void writeFailures() {
    QFETCH(QString, name);
    // mkpath also succeeds when the folder is already there, which matters as the rows share one
    // temporary folder.
    QVERIFY(QDir(tmp.path()).mkpath(QStringLiteral("afolder")));
    QTextDocument doc(QStringLiteral("text"));
    const QString path = tmp.filePath(name);
    QString error;
    QVERIFY(!writeTextDocument(doc, path, &error));
    QVERIFY2(error.contains(path), qPrintable(error));
    // True for both kinds of failure: nothing exists at the path, or it is still the folder.
    QVERIFY(!QFileInfo(path).isFile());
  }

  // A FIFO or a device named as the file is refused at once with a reason: nothing waits
  // for a reader and nothing is put in its place.
  void notARegularFileIsRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("FIFO, plain") << "pipe.txt";
    QTest::newRow("FIFO, rich text") << "pipe.rtf";
  }
  void notARegularFileIsRefused() {
    QFETCH(QString, name);
    const QString path = tmp.filePath(name);
    // mkfifo fails if the name is taken, so a leftover entry is removed first.
    QFile::remove(path);
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    QTextDocument doc(QStringLiteral("text"));
    QString error;
    QVERIFY(!writeTextDocument(doc, path, &error));
    QVERIFY2(error.contains(path), qPrintable(error));
    struct stat st {};
    // lstat looks at the entry itself, so this shows that the FIFO was not swapped for a regular
    // file.
    QCOMPARE(::lstat(QFile::encodeName(path).constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
  }

  void overwriteReplacesTheWholeFile() {
    const QString path = tmp.filePath(QStringLiteral("over.txt"));
    {
      // The inner block closes the file, so the 10000 bytes are on disk before the writer replaces
      // them.
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(QByteArray(10000, 'x'));
    }
    QTextDocument doc(QStringLiteral("short"));
    QVERIFY(writeTextDocument(doc, path, nullptr));
    const QByteArray bytes = readAll(path);
    QVERIFY(!bytes.contains('x'));
    // "short" takes 7 bytes with its line end in the 8-bit build and 2 + 10 + 4 = 16 in the wide
    // one, so 20 covers both.
    QVERIFY(bytes.size() < 20);
    // No temporary file is left beside it.
    QCOMPARE(QDir(tmp.path()).entryList({QStringLiteral("over.txt*")}, QDir::Files).size(), 1);
  }

  void saveDialog_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("rich");
    QTest::newRow("rich text filter adds .rtf") << "result" << 1 << "result.rtf" << true;
    QTest::newRow("text filter adds .txt") << "result" << 0 << "result.txt" << false;
    QTest::newRow("any file keeps the name, plain") << "list" << 2 << "list" << false;
    // The format follows the final name and not the filter: "any file" with an .RtF name is still
    // written as rich text.
    QTest::newRow("mixed case rtf is rich") << "result.RtF" << 2 << "result.RtF" << true;
  }
  void saveDialog() {
    QFETCH(QString, answer);
    QFETCH(int, filter);
    QFETCH(QString, written);
    QFETCH(bool, rich);
    // A folder for this row alone, so that listing it shows exactly what the save has written.
    test::TempDir dir;
    QStringList filtersSeen;
    // Plays the user: notes the filters offered, picks one through the reference and returns the
    // name as typed, before an extension is added.
    dialogs_.saveFileAnswers.always(
        [&](const QString&, const QString&, const QStringList& filters, int& selected) {
          filtersSeen = filters;
          selected = filter;
          return dir.filePath(answer);
        });
    QTextDocument doc(QStringLiteral("saved text"));
    // A text left from an earlier call must be cleared, so that an empty error means success.
    QString error = QStringLiteral("stale");
    QVERIFY(saveTextDocumentAs(nullptr, doc, &error));
    QVERIFY(error.isEmpty());
    QCOMPARE(filtersSeen, (QStringList{QStringLiteral("Text File (*.txt)"),
                                       QStringLiteral("Rich Text Formatted File (*.rtf)"),
                                       QStringLiteral("Any File (*.*)")}));
    // Exactly one file, so nothing was left under the name without its extension.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{written});
    QCOMPARE(readAll(dir.filePath(written)).startsWith("{\\rtf1"), rich);
  }

  void saveDialogCancelled() {
    dialogs_.saveFileAnswers.always(
        [](const QString&, const QString&, const QStringList&, int&) { return QString(); });
    QTextDocument doc(QStringLiteral("text"));
    QString error = QStringLiteral("stale");
    QVERIFY(!saveTextDocumentAs(nullptr, doc, &error));
    // Cancelling returns false like a failure, but with an empty error; that is how a caller tells
    // the two apart.
    QVERIFY(error.isEmpty());
  }

  void printIntoPdf_data() {
    QTest::addColumn<double>("margin");
    // A negative margin keeps the printer's own margins; 20 is a margin in points.
    QTest::newRow("printer's margins") << -1.0;
    QTest::newRow("margins of 20 points") << 20.0;
  }
  void printIntoPdf() {
    QFETCH(double, margin);
    // The margin is part of the name, so the two rows do not write to the same PDF.
    const QString pdf = tmp.filePath(QStringLiteral("printed-%1.pdf").arg(margin));
    QString docName;
    dialogs_.printerAnswers.always([&](QPrinter& printer, int, int, bool) {
      // The title has to be set before the dialog is shown, so it is read here and not after
      // printing.
      docName = printer.docName();
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      return true;
    });
    QTextDocument doc;
    fillMarkedDocument(doc);
    // Long enough for a few pages; every line must reach the paper.
    QTextCursor end(&doc);
    // A new cursor stands at the start of the document, so it has to be moved before the lines are
    // appended.
    end.movePosition(QTextCursor::End);
    for (int i = 1; i <= 150; ++i) end.insertText(QStringLiteral("\nnumbered line %1").arg(i));
    QVERIFY(printTextDocument(nullptr, doc, QStringLiteral("Matched Lines"), margin));
    QCOMPARE(docName, QStringLiteral("Matched Lines"));
    QVERIFY(readAll(pdf).startsWith("%PDF"));
    // With QUILLON_SHOT_DIR set, leaves the page there to be looked at.
    const QString shots = qEnvironmentVariable("QUILLON_SHOT_DIR");
    if (!shots.isEmpty()) QFile::copy(pdf, shots + QLatin1Char('/') + QFileInfo(pdf).fileName());

    const QString toText = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // pdftotext is required and the test fails without it, while the title check with pdfinfo
    // further down is skipped when that tool is missing.
    QVERIFY(!toText.isEmpty());
    QProcess p;
    p.start(toText, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(text.contains(QStringLiteral("MATCH after")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("{braces}")));
    for (int i = 1; i <= 150; ++i)
      QVERIFY2(text.contains(QStringLiteral("numbered line %1\n").arg(i)), qPrintable(text));
    QVERIFY(text.count(QLatin1Char('\f')) >= 2);  // pdftotext ends every page with a form feed

    const QString info = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (!info.isEmpty()) {
      p.start(info, {pdf});
      QVERIFY(p.waitForFinished(60000));
      QVERIFY(QString::fromUtf8(p.readAllStandardOutput())
                  .contains(QRegularExpression(QStringLiteral("Title:\\s+Matched Lines"))));
    }
  }

  void printCancelled() {
    const QString pdf = tmp.filePath(QStringLiteral("cancelled.pdf"));
    dialogs_.printerAnswers.always([&](QPrinter& printer, int, int, bool) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      // The printer is fully set up before the refusal, so a PDF would appear if printing went on
      // despite the false.
      return false;
    });
    QTextDocument doc(QStringLiteral("text"));
    QVERIFY(!printTextDocument(nullptr, doc, QStringLiteral("t")));
    QVERIFY(!QFile::exists(pdf));
  }
};

// The application object this creates is needed before the first test, as init() attaches the
// scripted dialogs to qApp and the documents use fonts.
QTEST_MAIN(RichTextSaveTest)
#include "qtest_richtextsave.moc"
