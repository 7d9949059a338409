#pragma once
// "Matches": the matched lines of every result of a project window, file by file, in
// pages of at most 1000 line records, the matched runs in their colours.

#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

#include "project/MatchesPaging.h"
#include "project/ResultRecord.h"

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;
class QVBoxLayout;

namespace quillon {

class TMatchesSection;
class TPreviewF;

class TMatchesF : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kBuildDelayMs = 100;

  // results: the project window's results list, which outlives this window (its owner).
  TMatchesF(const TFoundFileList& results, std::string tempDir, int windowNumber,
            QWidget* parent = nullptr);

  void Repage();           // the results changed: page table and page list again
  // Repage only when the results changed since the last paging, so that showing the
  // window again keeps the page the user is on.
  void RepageIfChanged();
  void startBuildTimer();  // PGosterTim
  void BuildPage();        // the selected page now
  void removeResultSection(int resultIndex);

  // "P&rint": the shown page into a new print preview, which is returned shown; it is
  // freed when closed.
  TPreviewF* PrintPage();

  const std::vector<MatchesPage>& pages() const { return pages_; }
  // The shown sections, in list order.
  std::vector<TMatchesSection*> sections() const;

  // The settings' "EditorCommand" for Open in Editor.
  void setEditorCommand(const QString& command) { editorCommand_ = command; }
  // Ctrl+E: the file of the section last picked in, at its current row's line.
  void OpenInEditor();
  void openSectionInEditor(TMatchesSection* section);

  QComboBox* MatchListPageE;
  QLabel* PageRowsHintL;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;
  QTimer* PGosterTim;

 private:
  QString editorCommand_;
  QPointer<TMatchesSection> lastSection_;
  void MatchListPageEChange();
  void clearSections();

  std::vector<MatchesPagingInput> pagingInput() const;

  const TFoundFileList* results_;
  std::vector<MatchesPagingInput> pagedInput_;  // what the page table was made from
  std::string tempDir_;
  int windowNumber_;
  std::vector<MatchesPage> pages_;
  QScrollArea* scrollArea_;
  QWidget* sectionHost_;
  QVBoxLayout* sectionLayout_;
};

}  // namespace quillon
