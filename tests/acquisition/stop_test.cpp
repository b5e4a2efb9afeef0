// Stopping: a cycle blocked in Synchronize when the main thread closes, and the
// main thread's side of Synchronize.
#include "acquisition/hand_over.h"
#include "acquisition/thread_trt_son.h"
#include "platform/main_thread.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace tonvelle::test {
namespace {

using namespace std::chrono_literals;

// A main thread that never takes its messages, as when the window is closing.
class DeafMainThread : public MainThread {
protected:
  void Wake() override {}
};

TEST(Stopping, ACycleWaitingInSynchronizeIsReleasedWhenTheMainThreadCloses) {
  DeafMainThread mainThread;
  SampleHandOver handOver{20ms};
  const std::atomic<std::int32_t> NumFenetrage{2};
  std::atomic<int> routinesRun{0};
  DisplayRoutines routines{[&] { ++routinesRun; }, [&] { ++routinesRun; }};
  TrtSon trtSon(mainThread, handOver, NumFenetrage, routines);
  trtSon.Start();
  std::this_thread::sleep_for(100ms);  // by now it waits in Synchronize(AfficheSignal)
  mainThread.Close();
  trtSon.Terminate();
  auto stopped = std::async(std::launch::async, [&] { trtSon.WaitFor(); });
  EXPECT_EQ(stopped.wait_for(2s), std::future_status::ready);
  EXPECT_EQ(routinesRun, 0);
}

TEST(Stopping, TerminateCutsShortTheWaitForABlock) {
  LoopMainThread mainThread;
  SampleHandOver handOver{std::chrono::hours(1)};
  const std::atomic<std::int32_t> NumFenetrage{2};
  TrtSon trtSon(mainThread, handOver, NumFenetrage, {[] {}, [] {}});
  trtSon.Start();
  std::this_thread::sleep_for(50ms);
  mainThread.Close();
  trtSon.Terminate();
  auto stopped = std::async(std::launch::async, [&] { trtSon.WaitFor(); });
  EXPECT_EQ(stopped.wait_for(2s), std::future_status::ready);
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
  std::thread setter([&] {
    std::this_thread::sleep_for(20ms);
    event.Signal();
  });
  EXPECT_TRUE(event.Wait(5s));
  setter.join();
}

}  // namespace
}  // namespace tonvelle::test
