#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "protocol/AuthData.h"
#include "protocol/PlayerData.h"

namespace petrun::protocol {

/// Root of the local profile file and of the sign-in and refresh replies.
struct PlayerAttributes {
  using Counts = std::map<std::string, int32_t>;

  std::optional<Counts> PowerUps;   ///< carried, never interpreted
  std::optional<Counts> Resources;  ///< carried, never interpreted
  int32_t selectedPlayer = 0;       ///< 0 = Marlo, any other value = TAVIK
  std::optional<std::string> AuthToken;  ///< game-service token ("x-access-token")
  std::optional<std::string> email;      ///< empty or absent: nobody signed in
  std::optional<protocol::PlayerData> PlayerData;
  std::optional<AuthData> authData;  ///< JSON key "data"

  bool operator==(const PlayerAttributes&) const = default;
};

}  // namespace petrun::protocol
