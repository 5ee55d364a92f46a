/*
 * Delivers the journal's entries one request at a time. flush() takes the front entry waiting for
 * the account and send() posts it; a verdict in onReply() removes the entry and flushes again,
 * while a failed attempt starts a pause that update() counts down to the next flush(). An entry
 * stays in the journal until its verdict, so a repeated attempt carries the same id.
 */
#include "game/net/JournalCourier.h"

#include <algorithm>

#include "engine/services/Log.h"
#include "game/net/JournalRequests.h"
#include "game/net/ProfileSync.h"
#include "game/net/WebServiceManager.h"
#include "game/state/GameDataManager.h"

namespace petrun::game {

void JournalCourier::start() {
  if (isDuplicate()) return;
  flush();
}

void JournalCourier::update() {
  if (pauseLeft_ < 0.0f) return;
  pauseLeft_ -= time().unscaledDeltaTime();
  if (pauseLeft_ < 0.0f) flush();
}

void JournalCourier::flush() {
  // Flushing ends a running pause but leaves nextPause_ alone, so another failure still waits
  // longer than the one before.
  pauseLeft_ = -1.0f;
  if (inFlight_ || isDuplicate()) return;
  const std::string account = GameDataManager::GetEmail();
  if (account.empty() || GameDataManager::isGuest) return;
  ProgressJournal& journal = GameDataManager::journal();
  journal.reload();
  const std::vector<JournalEntry> waiting = journal.pendingFor(account);
  if (!waiting.empty()) {
    send(waiting.front());
    return;
  }
  if (fetchWhenDone_) {
    // Cleared before the fetch because a successful fetch calls flush() again; a flag still set
    // would make each fetch start the next.
    fetchWhenDone_ = false;
    ProfileSync::FetchPlayerData();
  }
}

void JournalCourier::send(const JournalEntry& entry) {
  WebServiceManager* web = WebServiceManager::instance();
  if (web == nullptr) return;
  inFlight_ = true;
  ChangeRequest request = requestFor(entry);
  const std::weak_ptr<int> alive = lifetime_;
  RequestOptions options = RequestOptions::carrying(Auth::Game);
  options.showLoader = false;
  options.idempotencyKey = entry.id;
  web->APIRequest(
      "GS", std::move(request.path), RequestMethod::Post, std::move(request.parameters),
      [this, alive, entry](const std::string& body, int64_t status) {
        if (!alive.expired()) onReply(entry, body, status);
      },
      [this, alive](const std::string&) {
        if (alive.expired()) return;
        inFlight_ = false;
        sendAgainLater();
        attempted_.emit();
      },
      std::move(options));
}

void JournalCourier::onReply(const JournalEntry& entry, const std::string& body, int64_t status) {
  inFlight_ = false;
  std::string code;
  const ChangeReply reply = judgeReply(body, status, &code);
  if (reply == ChangeReply::Undelivered) {
    GameDataManager::log().info("change " + entry.id + " not taken (status " + std::to_string(status) + "); sent again later");
    sendAgainLater();
    attempted_.emit();
    return;
  }
  // Even a refusal shows that the service answers, so the pauses start again from the shortest.
  nextPause_ = kFirstPauseSeconds;
  GameDataManager::journal().remove(entry.id);
  // A reply after a sign-out is the former player's profile: not shown to whoever plays now.
  const bool stillSignedIn = GameDataManager::GetEmail() == entry.account;
  if (reply == ChangeReply::Acknowledged) {
    outcomes_[entry.id] = Delivery::Acknowledged;
    GameDataManager::log().info("change " + entry.id + " acknowledged");
    if (stillSignedIn) GameDataManager::ApplyAcknowledgedProfile(body);
    fetchWhenDone_ = true;
  } else {
    outcomes_[entry.id] = Delivery::Refused;
    GameDataManager::log().error("the service refused change " + entry.id + ": " + code);
    GameDataManager::profileChanged().emit();  // the shown values lose the refused change
    refused_.emit(entry, code);
  }
  attempted_.emit();
  // Works because inFlight_ was cleared above; otherwise the next entry would stay behind.
  flush();
}

// Failures in a row wait 1, 2, 4, 8, 16, 32 and then 60 seconds each time.
void JournalCourier::sendAgainLater() {
  pauseLeft_ = nextPause_;
  nextPause_ = std::min(kLongestPauseSeconds, nextPause_ * 2.0f);
}

Delivery JournalCourier::delivery(const std::string& id) const {
  if (GameDataManager::journal().isPending(id)) return Delivery::Waiting;
  const auto found = outcomes_.find(id);
  return found == outcomes_.end() ? Delivery::Unknown : found->second;
}

}  // namespace petrun::game
