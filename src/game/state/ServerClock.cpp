/*
 * Estimates the service's time from the device clock and a stored difference between the two, both
 * in milliseconds. SetServerTime fixes the difference, and the two interval methods give seconds,
 * with 0 for the wrong direction.
 */
#include "game/state/ServerClock.h"

#include <algorithm>
#include <chrono>

namespace petrun::game {

namespace {
double systemNowMillis() {
  using namespace std::chrono;
  return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

ServerClock::ServerClock() : deviceNow_(systemNowMillis) {}

ServerClock& ServerClock::instance() {
  static ServerClock clock;
  return clock;
}

void ServerClock::setDeviceClock(DeviceClock clock) {
  deviceNow_ = clock ? std::move(clock) : DeviceClock(systemNowMillis);
  // The old difference was measured against the replaced clock.
  serverTimeDiff_ = 0;
}

// Device 10000 and service 9400 store 600; at device 12000 the service's time is 11400.
void ServerClock::SetServerTime(double serverMillis) { serverTimeDiff_ = deviceNow_() - serverMillis; }

double ServerClock::ServerNowMillis() const { return deviceNow_() - serverTimeDiff_; }

double ServerClock::SecondsSince(double serverMillis) const {
  return std::max(0.0, (ServerNowMillis() - serverMillis) / 1000.0);
}

double ServerClock::SecondsUntil(double serverMillis) const {
  return std::max(0.0, (serverMillis - ServerNowMillis()) / 1000.0);
}

}  // namespace petrun::game
