/*
 * Builds the list of files a replace run would write, lets the user untick or preview each, and
 * gives the answer as a dialog result. Item i of FilesW stands for rows_[i]; leftOut(),
 * summaryText() and previewRow() all rely on that shared order. Each tick change runs
 * updateCounts(), which rebuilds the labels and the state of ReplaceBtn from the ticks. A preview
 * goes from planner_ to a file in previewFolder_ to a comparison window, and leaves its hash in
 * previewHashes_. Read leftOut() and previewHashes() before the dialog is destroyed, as both live
 * in it.
 */
#include "projectwindow/ReplaceConfirmF.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "views/Dialogs.h"
#include "views/TDiffF.h"

namespace quillon {
namespace {

// With six destinations, whereText() names the first four and then "...".
constexpr int kShownDestinations = 4;

}  // namespace

// The arguments are moved into the members, so the body must use rows_ and not the emptied rows.
ReplaceConfirmF::ReplaceConfirmF(std::vector<Row> rows, QStringList destinations, bool keepBackups,
                                 Planner planner, QString previewFolder, QWidget* parent)
    : QDialog(parent),
      rows_(std::move(rows)),
      destinations_(std::move(destinations)),
      keepBackups_(keepBackups),
      planner_(std::move(planner)),
      previewFolder_(std::move(previewFolder)) {
  setObjectName(QStringLiteral("ReplaceConfirmF"));
  setWindowTitle(QStringLiteral("Start Replace"));
  auto* lay = new QVBoxLayout(this);
  SummaryLbl = new QLabel(this);
  SummaryLbl->setObjectName(QStringLiteral("SummaryLbl"));
  QFont bold = SummaryLbl->font();
  bold.setBold(true);
  SummaryLbl->setFont(bold);
  WhereLbl = new QLabel(this);
  WhereLbl->setObjectName(QStringLiteral("WhereLbl"));
  WhereLbl->setWordWrap(true);
  WhereLbl->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Set once is enough: inPlaceCount() looks at rows_ and not at the ticks, so unticking never
  // changes the colour.
  if (inPlaceCount() > 0) WhereLbl->setStyleSheet(QStringLiteral("color: #b00020;"));
  BackupLbl = new QLabel(this);
  BackupLbl->setObjectName(QStringLiteral("BackupLbl"));
  BackupLbl->setWordWrap(true);
  lay->addWidget(SummaryLbl);
  lay->addWidget(WhereLbl);
  lay->addWidget(BackupLbl);

  FilesW = new QTreeWidget(this);
  FilesW->setObjectName(QStringLiteral("FilesW"));
  FilesW->setRootIsDecorated(false);
  FilesW->setUniformRowHeights(true);
  FilesW->setTextElideMode(Qt::ElideMiddle);
  FilesW->setHeaderLabels(
      {QStringLiteral("File"), QStringLiteral("Matches"), QStringLiteral("Written to")});
  FilesW->header()->setStretchLastSection(true);
  FilesW->setColumnWidth(0, 320);
  FilesW->setColumnWidth(1, 70);
  // Items are added in the order of rows_ and the tree is left unsorted. Sorting it would make an
  // item's index point at another file's Row.
  for (const Row& r : rows_) {
    auto* item = new QTreeWidgetItem(
        FilesW, {r.path, QString::number(r.matches),
                 r.inPlace ? QStringLiteral("in place (the file itself)") : r.target});
    item->setCheckState(0, Qt::Checked);
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    item->setToolTip(0, r.path);
    item->setToolTip(2, r.target);
  }
  // Gives Preview a row to work on from the start.
  if (FilesW->topLevelItemCount() > 0) FilesW->setCurrentItem(FilesW->topLevelItem(0));
  // Connected only after the items are filled. setCheckState() above would otherwise run
  // updateCounts() while ReplaceBtn is still null.
  connect(FilesW, &QTreeWidget::itemChanged, this, [this] { updateCounts(); });
  connect(FilesW, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item) { previewRow(FilesW->indexOfTopLevelItem(item)); });
  lay->addWidget(FilesW, 1);
  PreviewLbl = new QLabel(
      QStringLiteral("Untick a file to leave it out; Preview shows its change before anything "
                     "is written."),
      this);
  PreviewLbl->setObjectName(QStringLiteral("PreviewLbl"));
  PreviewLbl->setWordWrap(true);
  lay->addWidget(PreviewLbl);

