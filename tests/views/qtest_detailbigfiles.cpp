// The detail viewer's line numbers, its marks given to the blocks on the screen only, and
// files above the old size limits: read on another thread while the window thread goes
// on turning, every mark reachable by the mark commands, and the cancel of the progress
// window. With QUILLON_SHOT_DIR set, pictures of the viewer on a light and a dark palette
// are written there.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <memory>

#include "engine/CodePage.h"
#include "engine/MatchEngine.h"
#include "project/DetailInputs.h"
#include "project/QtTextConvert.h"
#include "views/DetailLoader.h"
#include "views/DetailTextArea.h"
#include "views/LineNumberGutter.h"
#include "views/ScriptedDialogs.h"
#include "views/TDetailF.h"

using namespace quillon;

using Matches = std::vector<std::pair<int64_t, int64_t>>;
Q_DECLARE_METATYPE(Matches)

namespace {

DetailInputs linesInputs(int lines, bool markEveryLine) {
  DetailInputs in;
  in.fileName = QStringLiteral("/data/lines.txt");
  in.view = kDetailNormal;
  QString raw;
  Matches m;
  for (int i = 1; i <= lines; ++i) {
    if (markEveryLine) m.push_back({raw.size() + 1, 4});
    raw += QStringLiteral("line %1\n").arg(i);
  }
  in.text = completeLineBreaks(raw, in.insertList);
  // The matches count in the text before its breaks were completed.
  in.matchLists = {m};
  return in;
}

std::unique_ptr<TDetailF> built(DetailInputs in) {
  auto f = std::make_unique<TDetailF>();
  f->setInputs(std::move(in));
  if (!f->Build()) return nullptr;
  return f;
}

int digitWidth(const QWidget* w) { return w->fontMetrics().horizontalAdvance(QLatin1Char('9')); }

// A big ASCII file in dir with "needle" on the lines in `marked` (1-based), its rule
// position file for window 1, and the result record that names them.
struct BigFile {
  TFoundFileRec rec;
  std::vector<int> markedLines;
};

BigFile writeBigFile(const QString& dir, int64_t bytes, int everyNthLine) {
  BigFile big;
  const std::string path = dir.toStdString() + "/big.txt";
  std::string text;
  text.reserve(size_t(bytes) + 80);
  std::vector<int32_t> positions;
  for (int line = 1; int64_t(text.size()) < bytes; ++line) {
    std::string l = "line " + std::to_string(line) + " ";
    if (line % everyNthLine == 0) {
      // The wide build's run counts in the text with CR LF breaks.
      const size_t crs = kWideBuild ? size_t(line - 1) : 0;
      positions.push_back(int32_t(text.size() + crs + l.size() + 1));
      big.markedLines.push_back(line);
      l += "needle";
    }
    l.resize(70, '.');
    text += l + "\n";
  }
  QFile out(QString::fromStdString(path));
  if (!out.open(QIODevice::WriteOnly)) return big;
  out.write(text.data(), qint64(text.size()));
  out.close();
  QFile pos(QString::fromStdString(rulePositionFileName(dir.toStdString() + "/", 1, 0, 0)));
  if (!pos.open(QIODevice::WriteOnly)) return big;
  for (int32_t p : positions) {
    const int32_t rec[2] = {p, 6};
    pos.write(reinterpret_cast<const char*>(rec), sizeof rec);
  }
  big.rec.fullPath = big.rec.textFile = path;
  big.rec.size = int64_t(text.size());
  return big;
}

TWordObj needleRule() {
  TWordObj rule;
  rule.SearchText = T("needle");
  return rule;
}

int caretLine(const TDetailF& f) { return f.TextArea->textCursor().blockNumber() + 1; }

}  // namespace

class DetailBigFilesTest : public QObject {
  Q_OBJECT
  ScriptedDialogs dialogs_;

 private slots:
  void init() {
    dialogs_.reset();
    dialogs_.attachTo(qApp);
  }

  // ---- line numbers --------------------------------------------------------------------

