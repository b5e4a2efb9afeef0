// The hand-off queue between two threads: every item comes, in order, however
// the two sides meet; a full queue holds the producer until there is room or
// it is told to stop; the end and a failure come after the items still queued.
// The threads meet only through the queue itself.
#include "base/hand_off_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace tonvelle::test {
namespace {

// Pops until the end; what came.
std::vector<int> PopAll(HandOffQueue<std::unique_ptr<int>>& queue) {
  std::vector<int> popped;
  for (std::unique_ptr<int> item; queue.Pop(item);) {
    popped.push_back(*item);
  }
  return popped;
}

std::vector<int> CountTo(int count) {
  std::vector<int> numbers;
  for (int i = 1; i <= count; ++i) {
    numbers.push_back(i);
  }
  return numbers;
}

TEST(HandOffQueue, HandsEveryItemOverInOrderAtEveryCapacity) {
  for (const std::size_t capacity : {1u, 2u, 3u, 8u}) {
    SCOPED_TRACE(capacity);
    HandOffQueue<std::unique_ptr<int>> queue(capacity);
    std::jthread producer([&](const std::stop_token& stop) {
      for (int i = 1; i <= 20000; ++i) {
        EXPECT_TRUE(queue.Push(std::make_unique<int>(i), stop));
      }
      queue.Close();
    });
    EXPECT_EQ(PopAll(queue), CountTo(20000));
    std::unique_ptr<int> item;
    EXPECT_FALSE(queue.Pop(item)) << "the end stays";
  }
}

TEST(HandOffQueue, AFullQueueHoldsTheProducerUntilAnItemIsTaken) {
  for (const std::size_t capacity : {1u, 2u, 3u, 8u}) {
    SCOPED_TRACE(capacity);
    HandOffQueue<std::unique_ptr<int>> queue(capacity);
    const std::stop_source never;
    for (int i = 1; i <= static_cast<int>(capacity); ++i) {
      ASSERT_TRUE(queue.Push(std::make_unique<int>(i), never.get_token()));
    }
    // The producer can add its items only as the consumer takes them; the
    // consumer's every Pop waits for them.
    std::atomic<int> pushed{0};
    std::jthread producer([&] {
      for (int i = 1; i <= 2; ++i) {
        EXPECT_TRUE(queue.Push(std::make_unique<int>(static_cast<int>(capacity) + i), never.get_token()));
        ++pushed;
      }
      queue.Close();
    });
    EXPECT_EQ(pushed, 0) << "a push into the full queue, with nothing taken yet";
    EXPECT_EQ(PopAll(queue), CountTo(static_cast<int>(capacity) + 2));
  }
}

TEST(HandOffQueue, APushThatWaitsForRoomGivesUpWhenToldToStopAndAddsNothing) {
  HandOffQueue<std::unique_ptr<int>> queue(2);
  const std::stop_source never;
  ASSERT_TRUE(queue.Push(std::make_unique<int>(1), never.get_token()));
  ASSERT_TRUE(queue.Push(std::make_unique<int>(2), never.get_token()));
  bool added = true;
  std::jthread producer([&](const std::stop_token& stop) { added = queue.Push(std::make_unique<int>(3), stop); });
  producer.request_stop();
  producer.join();
  EXPECT_FALSE(added);
  queue.Close();
  EXPECT_EQ(PopAll(queue), CountTo(2));
}

// What Pop gives once the items are out: "the end", or the failure's message.
std::string EndOf(HandOffQueue<std::unique_ptr<int>>& queue) {
  std::unique_ptr<int> item;
  try {
    return queue.Pop(item) ? "an item" : "the end";
  } catch (const std::runtime_error& failure) {
    return failure.what();
  }
}

TEST(HandOffQueue, TheEndOrTheFailureComesAfterTheItemsStillQueuedAndStays) {
  for (const char* failure : {"", "the source is gone"}) {
    SCOPED_TRACE(failure);
    HandOffQueue<std::unique_ptr<int>> queue(4);
    const std::stop_source never;
    for (int i = 1; i <= 3; ++i) {
      ASSERT_TRUE(queue.Push(std::make_unique<int>(i), never.get_token()));
    }
    queue.Close(*failure == '\0' ? nullptr : std::make_exception_ptr(std::runtime_error(failure)));
    for (int i = 1; i <= 3; ++i) {
      std::unique_ptr<int> item;
      ASSERT_TRUE(queue.Pop(item));
      EXPECT_EQ(*item, i);
    }
    const std::string end = *failure == '\0' ? "the end" : failure;
    EXPECT_EQ(EndOf(queue), end);
    EXPECT_EQ(EndOf(queue), end);
  }
}

TEST(HandOffQueue, AConsumerWaitingOnAnEmptyQueueLearnsOfTheEnd) {
  HandOffQueue<std::unique_ptr<int>> queue(4);
  std::vector<int> popped = {-1};
  std::jthread consumer([&] { popped = PopAll(queue); });
  queue.Close();
  consumer.join();
  EXPECT_EQ(popped, std::vector<int>());
}

TEST(HandOffQueue, AFailureFromTheProducerComesAfterAllItsItems) {
  HandOffQueue<std::unique_ptr<int>> queue(4);
  std::jthread producer([&](const std::stop_token& stop) {
    for (int i = 1; i <= 1000; ++i) {
      EXPECT_TRUE(queue.Push(std::make_unique<int>(i), stop));
    }
    queue.Close(std::make_exception_ptr(std::runtime_error("the source is gone")));
  });
  std::vector<int> popped;
  std::unique_ptr<int> item;
  try {
    while (queue.Pop(item)) {
      popped.push_back(*item);
    }
    ADD_FAILURE() << "an end without the failure";
  } catch (const std::runtime_error& failure) {
    EXPECT_STREQ(failure.what(), "the source is gone");
  }
  EXPECT_EQ(popped, CountTo(1000));
}

}  // namespace
}  // namespace tonvelle::test
