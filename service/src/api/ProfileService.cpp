/*
 * Turns game requests into profile changes, run logs and reward claims. A route reads its form
 * through a FormReader, stops at the first check that finds a problem, and then hands a lambda to
 * changeProfile, which runs it on a copy of the stored profile inside one storage transaction. Two
 * paths differ: getPlayerData writes only when settling changed something, and addRun without a
 * run id uses a transaction of its own. The rules object decides what is allowed, the session
 * stores it, and profileReply builds the answer. The listeners are called after the transaction
 * call has returned.
 */
#include "api/ProfileService.h"

#include <algorithm>
#include <cctype>

#include "api/FormReader.h"
#include "api/UrlForm.h"
#include "core/Validation.h"
#include "protocol/PlayerJson.h"

namespace petrun::service {

namespace {
constexpr double kMaxMiles = 1'000'000;
constexpr double kMaxCoins = 1'000'000'000;
// 7 * 24 * 3600 is 604,800 seconds, one week.
constexpr double kMaxRunSeconds = 7 * 24 * 3600;
constexpr std::size_t kMaxRunIdLength = 64;

// Dividing as double keeps the cents, so 12345 gives 123.45. The narrowing to float touches only
// the reply, since the profile itself stays in whole cents.
float coinsOf(int64_t cents) { return static_cast<float>(static_cast<double>(cents) / 100.0); }

Refusal noProfile() { return {401, "ERR_TOKEN", ""}; }

/// A run id as the game makes them: letters, digits, '-' and '_'.
bool isRunId(const std::string& text) {
  // The empty text needs its own test because all_of is true for an empty range. The lambda takes
  // unsigned char because isalnum is undefined for negative values, which a plain char can hold.
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
    return std::isalnum(c) != 0 || c == '-' || c == '_';
  });
}

/// The optional "runId" field: absent, or an id (refused otherwise).
std::optional<std::string> runIdOf(FormReader& reader) {
  // A malformed id is still returned, so callers must look at reader.problem() before they use it.
  auto runId = reader.text("runId", kMaxRunIdLength, false);
  if (runId && !isRunId(*runId)) reader.refuse("ERR_FIELD", "runId");
  return runId;
}
}  // namespace

// `change` is called with the session, the working copy and the time, and returns a Refusal or
// nullopt. A refusal drops the copy but is a normal return from the transaction body, so writes
// already made through the session are not undone here. A change therefore makes its session
// writes only once its other checks have passed.
template <typename Change>
ApiReply ProfileService::changeProfile(const Caller& caller, const RequestKey& key, Change&& change) {
  // Read once, so that settling, the change, the reply and the stored reply all carry the same
  // time.
  const int64_t now = clock_();
  return storage_.transaction(true, [&](StorageSession& s) {
    auto stored = s.profile(caller.playerId);
    if (!stored) return ApiReply::refused(noProfile());
    // Must come before settle and change: a repeat gets the stored reply and touches nothing.
    if (auto again = repeated(s, caller, key)) return *again;
    Profile profile = *stored;
    rules_.settle(profile, now);
    ApiReply reply;
    if (const std::optional<Refusal> problem = change(s, profile, now)) {
      reply = ApiReply::refused(*problem);
    } else {
      // Skips the write when nothing changed. The row as it was read goes along as the second
      // argument, next to the new state.
      if (profile != *stored) s.saveProfile(profile, &*stored);
      reply = profileReply(profile, now);
    }
    // Refusals are remembered too, so a repeat under the same key gets the same refusal even if
    // the change would be allowed by then. The missing profile reply above returns earlier and is
    // not stored.
    remember(s, caller, key, reply, now);
    return reply;
  });
}

// With a reply stored for key "k1" and fingerprint A, a second "k1" with A gets that status and
// body, while "k1" with B gets 422. The 422 itself is not stored, so the first reply stays valid
// for A.
std::optional<ApiReply> ProfileService::repeated(StorageSession& s, const Caller& caller, const RequestKey& key) const {
  if (key.key.empty()) return std::nullopt;
  const std::optional<StoredReply> stored = s.storedReply(caller.playerId, key.key);
  if (!stored) return std::nullopt;
  if (stored->fingerprint != key.fingerprint) return ApiReply::refused({422, "ERR_KEY_REUSED", "Idempotency-Key"});
  return ApiReply{static_cast<int>(stored->status), stored->body};
}

