// Stopping: a cycle blocked in Synchronize when the main thread closes, and the
// main thread's side of Synchronize.
#include "acquisition/hand_over.h"
#include "acquisition/thread_trt_son.h"
#include "platform/main_thread.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <thread>

namespace tonvelle::test {
namespace {

using namespace std::chrono_literals;

// A main thread that never takes its messages, as when the window is closing;
// it tells when a worker has first asked it to run a routine.
class DeafMainThread : public MainThread {
public:
  std::future<void> FirstRequest() { return firstRequest_.get_future(); }

protected:
  void Wake() override { std::call_once(woken_, [this] { firstRequest_.set_value(); }); }

private:
  std::once_flag woken_;
  std::promise<void> firstRequest_;
};

TEST(Stopping, ACycleWaitingInSynchronizeIsReleasedWhenTheMainThreadCloses) {
  DeafMainThread mainThread;
  SampleHandOver handOver{20ms};
  const std::atomic<std::int32_t> NumFenetrage{2};
  std::atomic<int> routinesRun{0};
  DisplayRoutines routines{[&] { ++routinesRun; }, [&] { ++routinesRun; }};
  TrtSon trtSon(mainThread, handOver, NumFenetrage, routines);
  std::future<void> waiting = mainThread.FirstRequest();
  trtSon.Start();
  waiting.wait();  // it waits in Synchronize(AfficheSignal)
  mainThread.Close();
  trtSon.Stop();  // a stop that hangs fails the test by its time-out
  EXPECT_EQ(routinesRun, 0);
}

TEST(Stopping, TerminateCutsShortTheWaitForABlock) {
  LoopMainThread mainThread;
  SampleHandOver handOver{std::chrono::hours(1)};
  const std::atomic<std::int32_t> NumFenetrage{2};
  TrtSon trtSon(mainThread, handOver, NumFenetrage, {[] {}, [] {}});
  trtSon.Start();
  while (!handOver.RequestPending()) {
    std::this_thread::yield();  // until it waits for its first block
  }
  mainThread.Close();
  trtSon.Stop();  // a stop that hangs fails the test by its time-out
}

TEST(MainThread, RunsRoutinesOnItsOwnThreadAndReturnsWhenTheyHaveFinished) {
  LoopMainThread mainThread;
  const std::thread::id mainId = std::this_thread::get_id();
  std::vector<int> order;
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(mainThread.RunAndWait([&] {
        EXPECT_EQ(std::this_thread::get_id(), mainId);
        order.push_back(i);
      }));
      order.push_back(10 + i);  // only once the routine has run
    }
    EXPECT_THROW(mainThread.RunAndWait([] { throw std::runtime_error("raised on the main thread"); }),
                 std::runtime_error);
    mainThread.Stop();
  });
  mainThread.Run();
  worker.join();
  EXPECT_EQ(order, (std::vector<int>{0, 10, 1, 11, 2, 12}));
  // Closed: nothing runs any more.
  bool ran = false;
  EXPECT_FALSE(mainThread.RunAndWait([&] { ran = true; }));
  EXPECT_FALSE(ran);
}

TEST(AutoResetEvent, HoldsAtMostOneSignalAndWaitsBounded) {
  AutoResetEvent event;
  EXPECT_FALSE(event.Wait(10ms));
  event.Signal();
  event.Signal();
  EXPECT_TRUE(event.Wait(10ms));
  EXPECT_FALSE(event.Wait(10ms));
  std::thread setter([&] { event.Signal(); });
  EXPECT_TRUE(event.Wait(std::chrono::hours(1)));  // a signal before or during the wait
  setter.join();
}

}  // namespace
}  // namespace tonvelle::test
