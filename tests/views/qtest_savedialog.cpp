// The save dialog behind every "Save As", the report's "&Save" and the list exports: a
// name typed without an extension gets the chosen filter's extension before the dialog
// looks for a file to overwrite, so an existing file is never replaced unasked.

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "views/FileChoosers.h"

using namespace quillon;

namespace {

void touch(const QString& path) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write("keep me");
}

const char kTextFilter[] = "Text File|*.txt|Rich Text Formatted File|*.rtf|Any File|*.*";
const char kCsvFilter[] = "CSV Files|*.csv|Text Files|*.txt|Any File|*.*";

}  // namespace

class SaveDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void suffixOfFilter_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("text") << "Text File (*.txt)"
                          << "txt";
    QTest::newRow("rtf") << "Rich Text Formatted File (*.rtf)"
                         << "rtf";
    QTest::newRow("csv") << "CSV Files (*.csv)"
                         << "csv";
    QTest::newRow("any") << "Any File (*.*)"
                         << "";
    QTest::newRow("no pattern") << "Whatever"
                                << "";
    QTest::newRow("wildcard suffix") << "Logs (*.lo?)"
                                     << "";
  }
  void suffixOfFilter() {
    QFETCH(QString, filter);
    QFETCH(QString, suffix);
    QCOMPARE(defaultSuffixOf(filter), suffix);
  }

  // Typing a bare name over an existing file with the filter's extension: the dialog
  // asks first (answered No here, so it stays open and nothing is chosen).
  void asksBeforeOverwritingTheSuffixedName_data() {
    QTest::addColumn<QString>("filters");
    QTest::addColumn<int>("filterIndex");
    QTest::addColumn<QString>("existing");
    QTest::newRow("report as text") << kTextFilter << 0 << "rep.txt";
    QTest::newRow("report as rich text") << kTextFilter << 1 << "rep.rtf";
    QTest::newRow("any file keeps the name") << kTextFilter << 2 << "rep";
    QTest::newRow("csv export") << kCsvFilter << 0 << "rep.csv";
    QTest::newRow("csv export as text") << kCsvFilter << 1 << "rep.txt";
  }
  void asksBeforeOverwritingTheSuffixedName() {
    QFETCH(QString, filters);
    QFETCH(int, filterIndex);
    QFETCH(QString, existing);
    QTemporaryDir dir;
    touch(dir.filePath(existing));

    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    prepareSaveDialog(dialog, qtFilters(filters));
    dialog.setDirectory(dir.path());
    auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(combo);
    // As the user picks it from the list.
    combo->setCurrentIndex(filterIndex);
    emit combo->activated(filterIndex);
    emit combo->textActivated(combo->currentText());
    dialog.show();
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    edit->setText(QStringLiteral("rep"));

    QString asked;
    QTimer::singleShot(0, &dialog, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      asked = box->text();
      box->button(QMessageBox::No)->click();
    });
    QMetaObject::invokeMethod(&dialog, "accept", Qt::DirectConnection);
    QVERIFY2(asked.contains(existing), qPrintable(QStringLiteral("asked: ") + asked));
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QFile kept(dir.filePath(existing));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("keep me"));
  }

  // Without a file in the way the name simply gets the extension.
  void newNameGetsTheSuffix() {
    QTemporaryDir dir;
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    prepareSaveDialog(dialog, qtFilters(QString::fromLatin1(kTextFilter)));
    dialog.setDirectory(dir.path());
    dialog.show();
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    edit->setText(QStringLiteral("rep"));
    QMetaObject::invokeMethod(&dialog, "accept", Qt::DirectConnection);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.selectedFiles().value(0), dir.filePath(QStringLiteral("rep.txt")));
  }
};

QTEST_MAIN(SaveDialogTest)
#include "qtest_savedialog.moc"
