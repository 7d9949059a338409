// The main window's recent files, settings and command line.
#include <QAction>
#include <QMenu>

#include "shell/TRepMainF.h"

namespace quillon {

void TRepMainF::loadSettings() {}

void TRepMainF::AddRecentFile(const QString& /*fileName*/) {}

void TRepMainF::BuildRecentMenu() {
  RecentFilesMI->clear();
  QAction* clear = RecentFilesMI->addAction(QStringLiteral("Clear Recent Files List"));
  clear->setObjectName(QStringLiteral("RecFileClearMI"));
  clear->setEnabled(false);
  connect(clear, &QAction::triggered, this, &TRepMainF::ClearRecentFilesClick);
}

void TRepMainF::RecentFileClick(int /*tag*/) {}

void TRepMainF::ClearRecentFilesClick() {}

void TRepMainF::OptionsMClick() {}

void TRepMainF::runCommandLine() {}

}  // namespace quillon
