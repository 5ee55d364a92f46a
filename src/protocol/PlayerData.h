#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "protocol/Inventory.h"

namespace petrun::protocol {

/// The service-held profile, with local changes. Times are service milliseconds since 1970 UTC.
/// Text members are absent (nullopt) when the JSON held null or lacked them.
struct PlayerData {
  std::optional<std::string> id;
  std::optional<std::string> email;
  bool isinitialized = false;
  std::optional<Inventory> inventory;  ///< absent reads as all counts 0
  std::optional<std::string> coins;    ///< decimal text of a 32-bit float: "0", "125", "12.5"
  std::optional<std::string> high_score;
  std::optional<std::string> name;
  float distance = 0.0f;  ///< best run distance, world units
  int32_t lives = 0;
  int64_t lastlivestime = 0;
  int64_t nextlifetime = 0;
  int64_t currentTime = 0;

  bool operator==(const PlayerData&) const = default;
};

}  // namespace petrun::protocol
