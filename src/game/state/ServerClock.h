#pragma once

#include <functional>

namespace petrun::game {

/// The service's idea of the current time, so countdowns to service times (the next life, the
/// one-time code) do not depend on how the device clock is set.
///
/// Responsible for one offset between the device clock and the service clock, set from each
/// profile reply. Times are milliseconds since 1970-01-01 UTC; before the first reply the
/// service time equals the device time.
class ServerClock {
 public:
  /// Device UTC now in milliseconds since 1970 (with fractions).
  using DeviceClock = std::function<double()>;

  /// The app's clock, created on first use with the system clock.
  static ServerClock& instance();

  /// Replaces the device clock and forgets the offset (tests inject a clock here).
  void setDeviceClock(DeviceClock clock);

  void SetServerTime(double serverMillis);
  double ServerNowMillis() const;
  /// Seconds from serverMillis until now; 0 when serverMillis lies in the future.
  double SecondsSince(double serverMillis) const;
  /// Seconds from now until serverMillis; 0 when it has passed.
  double SecondsUntil(double serverMillis) const;

  double serverTimeDiff() const { return serverTimeDiff_; }

 private:
  ServerClock();

  DeviceClock deviceNow_;
  double serverTimeDiff_ = 0;  ///< device time minus service time, ms
};

}  // namespace petrun::game
