#pragma once

#include <string>

#include "game/net/RequestParameters.h"
#include "game/state/JournalEntry.h"

namespace petrun::game {

/// A journal entry as the service is asked to apply it: a POST to `path` of the game base with
/// `parameters`, under the entry's id as its idempotency key.
struct ChangeRequest {
  std::string path;
  RequestParameters parameters;
};

/// The change request of an entry. A run result is "profile/addRun" with its fields in the order
/// the service reads them ("coins", "level", "distance", "powerups" as compact JSON with the keys
/// "magnet", "snail", "shield", "duration" in whole seconds, "type") and its "runId".
ChangeRequest requestFor(const JournalEntry& entry);

/// What a reply to a change request means for its entry.
enum class ChangeReply {
  Acknowledged,  ///< 200 with a profile: the service holds the change
  Refused,       ///< the service's own refusal (a 4xx with an "ERR_" code, not a refused token): it never will
  Undelivered,   ///< anything else (a 5xx, a refused token, a body that is no profile): sent again later
};

/// Judges a reply by its status and body; `code` receives the refusal's error code.
ChangeReply judgeReply(const std::string& body, int64_t status, std::string* code = nullptr);

}  // namespace petrun::game
