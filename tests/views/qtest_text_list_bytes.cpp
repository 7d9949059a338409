// Every writer of a text list in the build's own form gives the same bytes for the same
// lines: the mark (FF FE in the wide build, none in the 8-bit build), CR LF after every
// line, non-ASCII text as UTF-16LE units or as the code page's bytes, and a byte the
// code page does not know back as that byte. The expected bytes are written out here,
// so that a change to any writer that moves a byte fails.

#include <QFile>
#include "tests/support/TempDir.h"
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <string>
#include <vector>

#include "engine/CodePage.h"
#include "engine/MatchRecords.h"
#include "engine/TextFile.h"
#include "project/FileListExport.h"
#include "project/OutputFile.h"
#include "project/ProjectFile.h"
#include "project/QtTextConvert.h"
#include "views/RichTextSave.h"

using namespace quillon;

namespace {

enum class Writer { TextList, ProjectLines, ExportLines, PlainDocument, OutputBuild, OutputUtf8 };

// "abc", an empty line, then e-acute, the euro sign and the byte 81 (which windows-1252
// does not define, so it travels as an escape).
// A text of the given code units (wide build) or bytes (8-bit build).
TString units(std::initializer_list<unsigned> values) {
  TString s;
  for (unsigned v : values) s.push_back(static_cast<TChar>(v));
  return s;
}

std::vector<TString> sampleLines() {
  const TString nonAscii = kWideBuild ? units({0xE9, 0x20AC, byteEscape(0x81)}) : units({0xE9, 0x80, 0x81});
  return {T("abc"), TString(), nonAscii};
}

QByteArray readAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QByteArray("<unreadable>");
  return f.readAll();
}

QStringList asQStrings(const std::vector<TString>& lines) {
  QStringList out;
  for (const TString& l : lines) out << toQString(l);
  return out;
}

}  // namespace

Q_DECLARE_METATYPE(Writer)

class TextListBytesTest : public QObject {
  Q_OBJECT

 private:
  std::string codePageBefore_;
  test::TempDir dir_;

  QByteArray written(Writer writer, const std::vector<TString>& lines) {
    const QString path = dir_.filePath(QStringLiteral("out-%1.txt").arg(int(writer)));
    QFile::remove(path);
    switch (writer) {
      case Writer::TextList:
        if (!saveTextList(qStringToPath(path), lines)) return "<failed>";
        return readAll(path);
      case Writer::ProjectLines:
        if (!saveProjectLines(qStringToPath(path), lines)) return "<failed>";
        return readAll(path);
      case Writer::ExportLines: {
        QString error;
        if (!writeExportLines(asQStrings(lines), path, &error)) return "<failed>";
        return readAll(path);
      }
      case Writer::PlainDocument: {
        QTextDocument doc;
        QTextCursor c(&doc);
        const QStringList q = asQStrings(lines);
        for (qsizetype i = 0; i < q.size(); ++i) {
          if (i > 0) c.insertBlock();
          c.insertText(q[i]);
        }
        QString error;
        if (!writeTextDocument(doc, path, &error)) return "<failed>";
        return readAll(path);
      }
      case Writer::OutputBuild: {
        const std::string b = encodeTextList(lines, OutputEncoding::Build);
        return QByteArray(b.data(), qsizetype(b.size()));
      }
      case Writer::OutputUtf8: {
        const std::string b = encodeTextList(lines, OutputEncoding::Utf8);
        return QByteArray(b.data(), qsizetype(b.size()));
      }
    }
    return {};
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    codePageBefore_ = systemCodePage();
    QVERIFY(setSystemCodePage("windows-1252"));
  }
  void cleanupTestCase() { setSystemCodePage(codePageBefore_); }

