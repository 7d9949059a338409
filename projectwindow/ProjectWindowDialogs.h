#pragma once
// The dialogs a project window opens, behind one replaceable set of functions. The
// defaults show the real dialogs of views/; tests put answers in their place so that
// no modal dialog blocks them.

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "engine/JobModel.h"
#include "views/SourceFilters.h"
#include "views/TFileFormatSelF.h"
#include "views/TWordEditF.h"

class QWidget;

namespace quillon {

struct ProjectWindowDialogs {
  std::function<bool(const std::string& defaultDest, int mode, const SourceDefaults& defaults,
                     std::vector<std::string>& rows, QWidget* parent)>
      newSource;
  std::function<bool(const std::string& defaultDest, int mode, const SourceDefaults& defaults,
                     TSrcFileSelRec& source, QWidget* parent)>
      editSource;
  std::function<bool(const std::vector<std::string>& paths, int mode,
                     const std::string& defaultDest, const SourceDefaults& defaults,
                     std::vector<std::string>& rows, QWidget* parent)>
      importFiles;
  std::function<QString(const QString& start, QWidget* parent)> selectDirectory;
  std::function<WordDlgResult(int mode, const WordDefaults& defaults, QWidget* parent)> addWord;
  std::function<WordDlgResult(int mode, const TWordObj& rule, QWidget* parent)> editWord;
  std::function<bool(TString& text, QWidget* parent)> hexData;
  std::function<bool(FileFormatScope& scope, QWidget* parent)> fileFormat;
  // The "Save As" picker; empty when cancelled.
  std::function<QString(const QString& currentName, QWidget* parent)> saveProjectAs;
};

// The process-wide set; the defaults show the real dialogs.
ProjectWindowDialogs& projectWindowDialogs();
void resetProjectWindowDialogs();

}  // namespace quillon
