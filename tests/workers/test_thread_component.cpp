// The thread component: start/stop, restart after a stop, suspension, the terminated
// event and joining from a destructor.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "workers/FileSearch.h"
#include "workers/Notification.h"
#include "workers/ThreadComponent.h"

using namespace quillon;
using namespace std::chrono_literals;

namespace {

// Counts its loops until terminated, honouring suspension.
class Counter : public ThreadComponent {
 public:
  // Shutdown has to happen in this destructor: once the base destructor runs, the counters and
  // this execute() are already gone.
  ~Counter() override { shutdown(); }
  std::atomic<int> loops{0};
  std::atomic<int> runs{0};
  std::atomic<bool> endOnItsOwn{false};

 protected:
  void execute() override {
    ++runs;
    while (!terminated()) {
      if (!checkSuspended()) break;
      // Counted only after the suspension check, so a parked body leaves the number still.
      ++loops;
      if (endOnItsOwn) return;
      sleepFor(1);
    }
  }
};

// Polls p about once a millisecond until it holds or the limit passes. The last call after the
// deadline catches a condition that came true during the final sleep.
template <class Pred>
bool eventually(Pred p, std::chrono::milliseconds limit = 5000ms) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (p()) return true;
    std::this_thread::sleep_for(1ms);
  }
  return p();
}

}  // namespace

TEST(ThreadComponent, StartRunsBodyAndStopJoins) {
  Counter c;
  std::atomic<int> ends{0};
  c.setOnTerminated([&] { ++ends; });
  c.start();
  EXPECT_TRUE(eventually([&] { return c.loops > 3; }));
  EXPECT_TRUE(c.running());
  c.stop();
  EXPECT_FALSE(c.running());
  EXPECT_TRUE(c.terminated());
  // Read without polling: the event must have run before stop() returns.
  EXPECT_EQ(ends.load(), 1);
}

TEST(ThreadComponent, StartWhileRunningIsNoOp) {
  Counter c;
  c.start();
  EXPECT_TRUE(eventually([&] { return c.loops > 0; }));
  c.start();
  c.start();
  c.stop();
  EXPECT_EQ(c.runs.load(), 1);
}

TEST(ThreadComponent, StartAfterStopRunsAgain) {
  Counter c;
  c.start();
  c.stop();
  // The count carries over from the first run, so progress of the second is measured from here.
  int before = c.loops;
  c.start();
  EXPECT_TRUE(eventually([&] { return c.loops > before; }));
  c.stop();
  // Holds even if the first stop() comes before any loop, because execute() counts the run before
  // it looks at terminated().
  EXPECT_EQ(c.runs.load(), 2);
}

// The second start() may find the old body still winding down. Fifty rounds vary the timing, and
// from the second round on the first start() meets a body that is already running.
TEST(ThreadComponent, StartRightAfterTerminateIsNotLost) {
  Counter c;
  for (int i = 0; i < 50; ++i) {
    c.start();
    c.terminate();
    c.start();
    int before = c.loops;
    EXPECT_TRUE(eventually([&] { return c.loops > before; })) << "round " << i;
    EXPECT_FALSE(c.terminated());
  }
  c.stop();
}

TEST(ThreadComponent, SuspendHoldsAndResumeContinues) {
  Counter c;
  c.start();
  EXPECT_TRUE(eventually([&] { return c.loops > 0; }));
  c.suspend();
  // After suspend() the body may still finish a loop, so the count is read only once it is parked.
  ASSERT_TRUE(eventually([&] { return c.parked(); }));
  int held = c.loops;
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(c.loops, held);
  c.resume();
  EXPECT_TRUE(eventually([&] { return c.loops > held + 2; }));
  EXPECT_FALSE(c.parked());
  c.stop();
}

TEST(ThreadComponent, StopEndsASuspendedBody) {
  Counter c;
  c.start();
  // There is no wait for parked() here, so stop() may come before the body is held or while it is.
  c.suspend();
  c.stop();
  EXPECT_FALSE(c.running());
  EXPECT_FALSE(c.suspended());
}

TEST(ThreadComponent, BodyEndingOnItsOwnFiresEventAndCanStartAgain) {
  Counter c;
  std::atomic<int> ends{0};
  c.setOnTerminated([&] { ++ends; });
  c.endOnItsOwn = true;
  c.start();
  EXPECT_TRUE(eventually([&] { return !c.running(); }));
  EXPECT_EQ(ends.load(), 1);
  c.start();
  EXPECT_TRUE(eventually([&] { return ends == 2; }));
  // ends is declared after c and so destroyed first; joining makes sure the event is finished with
  // it.
  c.join();
}

TEST(ThreadComponent, DestructionStopsARunningBody) {
  std::atomic<int>* loops = nullptr;
  {
    Counter c;
    // Points into c, so it may be used only inside this block.
    loops = &c.loops;
    c.start();
    EXPECT_TRUE(eventually([&] { return *loops > 0; }));
  }  // must not hang or leave a thread behind
  SUCCEED();
}

TEST(ThreadComponent, JoinFromTerminatedEventDoesNotDeadlock) {
  Counter c;
  // The event joins the component that is just ending, while stop() waits for the same end.
  c.setOnTerminated([&] { c.join(); });
  c.start();
  c.stop();
  EXPECT_FALSE(c.running());
}

