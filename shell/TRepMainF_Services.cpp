// The dialogs the main window offers its project windows, with the settings'
// defaults filled in.
#include "project/QtTextConvert.h"
#include "shell/TRepMainF.h"
#include "views/DialogDefaults.h"
#include "views/SourceDialogs.h"
#include "views/THexDataF.h"

namespace quillon {

// Read from AppDefRec on each call, so a dialog opened after a settings change starts from the
// changed values.
SourceDefaults TRepMainF::sourceDefaults() const { return sourceDefaultsOf(AppDefRec); }

// The quillon:: prefix picks the free function. Without it the name would find this member, which
// takes no defaults argument, and the call would not compile.
WordDlgResult TRepMainF::ShowAddWordDlg(int mode, QWidget* parent) {
  return quillon::ShowAddWordDlg(mode, wordDefaultsOf(AppDefRec), parent);
}

// No defaults are passed, because the rule being edited supplies the values. Without the prefix
// this method would call itself without end, since both signatures match.
WordDlgResult TRepMainF::ShowEditWordDlg(int mode, const TWordObj& rule, QWidget* parent) {
  return quillon::ShowEditWordDlg(mode, rule, parent);
}

bool TRepMainF::ShowHexDataDlg(TString& text, QWidget* parent) {
  return quillon::ShowHexDataDlg(text, parent);
}

bool TRepMainF::ShowFileFormatDlg(FileFormatScope& scope, QWidget* parent) {
  return quillon::ShowFileFormatDlg(scope, parent);
}

bool TRepMainF::ShowNewSourceDlg(const std::string& defaultDest, int mode,
                                 std::vector<std::string>& rows, QWidget* parent) {
  const bool ok = quillon::ShowNewSourceDlg(defaultDest, mode, sourceDefaults(), rows, parent);
  // Kept whatever ok says, so SourceRows equals the caller's rows after a false result too. The
  // return value alone tells whether the dialog was accepted.
  SourceRows = rows;
  return ok;
}

bool TRepMainF::ShowEditSourceDlg(const std::string& defaultDest, int mode, TSrcFileSelRec& source,
                                  QWidget* parent) {
  return quillon::ShowEditSourceDlg(defaultDest, mode, sourceDefaults(), source, parent);
}

bool TRepMainF::ShowImportFilesDlg(const std::vector<std::string>& paths, int mode,
                                   const std::string& defaultDest, std::vector<std::string>& rows,
                                   QWidget* parent) {
  const bool ok =
      quillon::ShowImportFilesDlg(paths, mode, defaultDest, sourceDefaults(), rows, parent);
  // Replaces the rows that an earlier new-source or import dialog left here; the two dialogs share
  // this one field.
  SourceRows = rows;
  return ok;
}

QString TRepMainF::SelectDirectoryDlg(const QString& start, QWidget* parent) {
  return quillon::SelectDirectoryDlg(start, parent);
}

}  // namespace quillon