  auto* buttons = new QHBoxLayout;
  PreviewBtn = new QPushButton(QStringLiteral("&Preview"), this);
  PreviewBtn->setObjectName(QStringLiteral("PreviewBtn"));
  ReplaceBtn = new QPushButton(QStringLiteral("&Replace"), this);
  ReplaceBtn->setObjectName(QStringLiteral("ReplaceBtn"));
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  // Nothing is written by a stray Enter.
  CancelBtn->setDefault(true);
  // With no current item the index is -1, which previewRow() turns away.
  connect(PreviewBtn, &QPushButton::clicked, this,
          [this] { previewRow(FilesW->indexOfTopLevelItem(FilesW->currentItem())); });
  // Replace only closes the dialog with Accepted; no found file is written here.
  connect(ReplaceBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(PreviewBtn);
  buttons->addStretch();
  buttons->addWidget(ReplaceBtn);
  buttons->addWidget(CancelBtn);
  lay->addLayout(buttons);
  resize(760, 420);
  // Must come last, as it fills the three labels and sets ReplaceBtn.
  updateCounts();
}

// Preview files are kept until the dialog goes, since one row can be previewed several times, each
// time into a file of its own.
ReplaceConfirmF::~ReplaceConfirmF() {
  for (const QString& f : previewFiles_) QFile::remove(f);
}

int ReplaceConfirmF::inPlaceCount() const {
  int n = 0;
  for (const Row& r : rows_) n += r.inPlace ? 1 : 0;
  return n;
}

// Gives result indexes, not row numbers: unticking row 0 whose resultIndex is 7 gives {7}. The
// rows need distinct result indexes, because updateCounts() compares the size of this set with the
// number of items.
std::set<int> ReplaceConfirmF::leftOut() const {
  std::set<int> out;
  for (int i = 0; i < FilesW->topLevelItemCount(); ++i)
    if (FilesW->topLevelItem(i)->checkState(0) != Qt::Checked)
      out.insert(rows_[size_t(i)].resultIndex);
  return out;
}

// Counted afresh from the ticks. Three files with 5, 2 and 4 matches, the second unticked, give 2
// files with 9 matches.
QString ReplaceConfirmF::summaryText() const {
  int files = 0;
  qint64 matches = 0;
  for (int i = 0; i < FilesW->topLevelItemCount(); ++i) {
    if (FilesW->topLevelItem(i)->checkState(0) != Qt::Checked) continue;
    ++files;
    matches += rows_[size_t(i)].matches;
  }
  // The search's count: matches that overlap or belong to search-only rules are in it.
  return QStringLiteral("%1 files with %2 matches to replace will be written.")
      .arg(files)
      .arg(matches);
}

// Both sentences can appear: of five rows with two in place, the first says 2 and the second
// speaks of the copies. With every row in place the second is dropped, and with no rows the text
// is empty.
QString ReplaceConfirmF::whereText() const {
  const int inPlace = inPlaceCount();
  QStringList parts;
  if (inPlace > 0) {
    parts << QStringLiteral("IN PLACE: %1 of the found files will be overwritten themselves.")
                 .arg(inPlace);
  }
  if (inPlace < int(rows_.size())) {
    // The separator closes one quote and opens the next, so folders A and B read "A", "B".
    QStringList shown = destinations_.mid(0, kShownDestinations);
    if (destinations_.size() > kShownDestinations) shown << QStringLiteral("...");
    parts << QStringLiteral("Changed copies go into %1.")
                 .arg(shown.isEmpty() ? QStringLiteral("their destination folders")
                                      : QLatin1Char('"') + shown.join(QStringLiteral("\", \"")) +
                                            QLatin1Char('"'));
  }
  return parts.join(QLatin1Char(' '));
}

QString ReplaceConfirmF::backupText() const {
  return keepBackups_ ? QStringLiteral(
                            "A file that a copy overwrites is first kept as a numbered backup "
                            "beside it (name.~1~); Undo Replace puts it back.")
                      : QStringLiteral(
                            "Backups are off: a file that a copy overwrites can not be restored.");
}

void ReplaceConfirmF::updateCounts() {
  SummaryLbl->setText(summaryText());
  WhereLbl->setText(whereText());
  BackupLbl->setText(backupText());
  // Off when every file is unticked, and also for an empty list, where 0 < 0 is false.
  ReplaceBtn->setEnabled(int(leftOut().size()) < FilesW->topLevelItemCount());
}

// Returns null on each failure. A row out of range or a missing planner leaves previewError()
// empty; the later failures put their reason there and in PreviewLbl.
TDiffF* ReplaceConfirmF::previewRow(int row) {
  previewError_.clear();
  if (row < 0 || row >= int(rows_.size()) || !planner_) return nullptr;
  const Row& r = rows_[size_t(row)];
  ReplacePlan plan = planner_(r.resultIndex);
  if (plan.result.outcome != ReplaceOutcome::Replaced) {
    previewError_ = QStringLiteral("\"%1\" would not be written: %2")
                        .arg(r.path, QString::fromStdString(plan.result.reason));
    PreviewLbl->setText(previewError_);
    return nullptr;
  }
  // Named after the copy, so the comparison window's heading names the file.
  const QString name = previewFolder_ + QStringLiteral("/preview%1-%2-%3")
                                            .arg(r.resultIndex)
                                            .arg(previewFiles_.size())
                                            .arg(QFileInfo(r.target).fileName());
  // QSaveFile puts the file in place only at commit(), so a short write leaves no partial preview
  // behind.
  QSaveFile out(name);
  if (!out.open(QIODevice::WriteOnly) ||
      out.write(plan.bytes.data(), qint64(plan.bytes.size())) != qint64(plan.bytes.size()) ||
      !out.commit()) {
    previewError_ = QStringLiteral("Can not write the preview: %1").arg(out.errorString());
    PreviewLbl->setText(previewError_);
    return nullptr;
  }
  // Noted before the comparison opens, so the destructor removes the file even if openDiff()
  // fails.
  previewFiles_ << name;
  QString error;
  TDiffF* diff = TDiffF::openDiff(r.path, name, 0, this, &error);
  if (!diff) {
    previewError_ = error;
    PreviewLbl->setText(previewError_);
    return nullptr;
  }
  // Stored only once the comparison has opened, so a change that was never shown leaves no hash. A
  // later preview of the same result replaces the entry.
  previewHashes_[r.resultIndex] = plan.result.writtenHash;
  // The window deletes itself on close, so the returned pointer is good only until then.
  diff->setAttribute(Qt::WA_DeleteOnClose);
  diff->setWindowTitle(QStringLiteral("Preview - %1").arg(r.path));
  // Blocks the dialog while the comparison is open, though show() returns at once.
  diff->setWindowModality(Qt::ApplicationModal);
  diff->show();
  PreviewLbl->setText(
      QStringLiteral("Preview of \"%1\": %2 replacements. It is written only as shown.")
          .arg(r.path)
          .arg(plan.result.replacements));
  return diff;
}

int ReplaceConfirmF::ask() { return Dialogs::of(this).runModal(*this); }

}  // namespace quillon
