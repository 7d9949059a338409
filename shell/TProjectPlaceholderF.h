#pragma once
// A stand-in project window: it shows the job's mode and project file, keeps the
// source rows and rules it is given, and closes without asking. The full project
// window takes its place behind the same ProjectWindowHost interface.

#include <QList>
#include <QWidget>

#include "project/window/ProjectWindowHost.h"

class QLabel;

namespace quillon {

class TProjectPlaceholderF : public QWidget, public ProjectWindowHost {
  Q_OBJECT

 public:
  explicit TProjectPlaceholderF(int mode, QWidget* parent = nullptr);

  QWidget* hostWidget() override { return this; }
  int mode() const override { return mode_; }
  QString projectFileName() const override { return fileName_; }
  void setCaption(const QString& caption) override;
  void openProject(const QString& fileName) override;
  void applySourceRows(const QStringList& rows) override;
  bool addWordRule(const TWordObj& rule) override;
  void setStartReplaceFlag(bool on) override { startReplace_ = on; }
  void pressSearch() override;
  bool canClose() override { return true; }
  void closeWindow() override { close(); }

  const QStringList& sourceRows() const { return rows_; }
  const QList<TWordObj>& rules() const { return rules_; }
  bool searchPressed() const { return searchPressed_; }

  // The name of a mode as the mode buttons show it.
  static QString modeName(int mode);

 private:
  void refresh();

  int mode_;
  QString fileName_;
  QStringList rows_;
  QList<TWordObj> rules_;
  bool startReplace_ = false;
  bool searchPressed_ = false;
  QLabel* info_ = nullptr;
};

}  // namespace quillon
