// The Controls page: looks for a later rule that finds a match inside an earlier rule's
// search text, which would make the earlier rule's matches change under the later one.
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "engine/WordListChecks.h"
#include "project/BrokenRuleMessages.h"
#include "project/ProjectDocument.h"
#include "project/QtTextConvert.h"
#include "project/UserDialogs.h"
#include "project/settings/AppSettings.h"
#include "projectwindow/TRepFrmF.h"
#include "projectwindow/WindowTexts.h"

namespace quillon {

namespace {
// Checks the document's word rules against each other and lists the pairs that interfere. The
// Check button hands doc_->Words and the run settings to interferingRules, writes one grid row per
// pair and then a summary, followed by the lines about broken rules. The grid keeps the rules'
// indexes as cell text; selecting or double-clicking a cell reads the number back and moves
// WordGrid to that rule. The rules themselves are only read here.
constexpr int kWrongRowsWidths[4] = {65, 231, 68, 230};
}  // namespace

// The page is returned without a parent, so the caller has to place it in a widget that owns it.
// The controls are children of the page, and the pointers kept in members are valid only as long
// as it lives.
QWidget* TRepFrmF::createControlsPage() {
  auto* page = new QWidget;
  auto* lay = new QVBoxLayout(page);
  CheckHeadingLbl = new QLabel(L(wintext::kCheckSearchHeading), page);
  CheckHeadingLbl->setObjectName(QStringLiteral("CheckHeadingLbl"));
  QFont bold = CheckHeadingLbl->font();
  bold.setBold(true);
  CheckHeadingLbl->setFont(bold);
  lay->addWidget(CheckHeadingLbl);
  auto* notice = new QLabel(L(wintext::kCheckNotice), page);
  notice->setObjectName(QStringLiteral("CheckNoticeLbl"));
  notice->setWordWrap(true);
  lay->addWidget(notice);

  auto* check = new QPushButton(QStringLiteral("Check"), page);
  check->setObjectName(QStringLiteral("CheckBtn"));
  connect(check, &QPushButton::clicked, this, &TRepFrmF::CheckBtnClick);
  lay->addWidget(check, 0, Qt::AlignLeft);

  auto* wrongLbl = new QLabel(QStringLiteral("  Wrong Rows"), page);
  wrongLbl->setFont(bold);
  lay->addWidget(wrongLbl);
  WrongRowsGrid = new QTableWidget(1, 4, page);
  WrongRowsGrid->setTabKeyNavigation(false);  // Tab leaves the grid
  WrongRowsGrid->setObjectName(QStringLiteral("WrongRowsGrid"));
  WrongRowsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  WrongRowsGrid->verticalHeader()->hide();
  WrongRowsGrid->setHorizontalHeaderLabels(
      {QStringLiteral("Line No"), QStringLiteral("Search Text"), QStringLiteral("Line No"),
       QStringLiteral("Search Text")});
  for (int c = 0; c < 4; ++c) WrongRowsGrid->setColumnWidth(c, kWrongRowsWidths[c]);
  connect(WrongRowsGrid, &QTableWidget::cellDoubleClicked, this, &TRepFrmF::WrongRowsDblClick);
  // This signal also fires for moves with the arrow keys, and with -1 for row and column when no
  // cell is current; WrongRowsSelectCell turns that away by its column test.
  connect(WrongRowsGrid, &QTableWidget::currentCellChanged, this,
          [this](int row, int col) { WrongRowsSelectCell(row, col); });
  lay->addWidget(WrongRowsGrid, 1);

  auto* resultLbl = new QLabel(QStringLiteral("  Check Result"), page);
  resultLbl->setFont(bold);
  lay->addWidget(resultLbl);
  CheckResultE = new QPlainTextEdit(page);
  CheckResultE->setObjectName(QStringLiteral("CheckResultE"));
  CheckResultE->setReadOnly(true);
  CheckResultE->setMaximumHeight(70);
  lay->addWidget(CheckResultE);

  return page;
}

void TRepFrmF::CheckBtnClick() {
  const std::vector<TWordObj>& words = doc_->Words;
  // Leaves before anything is cleared, so the results of an earlier check stay on the page.
  if (words.empty()) {
    dialogs_.AskDialog(kAskOk, L(wintext::kCheckEmpty));
    return;
  }
  CheckResultE->clear();
  WrongRowsGrid->clearContents();
  WrongRowsGrid->setRowCount(1);
  // The match engine itself decides, so that the page reports what a run would find.
  const RunSettings run = toRunSettings(settings_);
  int faults = 0;
  for (const InterferingRules& pair : interferingRules(words, run)) {
    // The first pair goes into the row that is already there, and each later pair adds its own.
    // With three pairs the row count goes 1, 2, 3 and rows 0 to 2 are filled.
    if (faults > 0) WrongRowsGrid->setRowCount(faults + 1);
    // The numbers are zero-based indexes into Words, which are also the row indexes of WordGrid.
    // The click handlers use them unchanged, so a different base here needs the same change there.
    const QString cells[4] = {QString::number(pair.earlier),
                              toQString(words[pair.earlier].SearchText),
                              QString::number(pair.later), toQString(words[pair.later].SearchText)};
    for (int c = 0; c < 4; ++c) WrongRowsGrid->setItem(faults, c, new QTableWidgetItem(cells[c]));
    ++faults;
  }
  QStringList result;
  if (faults == 0)
    result << L(wintext::kCheckCompleted);
  else if (faults == 1)
    result << L(wintext::kCheckOneFault);
  else
    result << QString::number(faults) + L(wintext::kCheckFaults);
  // A rule that does not compile finds nothing, here and in a run.
  result << brokenRuleLines(words, run);
  CheckResultE->setPlainText(result.join(QLatin1Char('\n')));
}

namespace {
// A blank row has no items, and text that is no number fails in toInt; both leave ok false, so the
// caller must test it before using the 0 returned.
int numberIn(QTableWidget* grid, int row, int column, bool* ok) {
  *ok = false;
  QTableWidgetItem* item = grid->item(row, column);
  return item ? item->text().toInt(ok) : 0;
}
}  // namespace

void TRepFrmF::WrongRowsDblClick(int row, int column) {
  bool ok = false;
  // Columns 0 and 1 describe the earlier rule, 2 and 3 the later one: a double-click in column 3
  // takes its number from column 2.
  const int pos = numberIn(WrongRowsGrid, row, column >= 2 ? 2 : 0, &ok);
  // The rules may have changed since the check, so the stored number is tested again. The grid's
  // row count alone is not enough, as it keeps one blank row when the list is empty.
  if (!ok || pos < 0 || pos >= WordGrid->rowCount() || pos >= int(doc_->Words.size())) return;
  WordGrid->setCurrentCell(pos, 1);
  showPage(kPageWords);
  WordGrid->setFocus();
}

void TRepFrmF::WrongRowsSelectCell(int row, int column) {
  // Only the number columns move the word grid; unlike the double-click, this stays on the current
  // page.
  if (column != 0 && column != 2) return;
  bool ok = false;
  const int pos = numberIn(WrongRowsGrid, row, column, &ok);
  if (!ok || pos < 0 || pos >= WordGrid->rowCount()) return;
  WordGrid->setCurrentCell(pos, 1);
}

}  // namespace quillon
