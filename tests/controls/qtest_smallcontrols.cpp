// The desktop icon list and the marquee bar.

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "controls/TMarqueeProgressBar.h"
#include "controls/TSysImageList.h"

using namespace quillon;

// Exercises the icon list through paths and the marquee bar through its setters and its block
// position. Each slot builds its own object, so no state passes between tests. The folder test is
// data driven: Qt Test calls its _data slot first, then the slot once per row. An index has
// meaning within its own list, so the tests turn it into a key or compare it with another index
// from the same list; the fixed one is 0, the plain file icon.
class SmallControlsTest : public QObject {
  Q_OBJECT

 private slots:
  void specialFolderWithOrWithoutSlash_data() {
    QTest::addColumn<int>("location");
    QTest::addColumn<QString>("key");
    QTest::newRow("desktop") << int(QStandardPaths::DesktopLocation) << "special:Desktop";
    QTest::newRow("documents") << int(QStandardPaths::DocumentsLocation) << "special:Documents";
    QTest::newRow("downloads") << int(QStandardPaths::DownloadLocation) << "special:Downloads";
    QTest::newRow("home") << int(QStandardPaths::HomeLocation) << "special:Home";
  }
  void specialFolderWithOrWithoutSlash() {
    QFETCH(int, location);
    QFETCH(QString, key);
    TSysImageList list;
    const QString dir =
        QStandardPaths::writableLocation(QStandardPaths::StandardLocation(location));
    // An empty path gives index 0, so a system without this location fails here and not later as a
    // wrong key.
    QVERIFY(!dir.isEmpty());
    const int plain = list.iconIndex(dir);
    QCOMPARE(list.keyOf(plain), key);
    QCOMPARE(list.iconIndex(dir + QLatin1Char('/')), plain);
  }

  void filesAndFolders() {
    TSysImageList list;
    QTemporaryDir tmp;
    // A missing file gets the icon of its extension.
    const int missingTxt = list.iconIndex(tmp.filePath(QStringLiteral("no/such.txt")));
    QCOMPARE(list.keyOf(missingTxt), QStringLiteral("type:text/plain"));
    // A null icon is tolerated at index 0 alone; a type with its own entry must bring a picture.
    QVERIFY(!list.icon(missingTxt).isNull() || missingTxt == 0);
    // A folder, open or not.
    const int folder = list.iconIndex(tmp.path());
    QCOMPARE(list.keyOf(folder), QStringLiteral("folder"));
    QCOMPARE(list.keyOf(list.iconIndex(tmp.path(), true)), QStringLiteral("folder-open"));
    // Nothing known: the plain file icon at 0.
    QCOMPARE(list.iconIndex(QString()), 0);
    QCOMPARE(list.iconIndex(tmp.filePath(QStringLiteral("noextension"))), 0);
    // The same type twice is one entry.
    QCOMPARE(list.iconIndex(tmp.filePath(QStringLiteral("other.txt"))), missingTxt);
  }

  void sizeAndSetRebuild() {
    TSysImageList list;
    const quint64 small = list.handle();
    QCOMPARE(list.pixelSize(), QSize(16, 16));
    list.setIconSize(TSysImageList::kLargeIcons);
    // The handle changes with every rebuild, which lets the test tell a real change from a
    // repeated setting.
    QVERIFY(list.handle() != small);
    QCOMPARE(list.pixelSize(), QSize(32, 32));
    const quint64 large = list.handle();
    list.setIconSize(TSysImageList::kLargeIcons);  // no change, no rebuild
    QCOMPARE(list.handle(), large);
    list.setIconSet(TSysImageList::kToolBarIcons);
    QVERIFY(list.handle() != large);
    QVERIFY(list.count() > 1);
    QCOMPARE(list.iconIndex(QDir::homePath()), 0);
  }

  void marquee() {
    TMarqueeProgressBar bar;
    QCOMPARE(bar.Active(), false);
    QCOMPARE(bar.AnimationSpeed(), 60);
    QCOMPARE(bar.BarColor(), QColor(0, 0, 128));
    bar.resize(200, 16);
    bar.show();
    bar.setAnimationSpeed(10);
    QVERIFY(!bar.animating());  // speed alone does not start it
    bar.setActive(true);
    QVERIFY(bar.animating());
    // The block moves while events are processed, so this keeps the event loop running until the
    // position leaves 0 or the wait times out.
    QTRY_VERIFY(bar.blockPosition() > 0);
    bar.setActive(false);
    // Off stops the block at once.
    QVERIFY(!bar.animating());
    QCOMPARE(bar.blockPosition(), 0);
    bar.setBarColor(Qt::red);
    QCOMPARE(bar.BarColor(), QColor(Qt::red));
  }
};

QTEST_MAIN(SmallControlsTest)
#include "qtest_smallcontrols.moc"