void ProfileService::remember(StorageSession& s, const Caller& caller, const RequestKey& key, const ApiReply& reply,
                              int64_t nowMs) const {
  // Mirrors the test in repeated: requests without a key must not share one stored reply under the
  // empty key.
  if (key.key.empty()) return;
  s.saveReply(caller.playerId, key.key, StoredReply{key.fingerprint, reply.status, reply.body}, nowMs);
}

// Builds the game's view from the profile and the given time. Counts are narrowed to 32 bits, and
// the next life time is worked out by the rules on each call instead of being read from a field.
ApiReply ProfileService::profileReply(const Profile& p, int64_t nowMs) const {
  protocol::PlayerData data;
  data.id = std::to_string(p.id);
  data.email = p.email;
  data.isinitialized = p.isinitialized;
  data.inventory = protocol::Inventory{static_cast<int32_t>(p.inventory.magnet), static_cast<int32_t>(p.inventory.snail),
                                   static_cast<int32_t>(p.inventory.shield)};
  data.coins = protocol::player_json::formatFloat(coinsOf(p.coinsCents));
  data.name = p.name;
  data.distance = static_cast<float>(p.distance);
  // Taken from the float already in data.distance, so both fields show the same rounded value.
  data.high_score = protocol::player_json::formatFloat(data.distance);
  data.lives = static_cast<int32_t>(p.lives);
  data.lastlivestime = p.lastLivesMs;
  data.nextlifetime = rules_.nextLifeMs(p);
  data.currentTime = nowMs;
  return ApiReply{200, protocol::player_json::write(data)};
}

ApiReply ProfileService::getPlayerData(const Caller& caller) {
  const int64_t now = clock_();
  // Most reads change nothing: only a profile with lives or debts due, or a lives count the game
  // has not seen yet, is written.
  Profile profile = caller.player.profile;
  // Tries the settling on the caller's copy of the profile first, which costs no transaction. That
  // copy is only a test: when something is due, the work is done again below on the row read
  // inside the transaction.
  if (!rules_.settleForGame(profile, now)) return profileReply(profile, now);
  return changeProfile(caller, {}, [this](StorageSession&, Profile& p, int64_t at) {
    rules_.settleForGame(p, at);
    return std::optional<Refusal>();
  });
}

ApiReply ProfileService::updatePlayerData(const Caller& caller, const Form& form, const RequestKey& key) {
  FormReader reader(form);
  ProfileUpdate update;
  // The last argument false makes a field optional, and an absent one stays nullopt, which is how
  // "not sent" differs from a sent 0 or false.
  update.coinsCents = reader.cents("coins", kMaxCoins, false);
  update.lives = reader.integer("lives", 0, config_.livesMax, false);
  update.distance = reader.number("distance", 0.0, kMaxMiles, false);
  update.inventory = reader.powerUps("inventory", false);
  update.name = reader.text("name", static_cast<std::size_t>(config_.nameMaxLength), false);
  update.isinitialized = reader.boolean("isinitialized", false);
  if (update.name) {
    // Trimmed before it is checked, so the validity test, the name key and the rules all see the
    // same text.
    update.name = std::string(validation::trimmedName(*update.name));
    if (!validation::isValidName(*update.name, static_cast<std::size_t>(config_.nameMaxLength))) {
      reader.refuse("ERR_FIELD", "name");
    }
  }
  // Refuses a request with no field at all. The test for an earlier problem keeps a request whose
  // only field was malformed from being reported as empty.
  if (!reader.problem() && !update.coinsCents && !update.lives && !update.distance && !update.inventory &&
      !update.name && !update.isinitialized) {
    reader.refuse("ERR_MISSING_FIELD", "coins");
  }
  if (reader.problem()) return ApiReply::refused(*reader.problem());
  return changeProfile(caller, key, [&](StorageSession& s, Profile& profile, int64_t now) -> std::optional<Refusal> {
    // A name that stands for the one the player has needs no claim: a player who shared a name
    // before names were held keeps it.
    const bool newName = update.name && validation::nameKey(*update.name) != validation::nameKey(profile.name.value_or(""));
    // newName has to be worked out before this call, because applyUpdate gets the profile by
    // reference and can replace the name it is compared with. The claim comes after it, so an
    // update the rules refuse claims no name.
    if (auto problem = rules_.applyUpdate(profile, update, now)) return problem;
    // When the name is taken, the whole update falls: coins or lives sent in the same request are
    // dropped with the copy.
    if (newName && !s.claimName(profile.id, validation::nameKey(*update.name))) {
      return Refusal{409, "ERR_NAME_TAKEN", "name"};
    }
    return std::nullopt;
  });
}

