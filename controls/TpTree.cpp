#include "controls/TpTree.h"

#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStandardItemModel>

#include <algorithm>

namespace quillon {

TpTree::TpTree(QWidget* parent) : QFrame(parent) {
  clip_ = new QWidget(this);
  Ftv = new TTreeList(clip_);
  setUp(Ftv, &Ftv->columns());
}

TpTree::TpTree(QAbstractItemModel* model, QWidget* parent) : QFrame(parent) {
  clip_ = new QWidget(this);
  FtvView = new TTreeListView(clip_);
  FtvView->setModel(model);
  setUp(FtvView, &FtvView->columns());
}

void TpTree::setUp(QTreeView* tree, TreeListColumns* columns) {
  tree_ = tree;
  columns_ = columns;
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  Fhdr = new Tmyheader(clip_);
  FHeaderSections = new QStandardItemModel(this);
  Fhdr->setModel(FHeaderSections);
  columns_->setColumnHeader(Fhdr);
  setFocusProxy(tree_);

  bar_ = new QScrollBar(Qt::Horizontal, this);
  bar_->setSingleStep(kLineStep);
  bar_->setTracking(true);  // the rows follow the thumb while it is dragged
  bar_->hide();
  connect(bar_, &QScrollBar::valueChanged, this, [this] { positionChildren(); });
  connect(Fhdr, &Tmyheader::columnDragEnded, this, &TpTree::headerDragEnded);
  // Rows that come or go may show or hide the tree's vertical scroll bar, which takes
  // room from the columns.
  connect(tree_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
    // Laying out may change the range again; a couple of rounds settle it.
    if (relayoutDepth_ >= kMaxRelayoutDepth) return;
    const QScopedValueRollback<int> depth(relayoutDepth_, relayoutDepth_ + 1);
    updateScrollBar();
    positionChildren();
  });
  RefreshLayout();
}

TpTree::~TpTree() {
  // The children go after this panel's own parts; what they signal while going must not
  // lay the panel out.
  tree_->verticalScrollBar()->disconnect(this);
  Fhdr->disconnect(this);
}

void TpTree::setHeaderSections(const QList<TreeListSection>& sections) {
  FHeaderSections->clear();
  FHeaderSections->setColumnCount(int(sections.size()));
  for (int i = 0; i < sections.size(); ++i) {
    const TreeListSection& s = sections[i];
    FHeaderSections->setHeaderData(i, Qt::Horizontal, s.caption, Qt::DisplayRole);
    const Qt::Alignment h = (s.alignment & Qt::AlignHorizontal_Mask)
                                ? s.alignment & Qt::AlignHorizontal_Mask
                                : Qt::AlignLeft;
    FHeaderSections->setHeaderData(i, Qt::Horizontal, int(h | Qt::AlignVCenter),
                                   Qt::TextAlignmentRole);
    Fhdr->resizeSection(i, std::max(0, s.width));
  }
  RefreshLayout();
}

QList<TreeListSection> TpTree::headerSections() const {
  QList<TreeListSection> sections;
  for (int i = 0; i < Fhdr->count(); ++i) {
    TreeListSection s;
    s.caption = FHeaderSections->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
    s.width = Fhdr->sectionSize(i);
    s.alignment =
        Qt::Alignment(
            FHeaderSections->headerData(i, Qt::Horizontal, Qt::TextAlignmentRole).toInt()) &
        Qt::AlignHorizontal_Mask;
    sections << s;
  }
  return sections;
}

int TpTree::GetColumnsWidth() const {
  int width = 0;
  for (int i = 0; i < Fhdr->count(); ++i) width += Fhdr->sectionSize(i);
  return width;
}

void TpTree::Clear() {
  if (Ftv) Ftv->clear();
}

void TpTree::RefreshLayout() {
  contentWidth_ = GetColumnsWidth();
  columns_->refreshColumnData();
  updateScrollBar();
  positionChildren();
  tree_->viewport()->update();
}

int TpTree::scrollPosition() const { return bar_->value(); }

void TpTree::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  updateScrollBar();
  positionChildren();
}

int TpTree::visibleInnerWidth() const {
  return std::max(0, std::min(width() - kInnerGap, contentsRect().width()));
}

int TpTree::scrolledWidth() const {
  const QScrollBar* rows = tree_->verticalScrollBar();
  const bool rowsScroll = rows->maximum() > rows->minimum() &&
                          tree_->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
  return contentWidth_ + (rowsScroll ? rows->sizeHint().width() : 0);
}

void TpTree::updateScrollBar() {
  // One page is what the panel shows; the last position shows the last column's end
  // left of the tree's vertical scroll bar.
  const int inner = visibleInnerWidth();
  const int last = contentWidth_ > 0 ? std::max(0, scrolledWidth() - inner) : 0;
  bar_->setPageStep(std::max(1, inner));
  bar_->setVisible(last > 0);
  bar_->setRange(0, last);  // keeps the position within 0..last
}

void TpTree::positionChildren() {
  const QRect client = contentsRect();
  const int barHeight = bar_->isHidden() ? 0 : bar_->sizeHint().height();
  bar_->setGeometry(client.left(), client.bottom() + 1 - barHeight, client.width(), barHeight);
  clip_->setGeometry(client.left(), client.top(), client.width(),
                     std::max(0, client.height() - barHeight));

  const int pos = bar_->value();
  int inner = visibleInnerWidth();
  // Shifted left by the position, the children grow by it so that their right edge (and
  // the tree's vertical scroll bar) stays at the panel's.
  if (scrolledWidth() > inner) inner += pos;
  const int headerHeight = Fhdr->count() > 0 ? Fhdr->sizeHint().height() : 0;
  Fhdr->setGeometry(-pos, 0, inner, headerHeight);
  Fhdr->setOffset(0);
  const int treeHeight =
      std::max(0, std::min(height() - headerHeight - kInnerGap, clip_->height() - headerHeight));
  tree_->setGeometry(-pos, headerHeight, inner, treeHeight);
}

void TpTree::headerDragEnded() { RefreshLayout(); }

}  // namespace quillon
