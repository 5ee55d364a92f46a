/*
 * Checks the two pure functions at either end of sending a journaled change: requestFor, which
 * turns an entry into a path and form parameters, and judgeReply, which decides from status and
 * body whether the change is done, refused or still to be delivered. Neither needs a server, so
 * both tests are tables of cases.
 */
#include <gtest/gtest.h>

#include "game/net/JournalRequests.h"

namespace petrun::game {
namespace {

// Flattens a request into one string so that a single comparison covers path, names, values and
// field order. Values are not percent-encoded here, and each pair ends in "&", the last one too.
std::string formOf(const ChangeRequest& request) {
  std::string text = request.path + "?";
  for (const auto& [key, value] : request.parameters) text += key + "=" + requestValueText(value) + "&";
  return text;
}

// Every entry gets a run id, including purchases, so its absence from the purchase forms shows
// that it is left out on purpose and not just empty.
JournalEntry entryOf(ChangeKind kind) {
  JournalEntry entry;
  entry.id = "0123456789abcdef0123456789abcdef";
  entry.kind = kind;
  entry.runId = "r-7";
  return entry;
}

TEST(ChangeRequests, EachKindOfChangeHasItsFormAndARunKeepsItsFieldOrder) {
  JournalEntry use = entryOf(ChangeKind::UsePowerUp);
  use.item = "snail";
  JournalEntry item = entryOf(ChangeKind::BuyItem);
  item.item = "shield";
  // The price stays in the journal and is not sent: the expected forms name only the item or the
  // number of lives.
  item.price = 150;
  JournalEntry lives = entryOf(ChangeKind::BuyLives);
  lives.lives = 2;
  lives.price = 280;
  JournalEntry quiet = entryOf(ChangeKind::RunResult);
  // The figures left out take their defaults, which is why the form has level 1 and zeros
  // elsewhere.
  quiet.run = {.durationSeconds = 2.0f};
  JournalEntry practice = entryOf(ChangeKind::RunResult);
  // Seconds are cut to whole ones, so 95.9 is sent as 95, while the distance keeps its fraction.
  // The practice flag only changes the type field.
  practice.run = {.coins = 42, .level = 3, .miles = 3.25f, .magnet = 1, .shield = 2, .durationSeconds = 95.9f, .practice = true};
  const std::pair<JournalEntry, const char*> cases[] = {
      {entryOf(ChangeKind::SpendLife), "profile/spendLife?runId=r-7&"},
      {use, "profile/usePowerUp?powerUp=snail&runId=r-7&"},
      {item, "profile/buyItem?item=shield&"},
      {lives, "profile/buyLives?lives=2&"},
      {quiet, "profile/addRun?coins=0&level=1&distance=0&powerups={\"magnet\":0,\"snail\":0,\"shield\":0}&duration=2&type=live&runId=r-7&"},
      {practice,
       "profile/addRun?coins=42&level=3&distance=3.25&powerups={\"magnet\":1,\"snail\":0,\"shield\":2}&duration=95&type=practice&runId=r-7&"},
  };
  for (const auto& [entry, form] : cases) EXPECT_EQ(formOf(requestFor(entry)), form);
}

TEST(ChangeReplies, OnlyAProfileAcknowledgesAndOnlyTheServicesOwnRefusalEndsAChange) {
  struct Case {
    int status;
    const char* body;
    ChangeReply reply;
  };
  // A 200 counts only if its body is a profile with an id, so a proxy's page cannot clear a change
  // from the journal. A refusal needs both a client-error status and a code starting with "ERR_";
  // 401 and 429 stay undelivered even with such a code, since a new sign-in or a pause may let the
  // same change through.
  const Case cases[] = {
      {200, R"({"id":"7","coins":"5","lives":2})", ChangeReply::Acknowledged},
      {200, R"({"coins":"5","lives":2})", ChangeReply::Undelivered},  // no profile without its id
      {200, "<html>proxy</html>", ChangeReply::Undelivered},
      {200, R"({"id":"7","coins":{"n":1}})", ChangeReply::Undelivered},
      {200, "Invalid Token", ChangeReply::Undelivered},
      {400, R"({"error":"ERR_BALANCE","field":"coins"})", ChangeReply::Refused},
      {422, R"({"error":"ERR_KEY_REUSED"})", ChangeReply::Refused},
      {400, "<html>bad request</html>", ChangeReply::Undelivered},
      {404, R"({"error":"not here"})", ChangeReply::Undelivered},
      {401, R"({"error":"ERR_TOKEN"})", ChangeReply::Undelivered},
      {429, R"({"error":"ERR_RATE"})", ChangeReply::Undelivered},
      {500, R"({"error":"ERR_INTERNAL"})", ChangeReply::Undelivered},
      {503, R"({"error":"ERR_BUSY"})", ChangeReply::Undelivered},
  };
  for (const Case& c : cases) {
    std::string code;
    EXPECT_EQ(judgeReply(c.body, c.status, &code), c.reply) << c.status << " " << c.body;
    // The code is checked only for refusals, the one outcome that has a reason to report.
    if (c.reply == ChangeReply::Refused) {
      EXPECT_TRUE(code.starts_with("ERR_")) << c.body;
    }
  }
}

}  // namespace
}  // namespace petrun::game