ApiReply ProfileService::addPlayerCoins(const Caller& caller, const Form& form, const RequestKey& key) {
  FormReader reader(form);
  const auto cents = reader.cents("coins", kMaxCoins, true);
  const auto inventory = reader.powerUps("inventory", false);
  if (reader.problem()) return ApiReply::refused(*reader.problem());
  // `cents` may be dereferenced because the field is required and a missing one has already ended
  // the request. `inventory` goes on as an optional.
  return changeProfile(caller, key, [&](StorageSession&, Profile& profile, int64_t now) {
    return rules_.applyEarnedCoins(profile, *cents, inventory, now);
  });
}

ApiReply ProfileService::spendLife(const Caller& caller, const Form& form, const RequestKey& key) {
  FormReader reader(form);
  // The id is only checked for its form here; its value is not used by the change.
  runIdOf(reader);
  if (reader.problem()) return ApiReply::refused(*reader.problem());
  return changeProfile(caller, key, [&](StorageSession&, Profile& profile, int64_t now) {
    return rules_.spendLife(profile, now);
  });
}

ApiReply ProfileService::usePowerUp(const Caller& caller, const Form& form, const RequestKey& key) {
  FormReader reader(form);
  const auto kind = reader.text("powerUp", 16, true);
  runIdOf(reader);
  if (reader.problem()) return ApiReply::refused(*reader.problem());
  return changeProfile(caller, key, [&](StorageSession&, Profile& profile, int64_t) {
    // The reader bounds only the length of the text. Which kinds exist, and whether the player has
    // one, is left to the rules.
    return rules_.usePowerUp(profile, *kind);
  });
}

ApiReply ProfileService::buyItem(const Caller& caller, const Form& form, const RequestKey& key) {
  FormReader reader(form);
  const auto item = reader.text("item", 32, true);
  if (reader.problem()) return ApiReply::refused(*reader.problem());
  return changeProfile(caller, key, [&](StorageSession&, Profile& profile, int64_t) {
    return rules_.buyItem(profile, *item);
  });
}

ApiReply ProfileService::buyLives(const Caller& caller, const Form& form, const RequestKey& key) {
  FormReader reader(form);
  // The range starts at 1, so buying 0 lives is refused here, before the rules see it.
  const auto lives = reader.integer("lives", 1, config_.livesMax, true);
  if (reader.problem()) return ApiReply::refused(*reader.problem());
  return changeProfile(caller, key, [&](StorageSession&, Profile& profile, int64_t now) {
    return rules_.buyLives(profile, *lives, now);
  });
}

