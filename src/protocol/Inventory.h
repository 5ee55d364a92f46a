#pragma once

#include <cstdint>

namespace petrun::protocol {

/// Power-up counts owned by the player ("magnet", "snail", "shield", in that JSON order).
struct Inventory {
  int32_t magnet = 0;
  int32_t snail = 0;
  int32_t shield = 0;

  bool operator==(const Inventory&) const = default;
};

}  // namespace petrun::protocol
