#pragma once
// One result's panel in the matches window: a header with the file name and an
// expand/collapse arrow, and under it the grid of the result's line records.

#include <QFrame>
#include <QString>
#include <QStringList>
#include <QTableWidget>

namespace quillon {

inline constexpr int kMatchesRowHeight = 20;
inline constexpr int kMatchesColumn0Width = 58;
inline constexpr int kMatchesColumn1Width = 530;
inline constexpr int kSectionExtraHeight = 40;  // header and frame above the rows
inline constexpr int kSectionMaxRows = 10;      // more rows scroll inside the grid
inline constexpr int kSectionWidenMargin = 80;  // column 1 fills the panel less this

// The expanded panel's height for a grid of rowCount rows.
int matchesSectionHeight(int rowCount);

class TMatchesSectionHeader;

class TMatchesSection : public QFrame {
  Q_OBJECT
 public:
  // records: the line records to show, one grid row each.
  TMatchesSection(int resultIndex, const QString& caption, const QStringList& records,
                  QWidget* parent = nullptr);

  int resultIndex() const { return resultIndex_; }
  QString caption() const { return caption_; }
  QTableWidget* grid() const { return grid_; }
  QWidget* headerWidget() const;
  int rowCount() const { return grid_->rowCount(); }
  QString lineNumberAt(int row) const;
  QString runsAt(int row) const;

  bool isExpanded() const { return expanded_; }
  void setExpanded(bool expanded);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void applyHeight();

  int resultIndex_;
  QString caption_;
  bool expanded_ = true;
  TMatchesSectionHeader* header_;
  QTableWidget* grid_;
};

}  // namespace quillon
