/*
 * Accepts drags that carry local files or folders and emits their paths in one pathsDropped
 * signal. localPathsOf() does the filtering both when the drag enters and when it is dropped, so
 * the two agree on what counts as a path.
 */
#include "shell/DropAreaPanel.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QUrl>
#include <QVBoxLayout>

namespace quillon {

// Keeps the order of the URLs and any duplicates. "/data/in//" becomes "/data/in", while "/" stays
// because the last character is not removed.
QStringList localPathsOf(const QList<QUrl>& urls) {
  QStringList paths;
  for (const QUrl& url : urls) {
    if (!url.isLocalFile()) continue;
    QString p = QDir::toNativeSeparators(url.toLocalFile());
    // A folder dragged from some file managers ends in "/"; keep the plain path.
    while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
    if (!p.isEmpty()) paths << p;
  }
  return paths;
}

DropAreaPanel::DropAreaPanel(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::StyledPanel);
  setFrameShadow(QFrame::Sunken);
  // Without this Qt sends the panel no drag events.
  setAcceptDrops(true);
  // "&&" in a caption stands for one shown "&"; a plain-text label shows it as is.
  text_ = new QLabel(QStringLiteral("Put the files here you want to use by Drag&Drop."), this);
  text_->setObjectName(QStringLiteral("DropDownAreaPnlText"));
  text_->setTextFormat(Qt::PlainText);
  text_->setAlignment(Qt::AlignCenter);
  text_->setWordWrap(true);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(text_);
}

void DropAreaPanel::dragEnterEvent(QDragEnterEvent* event) {
  // A drag not accepted here brings no move or drop events, so the move handler can do with the
  // simpler test.
  if (event->mimeData()->hasUrls() && !localPathsOf(event->mimeData()->urls()).isEmpty())
    event->acceptProposedAction();
}

void DropAreaPanel::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void DropAreaPanel::dropEvent(QDropEvent* event) {
  const QStringList paths = localPathsOf(event->mimeData()->urls());
  event->acceptProposedAction();
  // Receivers get at least one path; an empty list is not sent.
  if (!paths.isEmpty()) emit pathsDropped(paths);
}

}  // namespace quillon
