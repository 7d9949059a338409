#pragma once
// The program's dialogs: questions and messages in the message window (TMsgShowF), error
// boxes, Qt's file choosers and print dialog, the desktop for URLs, and the rule and
// source dialogs of views/. Each box belongs to the window that asks.

#include <QString>

#include "views/Dialogs.h"

namespace quillon {

class ShellDialogs : public Dialogs {
  Q_OBJECT

 public:
  using Dialogs::Dialogs;

  // The window a box raised for parent belongs to: parent's window when it is shown, else
  // the active window, else none (a hidden parent would hide its box too).
  static QWidget* boxOwner(QWidget* parent);

  // The project files' filter of this build ("Unicode Quillon Files *.uqvf (*.uqvf)").
  static QString projectFileFilter();

  int ask(QWidget* parent, int kind, const QString& text) override;
  void showError(QWidget* parent, const QString& text) override;
  bool warnYesNo(QWidget* parent, const QString& text) override;
  QString selectDirectory(QWidget* parent, const QString& start) override;
  QString openFile(QWidget* parent, const QString& startDir, const QString& fileName,
                   const QString& filter) override;
  QString saveFile(QWidget* parent, const QString& startDir, const QString& fileName,
                   const QStringList& filters, int& selectedFilter) override;
  QString saveProjectAs(QWidget* parent, const QString& currentName) override;
  bool choosePrinter(QWidget* parent, QPrinter& printer, int minPage, int maxPage,
                     bool allowSelection) override;
  bool openUrl(QWidget* parent, const QUrl& url) override;
  WordDlgResult addWord(QWidget* parent, int mode, const WordDefaults& defaults) override;
  WordDlgResult editWord(QWidget* parent, int mode, const TWordObj& rule) override;
  bool hexData(QWidget* parent, TString& text) override;
  bool fileFormat(QWidget* parent, FileFormatScope& scope) override;
  bool newSource(QWidget* parent, const std::string& defaultDest, int mode,
                 const SourceDefaults& defaults, std::vector<std::string>& rows) override;
  bool editSource(QWidget* parent, const std::string& defaultDest, int mode,
                  const SourceDefaults& defaults, TSrcFileSelRec& source) override;
  bool importFiles(QWidget* parent, const std::vector<std::string>& paths, int mode,
                   const std::string& defaultDest, const SourceDefaults& defaults,
                   std::vector<std::string>& rows) override;
  bool searchProperties(QWidget* parent, SourceFilters& filters) override;
  void showOptions(QWidget* parent, TAppDefRec& settings) override;
  void showAbout(QWidget* parent) override;
  bool removedFiles(QWidget* parent, TFoundFileList& results, TSysImageList* images,
                    int folderImageIndex) override;
  int runModal(QDialog& dialog) override;
};

}  // namespace quillon
