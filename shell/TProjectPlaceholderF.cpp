#include "shell/TProjectPlaceholderF.h"

#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

#include "project/ProjectDocument.h"

namespace quillon {

namespace {
constexpr int kMinWidth = 420;
constexpr int kMinHeight = 160;
}  // namespace

QString TProjectPlaceholderF::modeName(int mode) {
  switch (mode) {
    case kModeSingleSearch:
      return QStringLiteral("Single Search");
    case kModeSingleReplace:
      return QStringLiteral("Single Replace");
    case kModeMultiSearch:
      return QStringLiteral("Multi Search");
    case kModeMultiReplace:
      return QStringLiteral("Multi Replace");
    default:
      return QString();
  }
}

TProjectPlaceholderF::TProjectPlaceholderF(int mode, const TAppDefRec& settings,
                                           UserDialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), doc_(new ProjectDocument(settings, dialogs, this)) {
  if (mode != 0) doc_->setMode(mode);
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

TProjectPlaceholderF::~TProjectPlaceholderF() = default;

int TProjectPlaceholderF::mode() const { return doc_->mode(); }

QString TProjectPlaceholderF::projectFileName() const { return doc_->ProjectFileName; }

void TProjectPlaceholderF::setCaption(const QString& caption) { setWindowTitle(caption); }

void TProjectPlaceholderF::openProject(const QString& fileName) {
  doc_->ProjectFileName = fileName;
  doc_->ReadProjectFile();
  refresh();
}

void TProjectPlaceholderF::applySourceRows(const std::vector<std::string>& rows) {
  doc_->ApplySourceRows(rows);
  refresh();
}

bool TProjectPlaceholderF::addWordRule(const TWordObj& rule) {
  const bool added = doc_->AddWordRule(rule);
  refresh();
  return added;
}

void TProjectPlaceholderF::pressSearch() {
  searchPressed_ = true;
  refresh();
}

void TProjectPlaceholderF::refresh() {
  QStringList lines;
  const QString file = doc_->ProjectFileName;
  lines << QStringLiteral("Mode: %1").arg(modeName(doc_->mode()));
  lines << QStringLiteral("Project file: %1")
               .arg(file.isEmpty() ? QStringLiteral("(none)") : QFileInfo(file).fileName());
  lines << QStringLiteral("Sources: %1").arg(doc_->Sources.size());
  lines << QStringLiteral("Rules: %1").arg(doc_->Words.size());
  if (searchPressed_) lines << QStringLiteral("Search started.");
  info_->setText(lines.join(QLatin1Char('\n')));
}

}  // namespace quillon
