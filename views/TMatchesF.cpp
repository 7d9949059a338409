// The matches window: paging, building a page's sections, the page list.
#include "views/TMatchesF.h"

#include <sys/stat.h>

#include <QAction>
#include <QComboBox>
#include <QTableWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "engine/Formats.h"
#include "engine/MatchRecords.h"
#include "engine/TextFile.h"
#include "project/QtTextConvert.h"
#include "project/ResultLineRecords.h"
#include "views/CloseOnEscape.h"
#include "views/OpenInEditor.h"
#include "views/WindowPlacement.h"
#include "views/TMatchesSection.h"

namespace quillon {

namespace {

constexpr int kInitialWidth = 720;
constexpr int kInitialHeight = 560;

// Missing alone makes BuildPage skip a result; the other two lead to a section.
enum class RecordsFile { Missing, Unreadable, Read };

// A missing file leaves the result out; one that is there but cannot be read still gets
// its (empty) panel, so the user sees that the file had matches.
RecordsFile readRecords(const std::string& path, std::vector<TString>& records) {
  records.clear();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return RecordsFile::Missing;
  // A directory or other special file at this path counts as unreadable. The list is cleared again
  // because a failed load may have left part of the records in it.
  if (!S_ISREG(st.st_mode) || !loadTextList(path, records)) {
    records.clear();
    return RecordsFile::Unreadable;
  }
  return RecordsFile::Read;
}

}  // namespace

// Fills the page list but builds no sections. They appear once startBuildTimer or BuildPage is
// called, or the user picks another page.
TMatchesF::TMatchesF(const TFoundFileList& results, std::string tempDir, int windowNumber,
                     QWidget* parent)
    : QWidget(parent, Qt::Window),
      results_(&results),
      tempDir_(std::move(tempDir)),
      windowNumber_(windowNumber) {
  setObjectName(QStringLiteral("TMatchesF"));
  setWindowTitle(QStringLiteral("Matches"));
  closeOnEscape(this);
  auto* edit = new QAction(this);
  edit->setObjectName(QStringLiteral("OpenInEditorA"));
  edit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
  connect(edit, &QAction::triggered, this, &TMatchesF::OpenInEditor);
  // The action sits in no menu; adding it to the window is what makes its shortcut work.
  addAction(edit);
  resize(kInitialWidth, kInitialHeight);
  fitOnScreen(this);

  scrollArea_ = new QScrollArea(this);
  scrollArea_->setObjectName(QStringLiteral("MatchesScrollBox"));
  scrollArea_->setWidgetResizable(true);
  scrollArea_->setBackgroundRole(QPalette::Base);
  sectionHost_ = new QWidget;
  sectionHost_->setObjectName(QStringLiteral("MatchesSectionHost"));
  // The page follows the palette's text background (white on a light desktop).
  sectionHost_->setBackgroundRole(QPalette::Base);
  sectionHost_->setAutoFillBackground(true);
  sectionLayout_ = new QVBoxLayout(sectionHost_);
  sectionLayout_->setContentsMargins(0, 0, 0, 0);
  sectionLayout_->setSpacing(0);
  sectionLayout_->addStretch(1);  // the sections stand at the top
  scrollArea_->setWidget(sectionHost_);

  auto* pageLabel = new QLabel(QStringLiteral("&Page"), this);
  MatchListPageE = new QComboBox(this);
  MatchListPageE->setObjectName(QStringLiteral("MatchListPageE"));
  MatchListPageE->setMinimumContentsLength(5);
  pageLabel->setBuddy(MatchListPageE);
  PageRowsHintL = new QLabel(QStringLiteral("ever page consist of max 1000 lines."), this);
  PageRowsHintL->setObjectName(QStringLiteral("PageRowsHintL"));
  BitBtn1 = new QPushButton(QStringLiteral("P&rint"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn2 = new QPushButton(QStringLiteral("&Close"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

  PGosterTim = new QTimer(this);
  PGosterTim->setObjectName(QStringLiteral("PGosterTim"));
  PGosterTim->setSingleShot(true);
  PGosterTim->setInterval(kBuildDelayMs);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(pageLabel);
  bottom->addWidget(MatchListPageE);
  bottom->addSpacing(8);
  bottom->addWidget(PageRowsHintL);
  bottom->addStretch(1);
  bottom->addWidget(BitBtn1);
  bottom->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(scrollArea_, 1);
  layout->addLayout(bottom);

  connect(PGosterTim, &QTimer::timeout, this, &TMatchesF::BuildPage);
  connect(MatchListPageE, &QComboBox::currentIndexChanged, this, &TMatchesF::MatchListPageEChange);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { PrintPage(); });
  connect(BitBtn2, &QPushButton::clicked, this, &QWidget::close);

  Repage();
}

// Removed results get an entry too, so positions here equal positions in results_ and the page
// table's result numbers can index the list directly.
std::vector<MatchesPagingInput> TMatchesF::pagingInput() const {
  std::vector<MatchesPagingInput> input;
  input.reserve(results_->size());
  for (const TFoundFileRec& r : *results_) input.push_back({r.Removed, r.lineCount});
  return input;
}

void TMatchesF::RepageIfChanged() {
  const std::vector<MatchesPagingInput> input = pagingInput();
  // Compares just the two values that paging is made from. The four-iterator form also reports
  // lists of different length as different, so an added result leads to a new paging.
  const bool same = std::equal(
      input.begin(), input.end(), pagedInput_.begin(), pagedInput_.end(),
      [](const MatchesPagingInput& a, const MatchesPagingInput& b) {
        return a.removed == b.removed && a.lineCount == b.lineCount;
      });
  if (!same) Repage();
}

// Goes back to the first page but leaves the shown sections alone; a BuildPage has to follow for
// the window to match the new table.
void TMatchesF::Repage() {
  pagedInput_ = pagingInput();
  pages_ = buildMatchesPages(pagedInput_);

  // Clearing and refilling the list would otherwise emit currentIndexChanged and start BuildPage
  // in the middle of the update.
  const QSignalBlocker block(MatchListPageE);
  MatchListPageE->clear();
  // With no pages the list still offers "1". BuildPage then finds index 0 outside the empty table
  // and shows no sections.
  const int count = std::max<int>(1, int(pages_.size()));
  for (int i = 1; i <= count; ++i) MatchListPageE->addItem(QString::number(i));
  MatchListPageE->setCurrentIndex(0);
}

// Starting a running timer begins its interval anew, so several calls within 100 ms end in a
// single BuildPage.
void TMatchesF::startBuildTimer() { PGosterTim->start(); }

void TMatchesF::MatchListPageEChange() {
  // A change of page made while the list is disabled builds nothing.
  if (MatchListPageE->isEnabled()) BuildPage();
}

void TMatchesF::clearSections() {
  // sections() returns a copy, so the loop is not disturbed when a deleted section drops out of
  // the layout.
  for (TMatchesSection* s : sections()) delete s;
}

std::vector<TMatchesSection*> TMatchesF::sections() const {
  std::vector<TMatchesSection*> out;
  for (int i = 0; i < sectionLayout_->count(); ++i) {
    // The stretch at the end of the layout has no widget; the cast gives null for it and it is
    // skipped.
    if (auto* s = qobject_cast<TMatchesSection*>(sectionLayout_->itemAt(i)->widget())) {
      out.push_back(s);
    }
  }
  return out;
}

// Replaces the shown sections with those of the selected page. A pending timer is stopped first so
// that the same page is not built twice, and the scroll area stays hidden until the sections and
// the tab order are complete.
void TMatchesF::BuildPage() {
  PGosterTim->stop();
  scrollArea_->hide();
  clearSections();
  const int pageIndex = MatchListPageE->currentIndex();
  if (pageIndex >= 0 && pageIndex < int(pages_.size())) {
    const MatchesPage& page = pages_[size_t(pageIndex)];
    // The table may be older than the results list; the limit keeps the loop inside a list that
    // has since become shorter.
    const int last = std::min(page.lastResult, int(results_->size()) - 1);
    std::vector<TString> records;
    // Built from the last result up, each at the top, so they stand in list order.
    for (int r = last; r >= page.firstResult; --r) {
      const TFoundFileRec& rec = (*results_)[size_t(r)];
      if (rec.Removed) continue;
      if (rec.matches) {
        records = resultLineRecords(rec, tempDir_, windowNumber_);  // from the match list
        // Unlike an unreadable file, a match list that yields no records gets no panel.
        if (records.empty()) continue;
      } else {
        const std::string file = matchesFileName(tempDir_, windowNumber_, rec.fileNumber);
        if (readRecords(file, records) == RecordsFile::Missing) continue;
      }
      const int count = int(records.size());
      const int from = r == page.firstResult ? std::max(page.firstLine, 1) : 1;
      const int to = r == page.lastResult ? std::min(page.lastLine, count) : count;
      QStringList rows;
      for (int line = from; line <= to; ++line) rows << toQString(records[size_t(line - 1)]);
      auto* section = new TMatchesSection(r, pathToQString(rec.fullPath), rows, sectionHost_);
      sectionLayout_->insertWidget(0, section);
      // The row's popup opens the file at the row's line.
      QTableWidget* grid = section->grid();
      auto* edit = new QAction(QStringLiteral("Open in Editor"), grid);
      edit->setObjectName(QStringLiteral("OpenInEditorMI"));
      // The action and the grid are both owned by the section, so these connections end with it
      // and the captured pointer is not used after the section is gone.
      connect(edit, &QAction::triggered, this, [this, section] { openSectionInEditor(section); });
      grid->addAction(edit);
      grid->setContextMenuPolicy(Qt::ActionsContextMenu);
      connect(grid, &QTableWidget::currentCellChanged, this,
              [this, section] { lastSection_ = section; });
    }
  }
  // Tab walks the panels as they stand, top down, before the page row below them.
  QWidget* previous = scrollArea_;
  for (TMatchesSection* s : sections()) {
    for (QWidget* w : {s->headerWidget(), static_cast<QWidget*>(s->grid())}) {
      setTabOrder(previous, w);
      previous = w;
    }
  }
  setTabOrder(previous, MatchListPageE);
  scrollArea_->show();
}

void TMatchesF::openSectionInEditor(TMatchesSection* section) {
  // The current row is -1 until a cell has been picked; the first row is used then. On an empty
  // grid lineNumberAt returns an empty text.
  const int row = std::max(0, section->grid()->currentRow());
  openInEditor(this, editorCommand_, section->caption(),
               int(LenientStrToInt(section->lineNumberAt(row).trimmed().toStdString())));
}

void TMatchesF::OpenInEditor() {
  // The section the user last picked a row in, else the first one shown.
  const std::vector<TMatchesSection*> shown = sections();
  TMatchesSection* section = nullptr;
  // lastSection_ becomes null by itself when its section is deleted, so after a page change no
  // shown section matches and the first one is taken.
  for (TMatchesSection* s : shown)
    if (s == lastSection_) section = s;
  if (!section && !shown.empty()) section = shown.front();
  if (section) openSectionInEditor(section);
}

// Takes the panel off the shown page without touching the page table, so the other panels stay
// where they are. resultIndex is the position in the results list; if that result is not on the
// page, nothing happens.
void TMatchesF::removeResultSection(int resultIndex) {
  for (TMatchesSection* s : sections()) {
    if (s->resultIndex() == resultIndex) delete s;
  }
}

}  // namespace quillon
