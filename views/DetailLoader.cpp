#include "views/DetailLoader.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <new>

namespace quillon {
namespace {

constexpr int kPollMs = 50;

std::atomic<int> gThreadsAlive{0};

}  // namespace

// What the loading thread and the window share; the thread holds it until it is done, so
// a loader deleted meanwhile leaves it valid.
struct DetailLoader::Shared {
  DetailBuildProgress progress;
  std::optional<DetailInputs> inputs;
  std::optional<DetailBuildResult> result;
  QString error;
};

DetailLoader::DetailLoader(Gather gather, int64_t contentSize, QObject* parent)
    : QObject(parent), gather_(std::move(gather)), contentSize_(contentSize) {
  // Quitting leaves no thread behind that still reads.
  if (QCoreApplication* app = QCoreApplication::instance())
    connect(app, &QCoreApplication::aboutToQuit, this, &DetailLoader::stopAndWait);
}

DetailLoader::~DetailLoader() {
  // Nobody is told any more: the owner may be going away itself.
  disconnect(this, nullptr, nullptr, nullptr);
  stopAndWait();
  delete progress_;
}

int DetailLoader::threadsAlive() { return gThreadsAlive; }

void DetailLoader::stopAndWait() {
  if (shared_) shared_->progress.cancelled = true;
  if (thread_) {
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
  }
  cancel();
}

void DetailLoader::start() {
  if (thread_) {
    // An earlier run, cancelled: it ends before the next begins.
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
  }
  shared_ = std::make_shared<Shared>();
  running_ = true;
  if (contentSize_ >= kProgressThreshold) showProgress();
  ++gThreadsAlive;
  thread_ = QThread::create([shared = shared_, gather = gather_] {
    QThread* windowThread = QCoreApplication::instance()->thread();
    try {
      shared->inputs = gather(&shared->error);
      if (shared->inputs && !shared->progress.cancelled)
        shared->result = buildDetail(*shared->inputs, shared->progress, windowThread);
    } catch (const std::bad_alloc&) {
      // Memory ran out after all (the estimate before reading is only an estimate).
      shared->inputs.reset();
      shared->result.reset();
      shared->error =
          QStringLiteral("There is not enough memory to show this file in the detail view.");
    }
    --gThreadsAlive;
  });
  thread_->setObjectName(QStringLiteral("DetailLoader"));
  QThread* thread = thread_;
  connect(thread_, &QThread::finished, this, [this, thread, shared = shared_] {
    if (thread != thread_) return;  // waited for already
    thread_->deleteLater();
    thread_ = nullptr;
    arrive(shared);
  });
  thread_->start();
}

void DetailLoader::showProgress() {
  progress_ = new QProgressDialog(QString(), QStringLiteral("Cancel"), 0, 100,
                                  owner_ ? owner_->window() : nullptr);
  progress_->setWindowTitle(QStringLiteral("Processing...."));
  progress_->setWindowModality(modality_);
  progress_->setMinimumDuration(0);
  // Reaching the end would reset the window and with it a cancel just given.
  progress_->setAutoReset(false);
  progress_->setAutoClose(false);
  connect(progress_, &QProgressDialog::canceled, this, &DetailLoader::cancel);
  // Escape rejects a dialog, which only hides a progress window: here it cancels.
  connect(progress_, &QDialog::rejected, this, &DetailLoader::cancel);
  progress_->setValue(0);
  progress_->show();
  poll_ = new QTimer(this);
  connect(poll_, &QTimer::timeout, this, &DetailLoader::pollProgress);
  poll_->start(kPollMs);
}

// QProgressDialog::cancel() only sets wasCanceled(); it is looked at on every turn.
bool DetailLoader::cancelledInWindow() {
  if (!progress_ || !progress_->wasCanceled()) return false;
  cancel();
  return true;
}

void DetailLoader::pollProgress() {
  if (cancelledInWindow()) return;
  if (progress_ && shared_) progress_->setValue(shared_->progress.percent);
}

void DetailLoader::cancel() {
  if (!running_) return;
  running_ = false;
  if (shared_) shared_->progress.cancelled = true;
  shared_.reset();
  if (poll_) poll_->stop();
  if (progress_) progress_->hide();
  emit cancelled();
}

void DetailLoader::arrive(std::shared_ptr<Shared> shared) {
  if (!running_ || shared != shared_) return;  // cancelled: the result is dropped
  if (cancelledInWindow()) return;
  if (poll_) poll_->stop();
  if (!shared->inputs || !shared->result) {
    running_ = false;
    if (progress_) progress_->hide();
    emit failed(shared->error);
    return;
  }
  inputs_ = std::move(shared->inputs);
  result_ = std::move(shared->result);
  if (!progress_) {
    finishLoaded();
    return;
  }
  // The bar's last step; a cancel given as it moves is still taken.
  progress_->setValue(100);
  QTimer::singleShot(0, this, &DetailLoader::finishLoaded);
}

void DetailLoader::finishLoaded() {
  if (!running_ || cancelledInWindow()) return;
  running_ = false;
  shared_.reset();
  if (progress_) progress_->hide();
  emit loaded();
}

}  // namespace quillon