TEST(ThreadComponent, JoinRunsWaitPump) {
  std::atomic<int> pumps{0};
  std::atomic<bool> release{false};
  // A body that only ends after the joining thread has pumped, as a worker blocked in a
  // send to the joining thread would.
  class Blocked : public ThreadComponent {
   public:
    explicit Blocked(std::atomic<bool>& r) : r_(r) {}
    ~Blocked() override { shutdown(); }

   protected:
    // Ignores terminated(), so a stop request alone can't end this body. Only the pump sets the
    // flag, and stop() returns only if it pumps while it waits.
    void execute() override {
      while (!r_) std::this_thread::sleep_for(1ms);
    }

   private:
    std::atomic<bool>& r_;
  } b(release);
  b.setWaitPump([&] {
    ++pumps;
    release = true;
  });
  b.start();
  b.stop();
  EXPECT_GE(pumps.load(), 1);
}

// A body that pauses for a long time unless woken: wakeUp() from another thread ends the
// pause, also one called between the body's look and its wait (the count it saw).
TEST(ThreadComponent, WakeUpEndsAPause) {
  class Sleeper : public ThreadComponent {
   public:
    ~Sleeper() override { shutdown(); }
    std::atomic<int> pauses{0};
    std::atomic<uint64_t> seenAtStart{0};
    std::atomic<bool> wokeEarly{false};

   protected:
    void execute() override {
      while (!terminated()) {
        const uint64_t seen = wakeCount();
        if (pauses == 0) seenAtStart = seen;
        const auto t0 = std::chrono::steady_clock::now();
        if (!sleepFor(60000, seen)) break;
        // Half of the 60 s pause: anything shorter means that the pause was cut off, not run out.
        if (std::chrono::steady_clock::now() - t0 < 30s) wokeEarly = true;
        ++pauses;
      }
    }
  } s;
  s.start();
  ASSERT_TRUE(eventually([&] { return s.running(); }));
  std::this_thread::sleep_for(20ms);  // the body is in its pause
  s.wakeUp();
  EXPECT_TRUE(eventually([&] { return s.pauses.load() >= 1; }));
  EXPECT_TRUE(s.wokeEarly.load());
  // A wake-up that came before the pause began still ends it at once.
  class Late : public ThreadComponent {
   public:
    ~Late() override { shutdown(); }
    std::atomic<bool> returned{false};
    std::function<void()> beforeWait;

   protected:
    void execute() override {
      const uint64_t seen = wakeCount();
      // Wakes between reading the count and waiting, so the count passed to sleepFor() is already
      // out of date.
      beforeWait();
      sleepFor(60000, seen);
      returned = true;
      while (!terminated()) sleepFor(1);
    }
  } late;
  // Set before start(), because the body calls it without a check.
  late.beforeWait = [&] { late.wakeUp(); };
  late.start();
  EXPECT_TRUE(eventually([&] { return late.returned.load(); }));
  s.stop();  // terminate also ends a pause
  EXPECT_FALSE(s.running());
}

TEST(Notification, TextsAndTheirParts) {
  // The payload keeps its own last ";" and the text adds one more, hence the double ending.
  // notificationPayload() takes off just one.
  EXPECT_EQ(fileFoundText("/a/b.txt;/d/;N;"), "FileFound;/a/b.txt;/d/;N;;");
  EXPECT_EQ(scCounterText(10), "scCounter;10;");
  EXPECT_EQ(queueCodeText(3), "QExProc;3;");
  EXPECT_EQ(notificationName("FileFound;/a/b.txt;/d/;N;;"), "FileFound");
  EXPECT_EQ(notificationPayload("FileFound;/a/b.txt;/d/;N;;"), "/a/b.txt;/d/;N;");
  EXPECT_EQ(notificationPayload("scCounter;20;"), "20");
  EXPECT_EQ(notificationPayload(kFileScannedText), "");
  EXPECT_EQ(notificationName(kReadyText), "Ready");
  EXPECT_EQ(notificationPayload("garbage"), "");
}

TEST(Notification, RecordingSinkRecordsAndRunsHandlerBeforeReturning) {
  RecordingSink sink;
  std::atomic<int> handled{0};
  sink.setHandler([&](const std::string& t) {
    // True for i = 3, 13, ... 93, so 10 of the 100 texts.
    if (t == "QExProc;3;") ++handled;
    (void)sink.texts();  // calling back into the sink is allowed
  });
  std::thread t([&] {
    for (int i = 0; i < 100; ++i) sink.send(queueCodeText(i % 10));
  });
  // Sent while the other thread is sending too, so its place among the texts is not fixed; only
  // counts are checked.
  sink.send("Ready;;");
  t.join();
  EXPECT_EQ(sink.texts().size(), 101u);
  EXPECT_EQ(handled.load(), 10);
  EXPECT_EQ(sink.countName("QExProc"), 100u);
  EXPECT_TRUE(sink.waitFor("Ready;;", 10ms));
  EXPECT_FALSE(sink.waitFor("nothing;;", 10ms));
}
