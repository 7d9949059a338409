#include "views/DialogDefaults.h"

#include "project/UserDialogs.h"
#include "project/settings/AppSettings.h"
#include "views/ViewServices.h"

namespace quillon {

SourceDefaults sourceDefaultsOf(const TAppDefRec& s) {
  SourceDefaults d;
  d.sourceDir = s.SourceDir;
  d.includeMasks = s.IncFilePtr;
  d.excludeMasks = s.ExcFilePtr;
  d.destDir = s.DestDir;
  d.subDirs = s.SubDirs;
  d.filters.MinSize = s.MinFileSize;
  d.filters.MaxSize = s.MaxFileSize;
  d.filters.SourceOption = s.DateOption;
  d.filters.ModifiedFrom = s.MinDate;
  d.filters.ModifiedTo = s.MaxDate;
  d.filters.FollowLinks = s.FollowDirLinks;
  d.filters.SkipBinary = s.SkipBinaryFiles;
  d.filters.SkipHidden = s.SkipHiddenFiles;
  d.filters.UseIgnoreFiles = s.UseIgnoreFiles;
  return d;
}

WordDefaults wordDefaultsOf(const TAppDefRec& s) {
  WordDefaults d;
  d.caseSens = s.CaseSensChk;
  d.regExUse = s.RegExUseChk;
  d.keepCase = s.KeepCaseDefault;
  return d;
}

void routeViewMessagesTo(UserDialogs* dialogs) {
  ViewServices& services = viewServices();
  if (!dialogs) {
    const ViewServices defaults = defaultViewServices();
    services.showMessage = defaults.showMessage;
    services.confirm = defaults.confirm;
    return;
  }
  services.showMessage = [dialogs](QWidget*, const QString& text) {
    dialogs->ShowMessageText(text);
  };
  services.confirm = [dialogs](QWidget*, const QString& text) {
    return dialogs->AskDialog(kAskYesNo, text) == kAnswerYes;
  };
}

}  // namespace quillon
