#pragma once
// A multi-column tree list: a bordered panel that holds a column header (Tmyheader)
// above a tree and scrolls both sideways together with its own scroll bar. The owner
// defines the columns through the header sections, and either adds ordinary tree items
// to a TTreeList (Ftv) or hands a model to a TTreeListView (FtvView), each row's text
// being the columns joined by the tree's separator.

#include <QFrame>
#include <QList>
#include <QString>

#include "controls/TTreeList.h"
#include "controls/TTreeListView.h"
#include "controls/Tmyheader.h"

class QAbstractItemModel;
class QScrollBar;
class QStandardItemModel;

namespace quillon {

struct TreeListSection {
  QString caption;
  int width = 0;
  Qt::Alignment alignment = Qt::AlignLeft;
};

class TpTree : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kLineStep = 15;  // pixels per scroll line
  static constexpr int kInnerGap = 5;   // panel width - children's width (border included)

  explicit TpTree(QWidget* parent = nullptr);
  // A view of the model instead of a tree of items.
  TpTree(QAbstractItemModel* model, QWidget* parent);
  ~TpTree() override;

  Tmyheader* Fhdr;                  // "Header1"
  TTreeList* Ftv = nullptr;         // "Treeview1": the tree of items, or
  TTreeListView* FtvView = nullptr; // "Treeview1": the view of a model
  // The one of the two this panel holds.
  QTreeView* tree() const { return tree_; }

  // Replaces the columns (FHeaderSections) and lays the panel out again.
  void setHeaderSections(const QList<TreeListSection>& sections);
  // The columns with their current widths (the user may have dragged them).
  QList<TreeListSection> headerSections() const;

  int GetColumnsWidth() const;
  void Clear();
  // After the sections changed: content width, scroll bar and children again.
  void RefreshLayout();

  int scrollPosition() const;
  QScrollBar* horizontalBar() const { return bar_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void setUp(QTreeView* tree, TreeListColumns* columns);
  void updateScrollBar();
  void positionChildren();
  void headerDragEnded();
  // The children's width with the scroll position 0.
  int visibleInnerWidth() const;
  // The width to scroll over: the columns and, when the rows scroll, the tree's bar.
  int scrolledWidth() const;

  QTreeView* tree_ = nullptr;
  TreeListColumns* columns_ = nullptr;
  QWidget* clip_;  // the client area; keeps the shifted children off the border
  QScrollBar* bar_;
  QStandardItemModel* FHeaderSections;
  int contentWidth_ = 0;
  static constexpr int kMaxRelayoutDepth = 2;
  int relayoutDepth_ = 0;
};

}  // namespace quillon
