#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/PersistentSingleton.h"
#include "game/state/JournalEntry.h"

namespace petrun::game {

/// What became of a journal entry.
enum class Delivery {
  Waiting,       ///< still in the journal: not yet sent, under way, or to be sent again
  Acknowledged,  ///< the service holds the change
  Refused,       ///< the service refused it; it has left the journal
  Unknown,       ///< not an entry this app run has seen
};

/// Takes the journal's entries to the service, one at a time and in the order they were made.
///
/// Responsible for: sending the signed-in player's oldest waiting entry (never one of another
/// account) with its id as the idempotency key; on a 200 reply that is a profile, removing the
/// entry from the journal and putting that profile in place of the stored one; on the service's
/// own refusal, removing the entry and telling `refused`; on anything else, sending it again
/// after a pause that doubles from 1 s to 60 s. It sends at its start, when asked (a new entry,
/// a confirmed session, an applied profile) and when the pause is over; once the waiting entries
/// are gone it fetches the profile, since the reply to a repeated request is the one stored at the
/// first. The pause runs on the unscaled clock, so a paused run does not hold it. It keeps what
/// became of each entry it sent this app run. Requests go without the busy indicator. Main
/// thread only; persistent.
class JournalCourier final : public engine::PersistentSingleton<JournalCourier> {
  PETRUN_COMPONENT(JournalCourier)

 public:
  static constexpr float kFirstPauseSeconds = 1.0f;
  static constexpr float kLongestPauseSeconds = 60.0f;

  void start() override;
  void update() override;

  /// Sends what waits now, unless a request is under way (what waits then follows it).
  void flush();
  Delivery delivery(const std::string& id) const;
  /// The last attempt failed and the next one waits for the pause to end.
  bool pausing() const { return pauseLeft_ >= 0.0f; }

  /// A sign-in confirmed or renewed makes the courier send at once; set by the builder, it ends
  /// with the courier.
  engine::Connection sessionLink;

  /// Raised with each refused entry and the service's error code.
  engine::Event<const JournalEntry&, const std::string&>& refused() { return refused_; }
  /// Raised after every attempt has ended: acknowledged, refused, or to be sent again.
  engine::Event<>& attempted() { return attempted_; }

 private:
  void send(const JournalEntry& entry);
  void onReply(const JournalEntry& entry, const std::string& body, int64_t status);
  void sendAgainLater();

  bool inFlight_ = false;
  bool fetchWhenDone_ = false;
  float pauseLeft_ = -1.0f;  ///< seconds until the next attempt; below 0 when none is due
  float nextPause_ = kFirstPauseSeconds;
  std::map<std::string, Delivery> outcomes_;
  engine::Event<const JournalEntry&, const std::string&> refused_;
  engine::Event<> attempted_;
  /// Replies that arrive after the courier is gone find this expired.
  std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

}  // namespace petrun::game
