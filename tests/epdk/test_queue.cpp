// The queue between the fetch task and the screen.
#include <gtest/gtest.h>

#include <thread>

#include "epdk/queue.hpp"

namespace zorvet::epdk {
namespace {

// Pins the queue's contract, first on one thread and then on two: a full or closed queue refuses
// TryPush, a waiting Push ends on a stop or when room appears, and Pop hands out what is left
// before it reports the close.
TEST(Queue, DrainsWhatWasPutBeforeTheCloseThenEnds) {
  Queue<int> q(2);
  EXPECT_TRUE(q.TryPush(1));
  EXPECT_TRUE(q.TryPush(2));
  EXPECT_FALSE(q.TryPush(3));  // full
  q.Close();
  EXPECT_FALSE(q.TryPush(4));  // closed
  EXPECT_EQ(q.Pop(), 1);
  EXPECT_EQ(q.Pop(), 2);
  EXPECT_EQ(q.Pop(), std::nullopt);
}

TEST(Queue, AWaitingPushGivesUpOnStopAndGoesOnWhenRoomAppears) {
  Queue<int> q(1);
  ASSERT_TRUE(q.TryPush(1));
  std::stop_source stop;
  std::thread stopper([&] { stop.request_stop(); });
  EXPECT_FALSE(q.Push(2, stop.get_token()));  // dropped
  stopper.join();

  std::thread reader([&] { EXPECT_EQ(q.Pop(), 1); });
  // The read may come before or during this wait; it frees the one slot either way.
  EXPECT_TRUE(q.Push(3, std::stop_token{}));
  reader.join();
  EXPECT_EQ(q.TryPop(), 3);
}

TEST(Queue, PopWaitsForTheProducer) {
  Queue<int> q(1);
  std::thread producer([&] {
    q.TryPush(7);
    q.Close();
  });
  EXPECT_EQ(q.Pop(), 7);
  EXPECT_EQ(q.Pop(), std::nullopt);
  producer.join();
}

}  // namespace
}  // namespace zorvet::epdk
