// Typed game events: listeners get the arguments, a connection that goes
// disconnects, and the list may change while the signal emits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Signal.h"

using engine::Connection;
using engine::Signal;

TEST(Signal, DeliversArgumentsUntilTheConnectionGoes) {
  Signal<int, const std::string&> goal;
  std::vector<std::string> seen;
  {
    Connection c = goal.connect([&](int team, const std::string& by) { seen.push_back(std::to_string(team) + by); });
    goal.emit(1, "A");
    Connection moved = std::move(c);
    EXPECT_FALSE(c.connected());
    EXPECT_TRUE(moved.connected());
    goal.emit(2, "B");
  }
  goal.emit(3, "C");
  EXPECT_EQ(seen, (std::vector<std::string>{"1A", "2B"}));
  EXPECT_EQ(goal.listenerCount(), 0u);
}

TEST(Signal, ChangesDuringAnEmitAreSafe) {
  Signal<> taken;
  std::vector<std::string> calls;
  Connection second, late;
  Connection first = taken.connect([&] {
    calls.push_back("first");
    second.disconnect();  // a later listener leaves mid-emit: not called
    late = taken.connect([&] { calls.push_back("late"); });
  });
  second = taken.connect([&] { calls.push_back("second"); });
  Connection self;
  self = taken.connect([&] {
    calls.push_back("self");
    self.disconnect();  // leaves from inside its own call
  });
  taken.emit();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "self"})) << "the listener connected mid-emit waits for the next";
  calls.clear();
  late.disconnect();
  taken.emit();
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
}

TEST(Signal, AConnectionMayOutliveItsSignal) {
  Connection c;
  {
    Signal<float> s;
    c = s.connect([](float) {});
    EXPECT_TRUE(c.connected());
  }
  EXPECT_FALSE(c.connected());
  c.disconnect();  // nothing to do, and no crash
}