  void sameBytesFromEveryWriter_data() {
    QTest::addColumn<Writer>("writer");
    QTest::addColumn<QByteArray>("wideHex");
    QTest::addColumn<QByteArray>("narrowHex");
    const QByteArray wide = "fffe" "610062006300" "0d000a00" "0d000a00" "e900ac2081dc" "0d000a00";
    const QByteArray narrow = "616263" "0d0a" "0d0a" "e98081" "0d0a";
    QTest::newRow("text list (scratch files)") << Writer::TextList << wide << narrow;
    QTest::newRow("project file") << Writer::ProjectLines << wide << narrow;
    QTest::newRow("file list export") << Writer::ExportLines << wide << narrow;
    QTest::newRow("viewer text saved as .txt") << Writer::PlainDocument << wide << narrow;
    QTest::newRow("run output file") << Writer::OutputBuild << wide << narrow;
    // UTF-8 output: no mark in either build. The wide build's escape goes out as its byte;
    // the 8-bit build writes what the code page makes of the byte (ICU's windows-1252
    // reads 81 as U+0081).
    QTest::newRow("run output file in UTF-8")
        << Writer::OutputUtf8 << QByteArray("616263" "0d0a" "0d0a" "c3a9e282ac81" "0d0a")
        << QByteArray("616263" "0d0a" "0d0a" "c3a9e282acc281" "0d0a");
  }
  void sameBytesFromEveryWriter() {
    QFETCH(Writer, writer);
    QFETCH(QByteArray, wideHex);
    QFETCH(QByteArray, narrowHex);
    const QByteArray expected = QByteArray::fromHex(kWideBuild ? wideHex : narrowHex);
    QCOMPARE(written(writer, sampleLines()).toHex(), expected.toHex());
  }

  // No lines: the wide build still writes its mark, the 8-bit build an empty file.
  void emptyList_data() {
    QTest::addColumn<Writer>("writer");
    QTest::newRow("text list") << Writer::TextList;
    QTest::newRow("project file") << Writer::ProjectLines;
    QTest::newRow("file list export") << Writer::ExportLines;
    QTest::newRow("viewer text") << Writer::PlainDocument;
    QTest::newRow("run output file") << Writer::OutputBuild;
  }
  void emptyList() {
    QFETCH(Writer, writer);
    const QByteArray expected = kWideBuild ? QByteArray("\xFF\xFE", 2) : QByteArray();
    QCOMPARE(written(writer, {}).toHex(), expected.toHex());
  }

  // A character outside the BMP goes out as its two surrogates (wide) or, in the 8-bit
  // build, as what the code page makes of it.
  void charactersBeyondTheBmp() {
    const QString text = QString::fromUtf8("\xF0\x9F\x98\x80");  // U+1F600
    const std::vector<TString> lines{toTString(text)};
    for (Writer w : {Writer::TextList, Writer::ProjectLines, Writer::ExportLines,
                     Writer::PlainDocument, Writer::OutputBuild}) {
      const QByteArray got = written(w, lines);
      if constexpr (kWideBuild) {
        QCOMPARE(got.toHex(), QByteArray("fffe3dd800de0d000a00"));
      } else {
        QCOMPARE(got.toHex(), written(Writer::TextList, lines).toHex());
        QVERIFY(got.endsWith("\r\n"));
      }
    }
  }

  // The matches file is written piece by piece; its bytes are those of the text list of
  // the same line records.
  void matchesFileIsATextList() {
    const TString text = units({'a', 0xE9, 'b', '\r', '\n', 'x', '\r', '\n'});
    std::vector<MatchEntry> matches{MatchEntry{0, 1, 1}};
    const std::string tmp = qStringToPath(dir_.path()) + "/";
    const int records = writeMatchesFile(tmp, 7, 1, text, matches);
    QVERIFY(records > 0);
    const QByteArray got = readAll(QString::fromStdString(matchesFileName(tmp, 7, 1)));
    QCOMPARE(got.toHex(), written(Writer::TextList, buildLineRecords(text, matches)).toHex());
    if constexpr (kWideBuild) QVERIFY(got.startsWith("\xFF\xFE"));
    QVERIFY(got.endsWith(kWideBuild ? QByteArray("\r\0\n\0", 4) : QByteArray("\r\n")));
  }
};

QTEST_MAIN(TextListBytesTest)
#include "qtest_text_list_bytes.moc"
