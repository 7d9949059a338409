#include "views/DetailWriter.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <mutex>
#include <new>

#include "views/DetailBuild.h"

namespace quillon {
namespace {

constexpr int kPollMs = 50;
constexpr int kCopyDone = 60;
constexpr int kPrepared = 95;

std::atomic<int> gThreadsAlive{0};

}  // namespace

// What the writing thread and the window share. The cancel and the commit are decided
// under the lock, so exactly one of them wins.
struct DetailWriter::Shared {
  DetailBuildProgress progress;
  std::mutex lock;
  bool committed = false;
  bool written = false;
  QString error;

  bool tryCommit() {
    std::lock_guard<std::mutex> hold(lock);
    if (progress.cancelled) return false;
    committed = true;
    return true;
  }
  bool tryCancel() {
    std::lock_guard<std::mutex> hold(lock);
    if (committed) return false;
    progress.cancelled = true;
    return true;
  }
};

DetailWriter::DetailWriter(DetailMarkedText text, std::unique_ptr<Steps> steps, QWidget* owner,
                           QObject* parent)
    : QObject(parent), text_(std::move(text)), steps_(std::move(steps)), owner_(owner) {
  // Quitting leaves no thread behind that still writes.
  if (QCoreApplication* app = QCoreApplication::instance())
    connect(app, &QCoreApplication::aboutToQuit, this, &DetailWriter::stopAndWait);
}

DetailWriter::~DetailWriter() {
  // Nobody is told any more: the owner may be going away itself.
  disconnect(this, &DetailWriter::finished, nullptr, nullptr);
  stopAndWait();
  delete progress_;
}

int DetailWriter::threadsAlive() { return gThreadsAlive; }

void DetailWriter::start() {
  if (shared_) return;  // one write per writer
  shared_ = std::make_shared<Shared>();
  running_ = true;
  if (text_.text.size() >= kProgressThreshold) showProgress();
  // The thread owns the text and the steps from here on; the font is made anew there, so
  // that what it resolves belongs to that thread and goes with it.
  auto text = std::make_shared<DetailMarkedText>(std::move(text_));
  std::shared_ptr<Steps> steps(std::move(steps_));
  const QString fontName = text->font.toString();
  ++gThreadsAlive;
  thread_ = QThread::create([shared = shared_, text, steps, fontName] {
    try {
      text->font = QFont();
      text->font.fromString(fontName);
      std::unique_ptr<QTextDocument> marked = markedDocument(*text, &shared->progress, kCopyDone);
      text->text.clear();
      if (marked && steps->prepare(*marked, &shared->error)) {
        shared->progress.percent = kPrepared;
        if (shared->tryCommit()) shared->written = steps->commit(&shared->error);
      }
    } catch (const std::bad_alloc&) {
      shared->written = false;
      shared->error = QStringLiteral("There is not enough memory to write this text.");
    }
    --gThreadsAlive;
  });
  thread_->setObjectName(QStringLiteral("DetailWriter"));
  connect(thread_, &QThread::finished, this, &DetailWriter::arrive);
  thread_->start();
}

void DetailWriter::showProgress() {
  progress_ = new QProgressDialog(QString(), QStringLiteral("Cancel"), 0, 100,
                                  owner_ ? owner_->window() : nullptr);
  progress_->setWindowTitle(QStringLiteral("Writing...."));
  progress_->setWindowModality(Qt::NonModal);
  progress_->setMinimumDuration(0);
  progress_->setAutoReset(false);
  progress_->setAutoClose(false);
  connect(progress_, &QProgressDialog::canceled, this, &DetailWriter::cancel);
  // Escape rejects a dialog, which only hides a progress window: here it cancels.
  connect(progress_, &QDialog::rejected, this, &DetailWriter::cancel);
  progress_->setValue(0);
  progress_->show();
  poll_ = new QTimer(this);
  connect(poll_, &QTimer::timeout, this, &DetailWriter::pollProgress);
  poll_->start(kPollMs);
}

void DetailWriter::pollProgress() {
  if (!progress_ || !shared_) return;
  if (progress_->wasCanceled() && !shared_->committed) {
    cancel();
    return;
  }
  progress_->setValue(shared_->progress.percent);
}

bool DetailWriter::cancel() {
  if (!running_) return true;
  if (!shared_->tryCancel()) {
    // Too late to take back: the write finishes, and the window says so.
    if (progress_) {
      progress_->setLabelText(QStringLiteral("Finishing the write..."));
      progress_->show();
    }
    return false;
  }
  running_ = false;
  if (poll_) poll_->stop();
  if (progress_) progress_->hide();
  emit finished(false, QString());
  return true;
}

void DetailWriter::arrive() {
  if (!thread_) return;  // waited for already
  thread_->deleteLater();
  thread_ = nullptr;
  if (!running_) return;  // cancelled: already said
  running_ = false;
  if (poll_) poll_->stop();
  if (progress_) progress_->hide();
  const bool written = shared_->written;
  emit finished(written, written ? QString() : shared_->error);
}

void DetailWriter::stopAndWait() {
  if (!thread_) return;
  if (shared_) shared_->tryCancel();
  thread_->wait();
  delete thread_;
  thread_ = nullptr;
  if (running_) {
    running_ = false;
    if (poll_) poll_->stop();
    if (progress_) progress_->hide();
    const bool written = shared_->written;
    emit finished(written, written ? QString() : shared_->error);
  }
}

}  // namespace quillon
