#pragma once
// Notifications from the worker threads to the window that owns them. Each is a short
// 8-bit text: a name, ";", a payload and ";" ("FileScanned;;", "scCounter;10;",
// "QExProc;3;"). File names inside them are the names' bytes as on disk (UTF-8).

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class NotificationSink {
 public:
  virtual ~NotificationSink() = default;
  // Returns only after the receiver has handled the text.
  virtual void send(const std::string& text) = 0;
  // Like send(), but may return before the receiver has handled the text, for texts
  // whose sender needs no answer. The receiver still gets every text in the order it
  // was sent (or posted), and a later send() returns only after all earlier texts were
  // handled. By default the same as send().
  virtual void post(const std::string& text) { send(text); }
  // Called by a thread that waits for a worker to end (ThreadComponent::join). A sink
  // that hands texts to that very thread must deliver the waiting ones here, or the
  // worker blocked in send() and the waiting thread would wait for each other.
  virtual void pump() {}
};

// Names and texts.
inline constexpr std::string_view kFileFoundName = "FileFound";
inline constexpr std::string_view kFileScannedName = "FileScanned";
inline constexpr std::string_view kScCounterName = "scCounter";
inline constexpr std::string_view kReadyName = "Ready";
inline constexpr std::string_view kQueueProcName = "QExProc";

inline constexpr std::string_view kFileScannedText = "FileScanned;;";
inline constexpr std::string_view kReadyText = "Ready;;";

// "FileFound;" + entry + ";" - the entry itself ends with ";", so the text ends with two.
inline std::string fileFoundText(std::string_view entry) {
  std::string s = "FileFound;";
  s += entry;
  s += ';';
  return s;
}
inline std::string scCounterText(int64_t n) { return "scCounter;" + std::to_string(n) + ";"; }
inline std::string queueCodeText(int code) { return "QExProc;" + std::to_string(code) + ";"; }

// The name: the text up to its first ";".
inline std::string_view notificationName(std::string_view text) {
  return text.substr(0, text.find(';'));
}
// The payload: after the name and its ";", without the closing ";". For "FileFound"
// this is the queue entry exactly.
inline std::string_view notificationPayload(std::string_view text) {
  size_t p = text.find(';');
  if (p == std::string_view::npos) return {};
  std::string_view rest = text.substr(p + 1);
  if (!rest.empty() && rest.back() == ';') rest.remove_suffix(1);
  return rest;
}

// Records every text; thread-safe. An optional handler runs for each text on the
// sending thread before send() returns (outside the lock, so it may call back).
class RecordingSink : public NotificationSink {
 public:
  using Handler = std::function<void(const std::string&)>;

  void send(const std::string& text) override {
    Handler h;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      texts_.push_back(text);
      h = handler_;
    }
    if (h) h(text);
    changed_.notify_all();
  }

  void setHandler(Handler h) {
    std::lock_guard<std::mutex> lock(mutex_);
    handler_ = std::move(h);
  }
  std::vector<std::string> texts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return texts_;
  }
  void clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    texts_.clear();
  }
  size_t count(std::string_view text) const {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t n = 0;
    for (const auto& t : texts_) n += t == text;
    return n;
  }
  size_t countName(std::string_view name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t n = 0;
    for (const auto& t : texts_) n += notificationName(t) == name;
    return n;
  }
  // Waits until pred(texts) holds or the time is up; returns pred's last value.
  bool waitUntil(const std::function<bool(const std::vector<std::string>&)>& pred,
                 std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return pred(texts_); });
  }
  // Waits until a text equal to `text` has been recorded.
  bool waitFor(std::string_view text, std::chrono::milliseconds timeout) {
    return waitUntil(
        [text](const std::vector<std::string>& ts) {
          for (const auto& t : ts)
            if (t == text) return true;
          return false;
        },
        timeout);
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> texts_;  // guarded by mutex_
  Handler handler_;                 // guarded by mutex_
};

}  // namespace quillon
