/*
 * Checks that the registry hands back, by interface type, the pointer last provided for that type,
 * and null before one is provided or after null is provided. Types are kept apart: withdrawing the
 * clock leaves the speaker in place.
 */
#include "engine/core/ServiceRegistry.h"

#include <gtest/gtest.h>

namespace {

struct Clock {
  virtual ~Clock() = default;
};
struct Speaker {
  virtual ~Speaker() = default;
};

TEST(ServiceRegistry, FindsEachFacilityByItsInterfaceUntilWithdrawn) {
  petrun::engine::ServiceRegistry services;
  Clock clock, otherClock;
  Speaker speaker;
  EXPECT_EQ(services.find<Clock>(), nullptr);
  services.provide<Clock>(&clock);
  services.provide<Speaker>(&speaker);
  EXPECT_EQ(services.find<Clock>(), &clock);
  EXPECT_EQ(services.find<Speaker>(), &speaker);
  services.provide<Clock>(&otherClock);
  EXPECT_EQ(services.find<Clock>(), &otherClock);
  services.provide<Clock>(nullptr);
  EXPECT_EQ(services.find<Clock>(), nullptr);
  EXPECT_EQ(services.find<Speaker>(), &speaker);
}

}  // namespace
