#include "project/NotificationHandOff.h"

#include <QMetaObject>

namespace quillon {

NotificationHandOff::NotificationHandOff(Handler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)), ownerThread_(std::this_thread::get_id()) {}

NotificationHandOff::~NotificationHandOff() { close(); }

void NotificationHandOff::send(const std::string& text) {
  if (std::this_thread::get_id() == ownerThread_) {
    // A sender on the owner thread itself (tests, a synchronous caller): handle in place.
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (closed_) return;
    }
    handler_(text);
    return;
  }
  if (const uint64_t ticket = enqueue(text)) waitFor(ticket);
}

void NotificationHandOff::post(const std::string& text) {
  if (std::this_thread::get_id() == ownerThread_) {
    send(text);
    return;
  }
  const uint64_t ticket = enqueue(text);
  if (ticket > kPostAhead) waitFor(ticket - kPostAhead);
}

uint64_t NotificationHandOff::enqueue(const std::string& text) {
  uint64_t ticket;
  bool queueDrain;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return 0;
    ticket = nextTicket_++;
    waiting_.push_back({ticket, text});
    queueDrain = !drainQueued_;
    drainQueued_ = true;
  }
  // One queued drain serves every text waiting when it runs. Queued to the owner's event
  // loop; the lambda's context object keeps it from running after this hand-off is gone.
  if (queueDrain) {
    QMetaObject::invokeMethod(
        this, [this] { drain(); }, Qt::QueuedConnection);
  }
  return ticket;
}

void NotificationHandOff::waitFor(uint64_t ticket) {
  std::unique_lock<std::mutex> lock(mutex_);
  handled_.wait(lock, [&] { return closed_ || doneTicket_ >= ticket; });
}

void NotificationHandOff::pump() {
  if (std::this_thread::get_id() == ownerThread_) drain();
}

void NotificationHandOff::drain() {
  if (draining_) return;  // a handler that pumps: the outer loop takes the rest
  draining_ = true;
  for (;;) {
    Item item;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (waiting_.empty()) {
        // Texts queued from now on need a drain of their own.
        drainQueued_ = false;
        break;
      }
      item = std::move(waiting_.front());
      waiting_.pop_front();
    }
    handler_(item.text);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      doneTicket_ = item.ticket;
    }
    handled_.notify_all();
  }
  draining_ = false;
}

void NotificationHandOff::close() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    if (!waiting_.empty()) doneTicket_ = waiting_.back().ticket;
    waiting_.clear();
  }
  handled_.notify_all();
}

void NotificationHandOff::open() {
  std::lock_guard<std::mutex> lock(mutex_);
  closed_ = false;
}

size_t NotificationHandOff::waitingCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return waiting_.size();
}

bool NotificationHandOff::isClosed() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return closed_;
}

}  // namespace quillon