  void gutterWidthFollowsTheLineCount_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("digits");
    QTest::newRow("one line") << 1 << 2;
    QTest::newRow("nine lines") << 8 << 2;  // eight lines and the empty one after the last
    QTest::newRow("a hundred") << 100 << 3;
    QTest::newRow("ten thousand") << 10000 << 5;
  }
  void gutterWidthFollowsTheLineCount() {
    QFETCH(int, lines);
    QFETCH(int, digits);
    auto f = built(linesInputs(lines, false));
    QVERIFY(f);
    LineNumberGutter* gutter = f->TextArea->gutter();
    QVERIFY(gutter);
    QCOMPARE(gutter->neededWidth(), digitWidth(f->TextArea) * (digits + 1));
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    QCOMPARE(gutter->width(), gutter->neededWidth());
    // The text starts right of the numbers.
    QVERIFY(f->TextArea->viewport()->geometry().left() >= gutter->geometry().right());
  }

  void gutterShowsTheLinesOnTheScreenAndFollowsScrolling() {
    auto f = built(linesInputs(2000, false));
    QVERIFY(f);
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    LineNumberGutter* gutter = f->TextArea->gutter();
    QList<int> shown = gutter->shownNumbers();
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown.first(), 1);
    QVERIFY(shown.size() < 2000);  // only what is on the screen
    for (qsizetype i = 1; i < shown.size(); ++i) QCOMPARE(shown[i], shown[i - 1] + 1);
    f->TextArea->verticalScrollBar()->setValue(700);
    QTRY_COMPARE(gutter->shownNumbers().value(0), 701);
    // Going to the last mark scrolls the numbers with the text.
    f->TextArea->moveCursor(QTextCursor::End);
    f->TextArea->ensureCursorVisible();
    QTRY_VERIFY(gutter->shownNumbers().contains(2001));
  }

  void gutterFollowsTheFont() {
    auto f = built(linesInputs(50, false));
    QVERIFY(f);
    const int before = f->TextArea->gutter()->neededWidth();
    QFont bigger = f->TextArea->font();
    bigger.setPointSizeF(bigger.pointSizeF() * 3);
    f->TextArea->setFont(bigger);
    QTRY_VERIFY(f->TextArea->gutter()->neededWidth() > before);
    QCOMPARE(f->TextArea->gutter()->font().pointSizeF(), bigger.pointSizeF());
  }

  // ---- marks on the screen -------------------------------------------------------------

  // Only the blocks drawn get their marks; scrolling gives them to the next ones.
  void marksAreGivenToTheBlocksOnTheScreen() {
    auto f = built(linesInputs(5000, true));
    QVERIFY(f);
    QCOMPARE(f->matchIndex().size(), size_t(5000));
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    QTextDocument* doc = f->TextArea->document();
    QTRY_VERIFY(!doc->findBlockByNumber(0).layout()->formats().isEmpty());
    const QTextBlock first = doc->findBlockByNumber(0);
    QCOMPARE(first.layout()->formats().size(), 1);
    QCOMPARE(first.layout()->formats()[0].start, 0);
    QCOMPARE(first.layout()->formats()[0].length, 4);
    QCOMPARE(first.layout()->formats()[0].format.fontWeight(), int(QFont::Bold));
    const QTextBlock far = doc->findBlockByNumber(4500);
    QVERIFY(far.layout()->formats().isEmpty());
    f->TextArea->verticalScrollBar()->setValue(4495);
    QTRY_VERIFY(!doc->findBlockByNumber(4500).layout()->formats().isEmpty());
    QCOMPARE(doc->findBlockByNumber(4500).layout()->formats(),
             f->TextArea->marksOfBlock(doc->findBlockByNumber(4500)));
    // The document itself stays plain.
    QTextCursor c(doc->findBlockByNumber(4500));
    c.movePosition(QTextCursor::Right);
    QVERIFY(c.charFormat().fontWeight() != QFont::Bold);
  }

  // Save As and Print take a copy with every mark as a character format: the same text,
  // and each character in the format it is drawn in (the last of overlapping marks on top).
  void markedCopyIsWhatIsDrawn_data() {
    QTest::addColumn<int>("view");
    QTest::addColumn<QString>("raw");
    QTest::addColumn<Matches>("first");
    QTest::addColumn<Matches>("second");
    QTest::newRow("overlapping rules over lines")
        << int(kDetailNormal) << QStringLiteral("alpha beta\r\ngamma\ndelta\u00a0nbsp\tend")
        << Matches{{1, 5}, {7, 8}, {20, 3}} << Matches{{3, 6}, {9, 1}, {26, 4}};
    QTest::newRow("equal offsets") << int(kDetailNormal) << QStringLiteral("abcdef")
                                   << Matches{{1, 2}} << Matches{{1, 3}, {5, 1}};
    QTest::newRow("separators") << int(kDetailNormal) << QStringLiteral("a\u2029b\u2028c xy")
                                << Matches{{1, 3}} << Matches{{6, 2}};
    QTest::newRow("hex across lines") << int(kDetailHex) << QStringLiteral("0123456789ABCDEFGHIJ")
                                      << Matches{{15, 3}} << Matches{{2, 1}};
  }
  void markedCopyIsWhatIsDrawn() {
    QFETCH(int, view);
    QFETCH(QString, raw);
    QFETCH(Matches, first);
    QFETCH(Matches, second);
    DetailInputs in;
    in.fileName = QStringLiteral("/data/copy.txt");
    in.view = view;
    if (view == kDetailNormal)
      in.text = completeLineBreaks(raw, in.insertList);
    else
      in.bytes = raw.toLatin1();
    in.matchLists = {first, second};
    auto f = built(std::move(in));
    QVERIFY(f);
    DetailTextArea* area = f->TextArea;
    const std::unique_ptr<QTextDocument> copy = area->markedCopy();
    QCOMPARE(copy->toRawText(), area->document()->toRawText());
    QCOMPARE(copy->characterCount(), area->document()->characterCount());
    for (int p = 0; p + 1 < copy->characterCount(); ++p) {
      QTextCursor c(copy.get());
      c.setPosition(p + 1);
      const QTextCharFormat saved = c.charFormat();
      QTextCharFormat drawn;
      const QTextBlock block = area->document()->findBlock(p);
      for (const QTextLayout::FormatRange& r : area->marksOfBlock(block))
        if (p - block.position() >= r.start && p - block.position() < r.start + r.length)
          drawn.merge(r.format);
      const QString at = QString::number(p);
      QCOMPARE(saved.fontWeight() == QFont::Bold, drawn.fontWeight() == QFont::Bold);
      QCOMPARE(saved.fontUnderline(), drawn.fontUnderline());
      if (drawn.hasProperty(QTextFormat::ForegroundBrush))
        QVERIFY2(saved.foreground().color() == drawn.foreground().color(), qPrintable(at));
    }
  }

  // ---- big files -----------------------------------------------------------------------

  // A text above the old 16 M limit opens on another thread: the window thread turns all
  // the while, and every mark can be walked to on its line.
  void bigTextOpensWhileTheWindowThreadTurns() {
    setSystemCodePage("UTF-8");
    QTemporaryDir dir;
    const BigFile big = writeBigFile(dir.path(), (int64_t(17) << 20), 997);
    QVERIFY(!big.rec.fullPath.empty());
    int turnsWhileLoading = 0;
    bool progressSeen = false;
    QPointer<TDetailF> f = TDetailF::openLater(big.rec, {needleRule()},
                                               dir.path().toStdString() + "/", 1, kDetailNormal, 0);
    QVERIFY(f);
    QSignalSpy done(f.data(), &TDetailF::buildFinished);
    QTimer turn;
    turn.setInterval(0);
    connect(&turn, &QTimer::timeout, [&] {
      if (!f || !f->isBuilding()) return;
      ++turnsWhileLoading;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible()) progressSeen = true;
    });
    turn.start();
    QVERIFY(done.wait(120000));
    turn.stop();
    QCOMPARE(done.first().first().toBool(), true);
    QVERIFY(f->isVisible());
    QVERIFY2(turnsWhileLoading >= 2, qPrintable(QString::number(turnsWhileLoading)));
    QVERIFY(progressSeen);
    const std::vector<int>& lines = big.markedLines;
    QCOMPARE(f->matchIndex().size(), lines.size());
    f->FirstWord();
    QCOMPARE(caretLine(*f), lines.front());
    f->NextMatch();
    QCOMPARE(caretLine(*f), lines[1]);
    f->NextMatch();
    QCOMPARE(caretLine(*f), lines[2]);
    f->PriorWord();
    QCOMPARE(caretLine(*f), lines[1]);
    f->LastWord();
    QCOMPARE(caretLine(*f), lines.back());
    QCOMPARE(f->positionText(),
             QStringLiteral("Line %1, match %2 of %2").arg(lines.back()).arg(lines.size()));
    f->PriorWord();
    QCOMPARE(caretLine(*f), lines[lines.size() - 2]);
    f->close();
    QTRY_VERIFY(f.isNull());
    setSystemCodePage("");
  }

  // The hex view of a file above the old 4 MB limit: its marks land on the dump's lines.
  void bigHexViewOpens() {
    setSystemCodePage("UTF-8");
    QTemporaryDir dir;
    const BigFile big = writeBigFile(dir.path(), (int64_t(5) << 20), 4999);
    QVERIFY(!big.rec.fullPath.empty());
    QPointer<TDetailF> f = TDetailF::openLater(big.rec, {needleRule()},
                                               dir.path().toStdString() + "/", 1, kDetailHex, 0);
    QSignalSpy done(f.data(), &TDetailF::buildFinished);
    QVERIFY(done.wait(120000));
    QCOMPARE(done.first().first().toBool(), true);
    QCOMPARE(f->matchIndex().size(), big.markedLines.size());
    f->LastWord();
    // Lines of 71 bytes; the needle's "n" of the last marked line, 16 bytes a dump line.
    const int64_t lastOffset = f->matchIndex().back().fileOffset;
    QCOMPARE(lastOffset,
             int64_t(big.markedLines.back() - 1) * 71 +
                 int64_t(QStringLiteral("line %1 ").arg(big.markedLines.back()).size()));
    QCOMPARE(caretLine(*f), int(lastOffset / 16) + 1);
    f->close();
    QTRY_VERIFY(f.isNull());
    setSystemCodePage("");
  }

  // Cancel on the progress window: no viewer is shown and it goes away.
  void cancelWhileLoadingDiscardsTheViewer() {
    setSystemCodePage("UTF-8");
    QTemporaryDir dir;
    const BigFile big = writeBigFile(dir.path(), (int64_t(17) << 20), 997);
    const QStringList& messages = dialogs_.messages;
    QPointer<TDetailF> f = TDetailF::openLater(big.rec, {needleRule()},
                                               dir.path().toStdString() + "/", 1, kDetailNormal, 0);
    QSignalSpy done(f.data(), &TDetailF::buildFinished);
    QPushButton* cancel = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible())
        cancel = p->findChild<QPushButton*>();
    QVERIFY(cancel);
    cancel->click();
    QCOMPARE(done.size(), 1);
    QCOMPARE(done.first().first().toBool(), false);
    QTRY_VERIFY(f.isNull());
    QVERIFY(messages.isEmpty());
    setSystemCodePage("");
  }

  // Memory that runs out while the file is read is said, not a crash.
  void memoryRunningOutIsSaid() {
    DetailLoader loader([](QString*) -> std::optional<DetailInputs> { throw std::bad_alloc(); }, 0);
    QSignalSpy failed(&loader, &DetailLoader::failed);
    loader.start();
    QVERIFY(failed.wait(10000));
    QVERIFY2(failed.first().first().toString().contains(QStringLiteral("not enough memory")),
             qPrintable(failed.first().first().toString()));
    QVERIFY(!loader.running());
  }

  // ---- pictures ------------------------------------------------------------------------

  void pictures_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void pictures() {
    QFETCH(bool, dark);
    const QString sample = QStringLiteral(
        "// Sample source with a few matches\n"
        "int colour = 3; /* colour of the line */\n"
        "{ return shade(colour); }\n"
        "void paint() { colour++; shade(1); }\n");
    QString raw;
    for (int i = 0; i < 30; ++i) raw += sample;
    DetailInputs in;
    in.fileName = QStringLiteral("/home/user/projects/paint.c");
    in.view = kDetailNormal;
    in.text = completeLineBreaks(raw, in.insertList);
    in.matchLists.resize(2);
    const QString words[] = {QStringLiteral("colour"), QStringLiteral("shade")};
    for (int k = 0; k < 2; ++k)
      for (qsizetype i = raw.indexOf(words[k]); i >= 0; i = raw.indexOf(words[k], i + 1))
        in.matchLists[size_t(k)].push_back({i + 1, words[k].size()});
    auto f = std::make_unique<TDetailF>();
    if (dark) {
      QPalette p = f->palette();
      p.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
      p.setColor(QPalette::AlternateBase, QColor(0x2a, 0x2a, 0x2a));
      p.setColor(QPalette::Text, QColor(0xdd, 0xdd, 0xdd));
      p.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
      p.setColor(QPalette::WindowText, QColor(0xdd, 0xdd, 0xdd));
      f->setPalette(p);
      f->TextArea->setPalette(p);
    }
    f->setInputs(std::move(in));
    QVERIFY(f->Build());
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    f->FirstWord();
    f->NextMatch();
    const QPixmap picture = f->grab();
    QVERIFY(!picture.isNull());
    const QString shots = qEnvironmentVariable("QUILLON_SHOT_DIR");
    if (!shots.isEmpty()) {
      QDir().mkpath(shots);
      const QString variant = kWideBuild ? QStringLiteral("uni") : QStringLiteral("ansi");
      QVERIFY(picture.save(QStringLiteral("%1/TDetailF-gutter-%2-%3.png")
                               .arg(shots, QString::fromLatin1(QTest::currentDataTag()), variant)));
    }
  }
};

QTEST_MAIN(DetailBigFilesTest)
#include "qtest_detailbigfiles.moc"
