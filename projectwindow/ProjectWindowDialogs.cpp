#include "projectwindow/ProjectWindowDialogs.h"

#include <QFileDialog>

#include "project/ProjectDocument.h"
#include "projectwindow/MainWindowServices.h"
#include "views/SourceDialogs.h"
#include "views/THexDataF.h"

namespace quillon {

namespace {

ProjectWindowDialogs defaults() {
  ProjectWindowDialogs d;
  d.newSource = [](const std::string& dest, int mode, const SourceDefaults& def,
                   std::vector<std::string>& rows,
                   QWidget* parent) { return ShowNewSourceDlg(dest, mode, def, rows, parent); };
  d.editSource = [](const std::string& dest, int mode, const SourceDefaults& def,
                    TSrcFileSelRec& source,
                    QWidget* parent) { return ShowEditSourceDlg(dest, mode, def, source, parent); };
  d.importFiles = [](const std::vector<std::string>& paths, int mode, const std::string& dest,
                     const SourceDefaults& def, std::vector<std::string>& rows, QWidget* parent) {
    return ShowImportFilesDlg(paths, mode, dest, def, rows, parent);
  };
  d.selectDirectory = [](const QString& start, QWidget* parent) {
    return SelectDirectoryDlg(start, parent);
  };
  d.addWord = [](int mode, const WordDefaults& def, QWidget* parent) {
    return ShowAddWordDlg(mode, def, parent);
  };
  d.editWord = [](int mode, const TWordObj& rule, QWidget* parent) {
    return ShowEditWordDlg(mode, rule, parent);
  };
  d.hexData = [](TString& text, QWidget* parent) { return ShowHexDataDlg(text, parent); };
  d.fileFormat = [](FileFormatScope& scope, QWidget* parent) {
    return ShowFileFormatDlg(scope, parent);
  };
  d.saveProjectAs = [](const QString& current, QWidget* parent) {
    if (MainWindowServices* main = mainWindowServices()) return main->runProjectSaveDialog(current);
    const QString ext = projectFileExtension();
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Save As"), current,
                                        QStringLiteral("*%1").arg(ext));
  };
  return d;
}

}  // namespace

ProjectWindowDialogs& projectWindowDialogs() {
  static ProjectWindowDialogs dialogs = defaults();
  return dialogs;
}

void resetProjectWindowDialogs() { projectWindowDialogs() = defaults(); }

}  // namespace quillon
