#pragma once
// The sink the worker threads of a run send to. send() hands the text to the thread that
// owns the hand-off (the window or the hidden run's main thread) and returns only after
// the handler ran there.
//
// The hand-off is a mutex and a condition variable rather than a blocking queued call:
// the owner can deliver waiting texts itself (pump(), while it waits for a worker), and
// close() releases every sender at once, so an owner that stops its threads never waits
// for a worker that waits for it. Texts sent while closed are dropped.

#include <QObject>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "workers/Notification.h"

namespace quillon {

class NotificationHandOff : public QObject, public NotificationSink {
  Q_OBJECT
 public:
  using Handler = std::function<void(const std::string&)>;

  // Lives on the creating thread, which must run a Qt event loop to get texts handled.
  explicit NotificationHandOff(Handler handler, QObject* parent = nullptr);
  ~NotificationHandOff() override;

  void send(const std::string& text) override;
  // Returns once the text is queued, unless more than kPostAhead texts are waiting: then
  // it waits for the owner to catch up (so a fast sender cannot run far ahead of it).
  void post(const std::string& text) override;
  static constexpr uint64_t kPostAhead = 64;
  // On the owner thread: handles every waiting text now. Elsewhere: nothing.
  void pump() override;

  // Drops waiting and future texts and releases their senders; open() undoes it.
  void close();
  void open();
  bool isClosed() const;
  // Texts queued and not yet handled.
  size_t waitingCount() const;

 private:
  void drain();
  // Queues the text and makes sure a drain is on its way; the text's ticket, 0 if closed.
  uint64_t enqueue(const std::string& text);
  void waitFor(uint64_t ticket);

  Handler handler_;
  std::thread::id ownerThread_;
  mutable std::mutex mutex_;
  std::condition_variable handled_;
  struct Item {
    uint64_t ticket;
    std::string text;
  };
  std::deque<Item> waiting_;  // guarded by mutex_
  uint64_t nextTicket_ = 1;   // guarded by mutex_
  uint64_t doneTicket_ = 0;   // guarded by mutex_: every ticket up to it has returned
  bool closed_ = false;       // guarded by mutex_
  bool drainQueued_ = false;  // guarded by mutex_: a drain call waits in the event loop
  bool draining_ = false;     // owner thread only: a handler is running
};

}  // namespace quillon
