#pragma once
// Writes what a detail viewer shows (Save As, Print) on a thread of its own: the marked
// copy is made there and handed to the write. The window thread meanwhile keeps
// answering; large contents show a progress window with Cancel, owned by the window that
// asked. A Cancel is taken until the write commits to its result (renaming the finished
// file into place, painting the pages); after that the write runs to its end, so a file
// is always either untouched or whole. Deleting the writer, or quitting the program,
// cancels and waits for the thread.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "views/DetailMarkedCopy.h"

#include <QProgressDialog>
class QTextDocument;
class QThread;
class QTimer;
class QWidget;

namespace quillon {

class DetailWriter : public QObject {
  Q_OBJECT

 public:
  // Contents of this many units and more show a progress window.
  static constexpr int64_t kProgressThreshold = 99001;

  // The steps a write takes on the writing thread.
  class Steps {
   public:
    virtual ~Steps() = default;
    // False when the write is to stop (*commit is then not called), with *error set when
    // it failed (empty: cancelled).
    virtual bool prepare(const QTextDocument& marked, QString* error) = 0;
    // The part that cannot be taken back; false with *error set when it failed.
    virtual bool commit(QString* error) = 0;
  };

  DetailWriter(DetailMarkedText text, std::unique_ptr<Steps> steps, QWidget* owner,
               QObject* parent = nullptr);
  ~DetailWriter() override;

  void start();
  // False when the write has committed already (it then finishes as it would have).
  bool cancel();
  bool running() const { return running_; }
  QProgressDialog* progressWindow() const { return progress_; }

  // Writing threads that have not ended yet, in the whole program.
  static int threadsAlive();

 signals:
  // written false and error empty: cancelled.
  void finished(bool written, const QString& error);

 private:
  struct Shared;
  void showProgress();
  void pollProgress();
  void arrive();
  void stopAndWait();

  DetailMarkedText text_;
  std::unique_ptr<Steps> steps_;
  QPointer<QWidget> owner_;
  std::shared_ptr<Shared> shared_;
  QThread* thread_ = nullptr;
  QPointer<QProgressDialog> progress_;
  QTimer* poll_ = nullptr;
  bool running_ = false;
};

}  // namespace quillon
