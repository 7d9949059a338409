#pragma once
// Loads what one detail viewer shows on a thread of its own: gathering the inputs (reading
// and decoding the file) and building the document and its marks. The window thread
// meanwhile keeps answering; a progress window with Cancel is shown for large contents.
// A cancel is final at once: the thread's late result is dropped. Deleting the loader, or
// quitting the program, cancels and waits for the thread.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "views/DetailBuild.h"

#include <QProgressDialog>
class QThread;
class QTimer;
class QWidget;

namespace quillon {

class DetailLoader : public QObject {
  Q_OBJECT

 public:
  // Gives the inputs, or nullopt with *error set (empty: nothing to say). Runs on the
  // loading thread: it must not touch a widget.
  using Gather = std::function<std::optional<DetailInputs>(QString* error)>;

  // Contents of this many units (text) or bytes and more show a progress window.
  static constexpr int64_t kProgressThreshold = 99001;

  DetailLoader(Gather gather, int64_t contentSize, QObject* parent = nullptr);
  ~DetailLoader() override;

  // The progress window's modality (Qt::NonModal unless set before start).
  void setProgressModality(Qt::WindowModality modality) { modality_ = modality; }
  // The window the progress window belongs to (stays above): the one that asked.
  void setProgressOwner(QWidget* owner) { owner_ = owner; }
  void start();
  void cancel();
  bool running() const { return running_; }
  QProgressDialog* progressWindow() const { return progress_; }

  // After loaded(): the gathered inputs and what was built from them.
  DetailInputs takeInputs() { return std::move(*inputs_); }
  DetailBuildResult takeResult() { return std::move(*result_); }

  // Loading threads that have not ended yet, in the whole program.
  static int threadsAlive();

 signals:
  void loaded();
  // Gathering failed (error may be empty), the build was refused, or the user cancelled.
  void failed(const QString& error);
  void cancelled();

 private:
  struct Shared;
  void showProgress();
  void pollProgress();
  bool cancelledInWindow();
  void arrive(std::shared_ptr<Shared> shared);
  void finishLoaded();
  void stopAndWait();

  Gather gather_;
  int64_t contentSize_;
  Qt::WindowModality modality_ = Qt::NonModal;
  QPointer<QWidget> owner_;
  std::shared_ptr<Shared> shared_;
  QThread* thread_ = nullptr;
  QPointer<QProgressDialog> progress_;
  QTimer* poll_ = nullptr;
  bool running_ = false;
  std::optional<DetailInputs> inputs_;
  std::optional<DetailBuildResult> result_;
  QString error_;
};

}  // namespace quillon
