#include "shell/TProjectPlaceholderF.h"

#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

namespace quillon {

namespace {
constexpr int kMinWidth = 420;
constexpr int kMinHeight = 160;
}  // namespace

QString TProjectPlaceholderF::modeName(int mode) {
  switch (mode) {
    case kModeSingleSearch: return QStringLiteral("Single Search");
    case kModeSingleReplace: return QStringLiteral("Single Replace");
    case kModeMultiSearch: return QStringLiteral("Multi Search");
    case kModeMultiReplace: return QStringLiteral("Multi Replace");
    default: return QString();
  }
}

TProjectPlaceholderF::TProjectPlaceholderF(int mode, QWidget* parent)
    : QWidget(parent, Qt::Window), mode_(mode) {
  setAttribute(Qt::WA_DeleteOnClose);
  setMinimumSize(kMinWidth, kMinHeight);
  info_ = new QLabel(this);
  info_->setObjectName(QStringLiteral("PlaceholderInfo"));
  info_->setTextFormat(Qt::PlainText);
  info_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  info_->setWordWrap(true);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(info_);
  refresh();
}

void TProjectPlaceholderF::setCaption(const QString& caption) { setWindowTitle(caption); }

void TProjectPlaceholderF::openProject(const QString& fileName) {
  fileName_ = fileName;
  refresh();
}

void TProjectPlaceholderF::applySourceRows(const QStringList& rows) {
  rows_ += rows;
  refresh();
}

bool TProjectPlaceholderF::addWordRule(const TWordObj& rule) {
  rules_.push_back(rule);
  refresh();
  return true;
}

void TProjectPlaceholderF::pressSearch() {
  searchPressed_ = true;
  refresh();
}

void TProjectPlaceholderF::refresh() {
  QStringList lines;
  lines << QStringLiteral("Mode: %1").arg(modeName(mode_));
  lines << QStringLiteral("Project file: %1")
               .arg(fileName_.isEmpty() ? QStringLiteral("(none)") : QFileInfo(fileName_).fileName());
  lines << QStringLiteral("Sources: %1").arg(rows_.size());
  lines << QStringLiteral("Rules: %1").arg(rules_.size());
  if (searchPressed_) lines << QStringLiteral("Search started.");
  info_->setText(lines.join(QLatin1Char('\n')));
}

}  // namespace quillon
