/*
 * Shows the run's report in a read-only text box and hands that box's document to the save and
 * print helpers, so what is saved or printed is the text last given to setText().
 */
#include "projectwindow/ReportPage.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "project/UserDialogs.h"
#include "views/FileListPrint.h"
#include "views/RichTextSave.h"

namespace quillon {

ReportPage::ReportPage(UserDialogs& dialogs, QWidget* parent) : QWidget(parent), dialogs_(dialogs) {
  setObjectName(QStringLiteral("reportPage"));
  auto* lay = new QVBoxLayout(this);
  reportText_ = new QPlainTextEdit(this);
  reportText_->setObjectName(QStringLiteral("reportText"));
  reportText_->setReadOnly(true);
  // Long report lines scroll sideways instead of being broken.
  reportText_->setLineWrapMode(QPlainTextEdit::NoWrap);
  lay->addWidget(reportText_);
  auto* buttons = new QHBoxLayout;
  saveButton_ = new QPushButton(QStringLiteral("&Save"), this);
  saveButton_->setObjectName(QStringLiteral("saveReportButton"));
  connect(saveButton_, &QPushButton::clicked, this, &ReportPage::save);
  printButton_ = new QPushButton(QStringLiteral("Print"), this);
  printButton_->setObjectName(QStringLiteral("printReportButton"));
  connect(printButton_, &QPushButton::clicked, this, &ReportPage::print);
  buttons->addWidget(saveButton_);
  buttons->addWidget(printButton_);
  buttons->addStretch();
  lay->addLayout(buttons);
}

void ReportPage::setText(const QString& text) { reportText_->setPlainText(text); }
QString ReportPage::text() const { return reportText_->toPlainText(); }

// A false result without an error text passes in silence; only a failure that gives a reason is
// shown.
void ReportPage::save() {
  QString error;
  if (!saveTextDocumentAs(window(), *reportText_->document(), &error) && !error.isEmpty())
    dialogs_.ShowMessageText(error);
}

// The window's title is read at the time of printing, so a caption changed since the page was made
// is the one used.
void ReportPage::print() { printReport(window(), *reportText_->document(), window()->windowTitle()); }

}  // namespace quillon
