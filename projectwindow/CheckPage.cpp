/*
 * Checks the word list for rules that interfere with each other and lists the pairs. check runs
 * the rules through the engine's interferingRules and puts one pair in each grid row: the earlier
 * rule's number and search text, then the later rule's. The numbers are zero-based positions in
 * doc_.Words. The page stores them nowhere but in the grid, so openWrongRow and selectWrongRowCell
 * read them back from the cells and emit ruleChosen.
 */
#include "projectwindow/CheckPage.h"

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
#include "projectwindow/WindowTexts.h"

namespace quillon {

namespace {
constexpr int kWrongRowsWidths[4] = {65, 231, 68, 230};

// Reads a rule number back from the grid. An empty cell has no item, and text that is no number
// fails to convert; both leave ok false, so the 0 returned is not mistaken for the first rule.
int numberIn(QTableWidget* grid, int row, int column, bool* ok) {
  *ok = false;
  QTableWidgetItem* item = grid->item(row, column);
  return item ? item->text().toInt(ok) : 0;
}
}  // namespace

CheckPage::CheckPage(ProjectDocument& doc, const TAppDefRec& settings, UserDialogs& dialogs,
                     QWidget* parent)
    : QWidget(parent), doc_(doc), settings_(settings), dialogs_(dialogs) {
  setObjectName(QStringLiteral("checkPage"));
  auto* lay = new QVBoxLayout(this);
  heading_ = new QLabel(L(wintext::kCheckSearchHeading), this);
  heading_->setObjectName(QStringLiteral("checkHeading"));
  QFont bold = heading_->font();
  bold.setBold(true);
  heading_->setFont(bold);
  lay->addWidget(heading_);
  auto* notice = new QLabel(L(wintext::kCheckNotice), this);
  notice->setObjectName(QStringLiteral("checkNotice"));
  notice->setWordWrap(true);
  lay->addWidget(notice);

  checkButton_ = new QPushButton(QStringLiteral("Check"), this);
  checkButton_->setObjectName(QStringLiteral("checkButton"));
  connect(checkButton_, &QPushButton::clicked, this, &CheckPage::check);
  lay->addWidget(checkButton_, 0, Qt::AlignLeft);

  auto* wrongLbl = new QLabel(QStringLiteral("  Wrong Rows"), this);
  wrongLbl->setObjectName(QStringLiteral("wrongRowsLabel"));
  wrongLbl->setFont(bold);
  lay->addWidget(wrongLbl);
  wrongRows_ = new QTableWidget(1, 4, this);
  wrongRows_->setTabKeyNavigation(false);  // Tab leaves the grid
  wrongRows_->setObjectName(QStringLiteral("wrongRowsGrid"));
  wrongRows_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  wrongRows_->verticalHeader()->hide();
  wrongRows_->setHorizontalHeaderLabels({QStringLiteral("Line No"), QStringLiteral("Search Text"),
                                         QStringLiteral("Line No"), QStringLiteral("Search Text")});
  for (int c = 0; c < 4; ++c) wrongRows_->setColumnWidth(c, kWrongRowsWidths[c]);
  connect(wrongRows_, &QTableWidget::cellDoubleClicked, this, &CheckPage::openWrongRow);
  // The signal also carries the former cell, which the shorter lambda drops. It fires for keyboard
  // moves as well as clicks.
  connect(wrongRows_, &QTableWidget::currentCellChanged, this,
          [this](int row, int col) { selectWrongRowCell(row, col); });
  lay->addWidget(wrongRows_, 1);

  auto* resultLbl = new QLabel(QStringLiteral("  Check Result"), this);
  resultLbl->setObjectName(QStringLiteral("checkResultLabel"));
  resultLbl->setFont(bold);
  lay->addWidget(resultLbl);
  result_ = new QPlainTextEdit(this);
  result_->setObjectName(QStringLiteral("checkResultBox"));
  result_->setReadOnly(true);
  result_->setMaximumHeight(70);
  lay->addWidget(result_);
}

void CheckPage::applyMode(int mode) {
  heading_->setText(
      L(isReplaceMode(mode) ? wintext::kCheckReplaceHeading : wintext::kCheckSearchHeading));
}

void CheckPage::check() {
  const std::vector<TWordObj>& words = doc_.Words;
  if (words.empty()) {
    dialogs_.AskDialog(kAskOk, L(wintext::kCheckEmpty));
    return;
  }
  result_->clear();
  wrongRows_->clearContents();
  wrongRows_->setRowCount(1);
  // The match engine itself decides, so that the page reports what a run would find.
  const RunSettings run = toRunSettings(settings_);
  int faults = 0;
  for (const InterferingRules& pair : interferingRules(words, run)) {
    // The grid already has one row from the reset above, so the first pair fills row 0. At the
    // second pair faults is 1 and the grid grows to 2 rows.
    if (faults > 0) wrongRows_->setRowCount(faults + 1);
    const QString cells[4] = {QString::number(pair.earlier),
                              toQString(words[pair.earlier].SearchText),
                              QString::number(pair.later), toQString(words[pair.later].SearchText)};
    for (int c = 0; c < 4; ++c) wrongRows_->setItem(faults, c, new QTableWidgetItem(cells[c]));
    ++faults;
  }
  QStringList result;
  // The count covers interfering pairs; rules that do not compile are listed below it and not
  // counted.
  if (faults == 0)
    result << L(wintext::kCheckCompleted);
  else if (faults == 1)
    result << L(wintext::kCheckOneFault);
  else
    result << QString::number(faults) + L(wintext::kCheckFaults);
  // A rule that does not compile finds nothing, here and in a run.
  result << brokenRuleLines(words, run);
  result_->setPlainText(result.join(QLatin1Char('\n')));
}

void CheckPage::openWrongRow(int row, int column) {
  bool ok = false;
  // Columns 0 and 1 belong to the earlier rule, 2 and 3 to the later one, so a double click on
  // column 3 reads the number in column 2.
  const int pos = numberIn(wrongRows_, row, column >= 2 ? 2 : 0, &ok);
  // The word list may have become shorter since the last check, so the number is tested against
  // its present size.
  if (!ok || pos < 0 || pos >= int(doc_.Words.size())) return;
  emit ruleChosen(pos, true);
}

void CheckPage::selectWrongRowCell(int row, int column) {
  // Search text cells do not select a rule here. The test also turns away column -1, which Qt
  // reports when no cell is current.
  if (column != 0 && column != 2) return;
  bool ok = false;
  const int pos = numberIn(wrongRows_, row, column, &ok);
  if (!ok || pos < 0) return;
  emit ruleChosen(pos, false);
}

}  // namespace quillon
