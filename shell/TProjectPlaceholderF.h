#pragma once
// A stand-in project window: a project document that reads its project file, takes
// source rows and rules, and shows its mode, file and counts; it closes without
// asking. The full project window takes its place behind ProjectWindowHost.

#include <QWidget>

#include "project/window/ProjectWindowHost.h"

class QLabel;

namespace quillon {

class ProjectDocument;
class UserDialogs;
struct TAppDefRec;

class TProjectPlaceholderF : public QWidget, public ProjectWindowHost {
  Q_OBJECT

 public:
  // mode 0: the project file read later decides.
  TProjectPlaceholderF(int mode, const TAppDefRec& settings, UserDialogs& dialogs,
                       QWidget* parent = nullptr);
  ~TProjectPlaceholderF() override;

  QWidget* hostWidget() override { return this; }
  int mode() const override;
  QString projectFileName() const override;
  void setCaption(const QString& caption) override;
  void openProject(const QString& fileName) override;
  void applySourceRows(const std::vector<std::string>& rows) override;
  bool addWordRule(const TWordObj& rule) override;
  void setStartReplaceFlag(bool on) override { startReplace_ = on; }
  void pressSearch() override;
  bool canClose() override { return true; }
  void closeWindow() override { close(); }

  ProjectDocument& document() { return *doc_; }
  bool searchPressed() const { return searchPressed_; }

  // The name of a mode as the mode buttons show it.
  static QString modeName(int mode);

 private:
  void refresh();

  ProjectDocument* doc_;
  bool startReplace_ = false;
  bool searchPressed_ = false;
  QLabel* info_ = nullptr;
};

}  // namespace quillon
