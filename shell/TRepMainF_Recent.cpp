// The main window's settings, recent files and options dialog.
#include <QAction>
#include <QMenu>
#include <QSettings>

#include "shell/TRepMainF.h"
#include "views/Dialogs.h"

namespace quillon {

void TRepMainF::loadSettings() {
  WindowErrors errors(*dialogs_, this);
  auto store = storeFactory_ ? storeFactory_() : openSettingsStore();
  applyStoredCodePage(*store);  // first: the texts that follow are read in it
  LoadDefaultSettings(AppDefRec, Recent, *store, &errors);
}

void TRepMainF::AddRecentFile(const QString& fileName) {
  WindowErrors errors(*dialogs_, this);
  auto store = storeFactory_ ? storeFactory_() : openSettingsStore();
  Recent.MaxRecentFileCount = AppDefRec.MaxRecentFileCount;
  if (Recent.AddRecentFile(*store, fileName, &errors)) BuildRecentMenu();
}

void TRepMainF::BuildRecentMenu() {
  RecentFilesMI->clear();
  for (const RecentMenuItem& item : Recent.BuildRecentMenu()) {
    // Menu captions treat "&" as a mnemonic; paths may contain one.
    QString caption = item.caption;
    if (item.tag != 0) caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction* a = RecentFilesMI->addAction(caption);
    a->setObjectName(item.name);
    a->setProperty("Tag", item.tag);
    a->setEnabled(item.enabled);
    if (item.tag == 0) {
      connect(a, &QAction::triggered, this, &TRepMainF::ClearRecentFilesClick);
    } else {
      const int tag = item.tag;
      connect(a, &QAction::triggered, this, [this, tag] { RecentFileClick(tag); });
    }
  }
}

void TRepMainF::RecentFileClick(int tag) {
  const int index = tag - 1;
  if (index < 0 || index >= static_cast<int>(Recent.Entries.size())) return;
  // A copy: AddRecentFile reloads the entries.
  const QString name = Recent.Entries[static_cast<size_t>(index)].FileName;
  if (name.isEmpty()) return;
  Flags.AutoCloseFlag = false;
  AddRecentFile(name);
  ++ProjectCounter;
  openProjectFile(name);
}

void TRepMainF::ClearRecentFilesClick() {
  WindowErrors errors(*dialogs_, this);
  auto store = storeFactory_ ? storeFactory_() : openSettingsStore();
  Recent.ClearRecentFiles(*store, &errors);
  BuildRecentMenu();
}

void TRepMainF::OptionsMClick() {
  dialogs_->showOptions(this, AppDefRec);
}

}  // namespace quillon