ApiReply ProfileService::addRun(const Caller& caller, const Form& form, const RequestKey& key) {
  FormReader reader(form);
  RunRecord run;
  run.playerId = caller.playerId;
  // The value_or fillers only let parsing run on to the end: these fields are required, so a
  // missing one leads to a refusal below and its filler is never stored.
  run.coins = reader.integer("coins", 0, 1'000'000, true).value_or(0);
  run.level = reader.integer("level", 1, 1'000'000, true).value_or(0);
  run.distance = reader.number("distance", 0.0, kMaxMiles, true).value_or(0);
  const auto powerups = reader.powerUps("powerups", true);
  run.duration = reader.number("duration", 0.0, kMaxRunSeconds, true).value_or(0);
  run.type = reader.text("type", 16, true).value_or("");
  run.runId = runIdOf(reader);
  if (!reader.problem() && run.type != "live" && run.type != "practice") reader.refuse("ERR_FIELD", "type");
  if (reader.problem()) return ApiReply::refused(*reader.problem());

  // Dereferencing powerups relies on the problem check above, since the field is required. The run
  // keeps the counts as JSON text.
  run.powerups = protocol::player_json::write(
      protocol::Inventory{static_cast<int32_t>(powerups->magnet), static_cast<int32_t>(powerups->snail),
                      static_cast<int32_t>(powerups->shield)});
  run.createdMs = clock_();
  const bool live = run.type == "live";
  bool raised = false;
  if (run.runId) {
    // The whole result at once: logged, ranked when backed, and a live run's coins and best
    // distance credited, or nothing when the coins are beyond what the time played allows. The
    // reply is the same whether the run was flagged or not: a forger learns nothing from it.
    ApiReply reply = changeProfile(
        caller, key, [&](StorageSession& s, Profile& profile, int64_t now) -> std::optional<Refusal> {
          if (live) {
            // Coins become cents: 250 coins are credited as 25,000. A refusal returns before
            // saveRun, so the run is not logged either.
            if (auto problem = rules_.creditRun(profile, run.coins * 100, run.distance, now)) return problem;
            run.flag = rules_.takeLiveRun(profile, run.distance, run.duration, now);
          } else {
            // A practice run is judged by distance and duration alone and leaves the profile as it
            // was.
            run.flag = rules_.plausibleRun(run.distance, run.duration);
          }
          // Follows the flagging, so that the stored run carries its flag.
          s.saveRun(run);
          // The order of the tests matters: rankIfBetter writes, and it must not be reached for a
          // practice or flagged run.
          raised = live && !run.flagged() && s.rankIfBetter(run.playerId, run.distance, now);
          return std::nullopt;
        });
    // On a repeated key the lambda does not run and `raised` stays false, so the listener is not
    // told twice. An empty listener is skipped, as calling an empty std::function throws.
    if (raised && ranked_) ranked_(RankEntry{run.playerId, run.distance, run.createdMs});
    if (run.flagged() && flagged_) flagged_(run.flag);
    return reply;
  }

  // Without a run id the run is logged and may be ranked, but no coins are credited, and the reply
  // is a plain OK instead of the profile.
  raised = storage_.transaction(true, [&](StorageSession& s) {
    if (!live) {
      run.flag = rules_.plausibleRun(run.distance, run.duration);
      s.saveRun(run);
      return false;
    }
    const auto stored = s.profile(caller.playerId);
    if (!stored) {
      run.flag = RunFlag::NoSpentLife;
      return false;
    }
    Profile profile = *stored;
    run.flag = rules_.takeLiveRun(profile, run.distance, run.duration, run.createdMs);
    // takeLiveRun may alter the copy, so it is written back only when it differs from the row
    // read.
    if (profile != *stored) s.saveProfile(profile, &*stored);
    s.saveRun(run);
    return !run.flagged() && s.rankIfBetter(run.playerId, run.distance, run.createdMs);
  });
  if (raised && ranked_) ranked_(RankEntry{run.playerId, run.distance, run.createdMs});
  if (run.flagged() && flagged_) flagged_(run.flag);
  return ApiReply::json({{"success", "OK"}});
}

ApiReply ProfileService::claimReward(const Caller& caller, const std::string& wallet, const Form& form,
                                     const RequestKey& key) {
  FormReader reader(form);
  const auto cents = reader.cents("coins", kMaxCoins, true);
  if (reader.problem()) return ApiReply::refused(*reader.problem());
  // The game percent-encodes the address ("%" is a letter of an address); an older one sent it
  // as it is. Either form must name the caller's own account.
  const auto isCallers = [&caller](std::string_view text) {
    // Text that is no valid address gives nullopt and so matches nobody.
    const auto email = validation::normalizedEmail(text);
    return email && *email == caller.email;
  };
  // The raw form is tried first because decoding would alter an address that really contains a
  // "%". In the encoded form "%40" becomes "@". A mismatch is refused before changeProfile, so it
  // is not stored under the key.
  if (!isCallers(wallet) && !isCallers(url::decode(wallet, false))) return ApiReply::refused({403, "ERR_WALLET", "wallet"});

  const ApiReply reply = changeProfile(caller, key, [&](StorageSession& s, Profile& profile, int64_t now) {
    auto problem = rules_.applyClaim(profile, *cents);
    // The claim is recorded in the same transaction as the profile change, and only when the rules
    // accept it.
    if (!problem) s.saveClaim(profile.id, *cents, now);
    return problem;
  });
  // The reply stored under the key is the full profile. A repeat passes through here again and
  // gets the same short message.
  if (reply.status != 200) return reply;
  return ApiReply::json({{"message", "Success"}});
}

void ProfileService::purgeExpired() {
  // With a keep time of 86,400,000 ms, replies from before this time yesterday go. Once its reply
  // is gone, a key counts as new and its request would be applied again.
  const int64_t before = clock_() - config_.requestKeyKeepMs;
  storage_.transaction(true, [&](StorageSession& s) { s.purgeReplies(before); });
}

}  // namespace petrun::service
