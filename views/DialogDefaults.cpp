/*
 * Fills the start values of the source and rule dialogs field by field from the settings record,
 * which is only read; no value is checked or adjusted on the way.
 */
#include "views/DialogDefaults.h"

#include "project/settings/AppSettings.h"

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
  // The names differ here: SourceOption takes DateOption, and the ModifiedFrom and ModifiedTo
  // bounds take MinDate and MaxDate.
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

}  // namespace quillon
