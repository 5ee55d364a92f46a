/*
 * Checks that an event calls its listeners in the order they connected and that a connection
 * controls how long its listener stays.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/core/Event.h"

using petrun::engine::Connection;
using petrun::engine::Event;

TEST(Event, ListenersRunInOrderUntilTheirConnectionEnds) {
  Event<int> event;
  std::vector<int> calls;
  Connection first = event.connect([&](int v) { calls.push_back(v); });
  std::optional<Connection> second = event.connect([&](int v) { calls.push_back(10 * v); });
  event.emit(1);
  // Destroying the Connection removes its listener just as disconnect() does.
  second.reset();
  event.emit(2);
  first.disconnect();
  event.emit(3);
  EXPECT_EQ(calls, (std::vector<int>{1, 10, 2}));
  EXPECT_EQ(event.listenerCount(), 0u);
}

TEST(Event, AListenerCutDuringAnEmitIsNotCalledInIt) {
  Event<> event;
  int laterCalls = 0;
  Connection later;
  // The cutter connects first, so it runs before the listener it cuts within the same emit.
  Connection cutter = event.connect([&] { later.disconnect(); });
  later = event.connect([&] { ++laterCalls; });
  event.emit();
  EXPECT_EQ(laterCalls, 0);
}

TEST(Event, AConnectionMayOutliveItsEvent) {
  Connection connection;
  {
    Event<> event;
    connection = event.connect([] {});
  }
  // The connection still reports connected after its event is gone; disconnect() is what clears
  // it.
  EXPECT_TRUE(connection.connected());
  connection.disconnect();  // the event is gone: nothing to remove, no crash
  EXPECT_FALSE(connection.connected());
}
