// Every dialog paints at its size. With QUILLON_SHOT_DIR set the pictures are written
// there as PNG files, to be looked at by a person (run under a real X server).

#include <QDir>
#include <QPixmap>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <QGroupBox>

#include "views/SelectDirectoryF.h"
#include "views/TExSelDirF.h"
#include "views/TFileFormatSelF.h"
#include "views/THexDataF.h"
#include "views/TImportFilesF.h"
#include "views/TSelDirF.h"
#include "views/TWordEditF.h"

using namespace quillon;

namespace {

// A failed check in here leaves only this helper; the test is marked as failed but its remaining
// lines still run.
void shoot(QWidget& w, const QString& name) {
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  const QPixmap picture = w.grab();
  QVERIFY(!picture.isNull());
  // grab gives device pixels while the widget's size is in logical ones: at a ratio of 2 a dialog
  // of 400 by 300 gives a picture of 800 by 600.
  QCOMPARE(picture.size() / picture.devicePixelRatio(), w.size());
  // Without the variable the paint checks above are all that happens and nothing is written.
  const QString dir = qEnvironmentVariable("QUILLON_SHOT_DIR");
  if (!dir.isEmpty()) {
    QDir().mkpath(dir);
    // The build is part of the name, as in TSelDirF-search-dir-uni.png, so the pictures of the two
    // builds can share a folder.
    const QString variant = kWideBuild ? QStringLiteral("uni") : QStringLiteral("ansi");
    QVERIFY(picture.save(QStringLiteral("%1/%2-%3.png").arg(dir, name, variant)));
  }
}

SourceDefaults defaults() {
  SourceDefaults d;
  d.sourceDir = T("/home/user/projects/");
  d.destDir = T("/home/user/out/");
  return d;
}

}  // namespace

class DialogPaintTest : public QObject {
  Q_OBJECT

 private slots:
  void sourceDialog_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("page");
    // The page goes with the mode: the directory rows show page 0, the file rows page 1.
    QTest::newRow("search-dir") << 1 << 0;
    QTest::newRow("search-file") << 3 << 1;
    QTest::newRow("replace-dir") << 2 << 0;
    QTest::newRow("replace-file") << 4 << 1;
  }
  void sourceDialog() {
    QFETCH(int, mode);
    QFETCH(int, page);
    TSelDirF dlg(mode, defaults());
    dlg.PageControl->setCurrentIndex(page);
    shoot(dlg, QStringLiteral("TSelDirF-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
  }

  void importDialog_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("search") << 3;
    QTest::newRow("replace") << 4;
  }
  void importDialog() {
    QFETCH(int, mode);
    TImportFilesF dlg(mode, defaults(), {"/home/user/a.txt", "/home/user/docs"},
                      QStringLiteral("/home/user/out/"));
    shoot(dlg,
          QStringLiteral("TImportFilesF-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
  }

  void searchProperties_data() {
    QTest::addColumn<int>("option");
    QTest::newRow("plain") << 0;
    QTest::newRow("custom") << 7;
  }
  void searchProperties() {
    QFETCH(int, option);
    SourceFilters f;
    f.SourceOption = option;
    // Only the custom row has a limit, 3072, which is 3 times 1024.
    if (option == 7) f.MinSize = 3072;
    TExSelDirF dlg(f);
    shoot(dlg, QStringLiteral("TExSelDirF-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
  }

  void searchPropertiesGrowForCustomGroups() {
    TExSelDirF dlg(SourceFilters{});
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // The choices change after the dialog is on screen, so it has to grow while visible; setting
    // them before show would not test that.
    dlg.setDateChoice(kCustomChoice);
    dlg.setSizeChoice(kCustomChoice);
    QTRY_VERIFY(dlg.CustomFileModifyG->isVisible());
    for (QWidget* g : {static_cast<QWidget*>(dlg.CustomFileModifyG),
                       static_cast<QWidget*>(dlg.CustomFileSizeG)}) {
      // A widget's position is relative to its parent, so the corner is mapped to the dialog
      // before the two rectangles are compared.
      const QRect inDialog(g->mapTo(&dlg, QPoint(0, 0)), g->size());
      // Polled, because the new layout and size may take some turns of the event loop.
      QTRY_VERIFY(dlg.rect().contains(inDialog));
      // Being inside the dialog is not enough: a group squeezed below its smallest useful height
      // would pass the check above.
      QVERIFY(g->height() >= g->minimumSizeHint().height());
    }
    shoot(dlg, QStringLiteral("TExSelDirF-grown"));
  }

  void wordEditor_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("search") << 3;
    QTest::newRow("replace") << 4;
  }
  void wordEditor() {
    QFETCH(int, mode);
    TWordObj r;
    r.SearchText = T("colou?r");
    r.ReplaceText = T("shade");
    TWordEditF dlg(mode, r, false);
    shoot(dlg, QStringLiteral("TWordEditF-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
  }

  void hexData() {
    THexDataF dlg(QStringLiteral("48656C6C6F0D0A"));
    shoot(dlg, QStringLiteral("THexDataF"));
  }

  void fileFormat() {
    TFileFormatSelF dlg(FileFormatScope{7, 1, 2, 10, 3, T(";")});
    shoot(dlg, QStringLiteral("TFileFormatSelF"));
  }

  void directoryPicker() {
    SelectDirectoryF dlg(QDir::tempPath());
    dlg.show();
    // The folders arrive from a background reader; wait until they stand sorted.
    const QAbstractItemModel* m = dlg.tree()->model();
    const QModelIndex root = m->index(0, 0);
    auto name = [&](int row) { return m->index(row, 0, root).data().toString(); };
    // The row count is tested first, so name(1) is read only when that row exists. Only the first
    // two names are compared, and the root needs at least two folders for the wait to end.
    QTRY_VERIFY(m->rowCount(root) >= 2 && name(0).compare(name(1), Qt::CaseInsensitive) <= 0);
    shoot(dlg, QStringLiteral("SelectDirectoryF"));
  }
};

QTEST_MAIN(DialogPaintTest)
#include "qtest_dialogpaint.moc"
