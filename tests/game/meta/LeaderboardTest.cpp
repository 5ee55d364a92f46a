/*
 * Follows leaderboard data from JSON text to what the panel shows. The first tests call the two
 * reply readers directly, the next fills one row item by hand, and the panel tests open and close
 * the built panel against a scripted loopback service. Signed-in players and guests use different
 * routes and reply shapes: an object holding the player's own row beside the list, or a bare
 * array. Replies are scripted before an opening, because opening the panel is what requests the
 * list.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "game/meta/LeaderBoardItem.h"
#include "game/meta/LeaderboardJson.h"
#include "game/state/GameDataManager.h"
#include "game/meta/MetaPanelsFixture.h"

namespace {

using petrun::game::GameDataManager;
using petrun::game::LeaderBoardItem;
namespace leaderboard_json = petrun::game::leaderboard_json;

TEST(LeaderboardJson, RepliesOfTheWrongShapeAreRefusedNamingWhatIsWrong) {
  struct Case {
    const char* text;
    const char* mentions;
  };
  // Each reply breaks one thing, and the last two carry a valid userData so that reading gets as
  // far as the list. The coins value 4294967296 is 2^32, one more than 32 bits can hold, and has
  // to be refused rather than wrapped to 0.
  const Case signedIn[] = {
      {"not json", "JSON"},
      {R"([{"rank":1}])", "object"},
      {R"({"leaderboardDataList":[]})", "userData"},
      {R"({"userData":[],"leaderboardDataList":[]})", "userData"},
      {R"({"userData":[{"rank":"first"}]})", "rank"},
      {R"({"userData":[{"rank":1}],"leaderboardDataList":[{"distance":"far"}]})", "distance"},
      {R"({"userData":[{"rank":1}],"leaderboardDataList":[{"coins":4294967296}]})", "coins"},
  };
  for (const Case& c : signedIn) {
    SCOPED_TRACE(c.text);
    // A plain try block is used because the message has to be inspected too. ADD_FAILURE is
    // reached only when the reader returns normally, and an exception of another type escapes and
    // fails the test.
    try {
      leaderboard_json::readResponse(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find(c.mentions), std::string::npos) << error.what();
    }
  }
  // A guest reply must be an array, so a lone object is refused even though its field is valid. A
  // numeric name is refused as well, while null is accepted.
  EXPECT_THROW(leaderboard_json::readGuestRows(R"({"rank":1})"), std::invalid_argument);
  EXPECT_THROW(leaderboard_json::readGuestRows(R"([{"name":7}])"), std::invalid_argument);
}

TEST(LeaderboardJson, ReadsRowsInOrderWithNullNamesAbsentForTheSignedInAndEmptyForGuests) {
  // The unknown key "extra" must not cause a refusal, nor may the missing distance and coins in
  // the second list row. The ranks come as 2 then 1, so a reader that sorted them would be
  // noticed.
  const auto response = leaderboard_json::readResponse(
      R"({"userData":[{"rank":7,"id":3,"name":null,"distance":2.5,"coins":40,"wallet":"a@b.c","extra":1}],
          "leaderboardDataList":[{"rank":2,"id":9,"name":"zed","distance":12,"coins":5},{"rank":1,"id":4,"name":null}]})");
  ASSERT_EQ(response.leaderboardDataList.size(), 2u);
  EXPECT_EQ(response.leaderboardDataList[0].rank, 2) << "kept in the service's order";
  EXPECT_EQ(response.leaderboardDataList[0].id, 9);
  EXPECT_EQ(response.leaderboardDataList[1].name, std::nullopt);
  EXPECT_EQ(response.userData[0].wallet, "a@b.c");
  EXPECT_FLOAT_EQ(response.userData[0].distance, 2.5f);

  const auto guest = leaderboard_json::readGuestRows(R"([{"rank":1,"id":5,"name":null,"distance":3.5,"coins":2}])");
  ASSERT_EQ(guest.size(), 1u);
  EXPECT_EQ(guest[0].name, std::string()) << "a guest row's null name is the empty text";
  // The reply does send id 5, so 0 shows that the value is ignored for guests.
  EXPECT_EQ(guest[0].id, 0) << "guest rows carry no id";
}

TEST(LeaderBoardItem, ShowsNamesAndDistancesAsPlayersSeeThem) {
  struct Case {
    std::optional<std::string> name;
    float distance;
    std::string shownName;
    std::string shownDistance;
  };
  // Names are kept up to 18 characters and get dots from 18 on: 17 stay whole, 18 gain dots
  // without losing a letter, and 21 lose their last three. Only the first letter is raised, so
  // "mIxed" becomes "MIxed". Distances have at most two decimals without trailing zeros; 0.125 is
  // an exact tie in binary and goes up to 0.13. An absent name reads "No Name", but an empty one
  // stays empty.
  const std::vector<Case> cases{
      {"abcdefghijklmnopq", 3.5f, "Abcdefghijklmnopq", "3.5 mi"},        // 17 characters: whole
      {"abcdefghijklmnopqr", 12.0f, "Abcdefghijklmnopqr...", "12 mi"},   // 18: marked although nothing was cut
      {"abcdefghijklmnopqrstu", 0.0f, "Abcdefghijklmnopqr...", "0 mi"},
      {"mIxed case", 1.256f, "MIxed case", "1.26 mi"},
      {"half", 0.125f, "Half", "0.13 mi"},  // as the run and its results show it
      {std::nullopt, 0.1f, "No Name", "0.1 mi"},
      {"", 100.0f, "", "100 mi"},
  };
  petrun::engine::Engine engine;
  auto& row = engine.scenes().activeScene().createObject("Row");
  auto& item = row.addComponent<LeaderBoardItem>();
  item.Rank = &row.addComponent<petrun::engine::Text>();
  item.Name = &engine.scenes().activeScene().createObject("Name", &row).addComponent<petrun::engine::Text>();
  item.Distance = &engine.scenes().activeScene().createObject("Distance", &row).addComponent<petrun::engine::Text>();
  item.Coins = &engine.scenes().activeScene().createObject("Coins", &row).addComponent<petrun::engine::Text>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shownName);
    // The same row is filled again for each case, so an update must overwrite whatever the
    // previous one left, including a name with dots.
    item.UpdateItem(42, 3, c.name, c.distance, 1500);
    EXPECT_EQ(item.Name->text(), c.shownName);
    EXPECT_EQ(item.Distance->text(), c.shownDistance);
    EXPECT_EQ(item.Rank->text(), "3");
    EXPECT_EQ(item.Coins->text(), "1500");
    EXPECT_EQ(item.id, 42);
  }
}

class LeaderboardPanelTest : public petrun::test::MetaPanelsFixture {
 protected:
  void SetUp() override {
    MetaPanelsFixture::SetUp();
    // A signed-in opening checks the session before it asks for the list, so an accepting answer
    // is scripted for each test here.
    server.script("/api/v2/auth/check", 200, "{}");
  }

  petrun::engine::GameObject* board() const { return panels.leaderBoardUIPanel; }
  std::size_t liveRows() const {
    std::size_t live = 0;
    // Destroyed rows can still be listed among the children for a while, so those already marked
    // are not counted.
    for (auto* row : child(board(), "Window/List/Content").children()) live += row->isDestroying() ? 0 : 1;
    return live;
  }
  std::string row(std::size_t index, const std::string& column) const {
    return text(board(), "Window/List/Content/Row" + std::to_string(index) + "/" + column);
  }
  std::string own(const std::string& column) const { return text(board(), "Window/MyScoreBar/" + column); }

  // The player's own entry says rank 5 while the list has the same name at rank 3, so a bar filled
  // from the list instead of userData would show the wrong number.
  static constexpr const char* kTop =
      R"({"userData":[{"rank":5,"id":1,"name":"ann","distance":3.5,"coins":70,"wallet":"ann@example.com"}],
          "leaderboardDataList":[{"rank":1,"id":8,"name":"zoe","distance":12,"coins":900},
                                 {"rank":2,"id":3,"name":null,"distance":8.25,"coins":10},
                                 {"rank":3,"id":1,"name":"ann","distance":3.5,"coins":70}]})";
};

TEST_F(LeaderboardPanelTest, SignedInShowsTheRowsInTheServicesOrderAndTheOwnRankEachOpeningOnce) {
  signIn();
  server.script("/api/v1/leaderboard/getTop100", 200, kTop);
  build();
  open(board());
  EXPECT_TRUE(child(board(), "Window/MyScoreBar").activeSelf());
  ASSERT_EQ(liveRows(), 3u);
  EXPECT_EQ(row(0, "Rank"), "1");
  EXPECT_EQ(row(0, "Name"), "Zoe");
  EXPECT_EQ(row(0, "Distance"), "12 mi");
  EXPECT_EQ(row(0, "Coins"), "900");
  EXPECT_EQ(row(1, "Name"), "No Name");
  EXPECT_EQ(row(1, "Distance"), "8.25 mi");
  EXPECT_EQ(own("Rank"), "5");
  EXPECT_EQ(own("Name"), "Ann (you)");
  EXPECT_EQ(own("Distance"), "3.5 mi");
  EXPECT_EQ(own("Coins"), "70");
  EXPECT_EQ(server.requestsTo("/api/v2/auth/check").size(), 1u) << "the session is checked first";

  close(board());
  EXPECT_EQ(liveRows(), 0u);
  EXPECT_EQ(own("Name"), "");
  // The own row now has a null name, which the bar shows as "Un-named" without the "(you)" suffix,
  // unlike the "No Name" of a list row. Fields left out of this reply must not stop it from being
  // shown.
  server.script("/api/v1/leaderboard/getTop100", 200,
                R"({"userData":[{"rank":9,"name":null}],"leaderboardDataList":[{"rank":1,"name":"zoe"}]})");
  open(board());
  EXPECT_EQ(liveRows(), 1u) << "the rows of the first opening are gone";
  EXPECT_EQ(own("Name"), "Un-named");
}

TEST_F(LeaderboardPanelTest, AReplyToAnEarlierOpeningIsDropped) {
  signIn();
  // The delay keeps the first request unanswered long enough for the panel to be closed and opened
  // again.
  server.script("/api/v1/leaderboard/getTop100", {{200, kTop, std::chrono::milliseconds(150)}});
  build();
  // The panel is activated by hand because open() also polls, which lets requests finish, and the
  // first one must still be pending when the panel closes.
  board()->setActive(true);
  engine.runFrames(1);
  while (server.requestsTo("/api/v1/leaderboard/getTop100").empty()) engine.runFrames(1);  // asked, not yet answered
  close(board());
  open(board());
  // Both openings get the same three entries. If the late first reply were added to the second,
  // the list could hold six rows.
  EXPECT_EQ(liveRows(), 3u) << "each entry shows once";
  EXPECT_EQ(server.requestsTo("/api/v1/leaderboard/getTop100").size(), 2u);
}

TEST_F(LeaderboardPanelTest, AGuestSeesTheListWithoutTheBarAndIsNeverChecked) {
  // The guest flag selects the guest route and hides the player's own bar. It also skips the
  // session check, as the empty request list at the end confirms.
  GameDataManager::isGuest = true;
  server.script("/api/v1/leaderboard-guest/getTop100", 200,
                R"([{"rank":1,"name":"zoe","distance":0,"coins":4},{"rank":2,"name":null,"distance":1,"coins":0}])");
  build();
  open(board());
  EXPECT_FALSE(child(board(), "Window/MyScoreBar").activeSelf());
  ASSERT_EQ(liveRows(), 2u);
  EXPECT_EQ(row(0, "Distance"), "0 mi");
  EXPECT_EQ(row(1, "Name"), "") << "a JSON null name shows empty";
  EXPECT_TRUE(server.requestsTo("/api/v2/auth/check").empty());
}

TEST_F(LeaderboardPanelTest, RepliesOfTheWrongShapeMakeNoRows) {
  struct Case {
    bool guest;
    const char* reply;
  };
  // In turn: an object where guests expect an array, a missing userData, an empty userData, and
  // text that is not JSON. The second and third hold a usable list row, yet it must not be shown,
  // because the reply is refused as a whole.
  const Case cases[] = {
      {true, R"({"rank":1,"name":"zoe"})"},
      {false, R"({"leaderboardDataList":[{"rank":1,"name":"zoe"}]})"},
      {false, R"({"userData":[],"leaderboardDataList":[{"rank":1,"name":"zoe"}]})"},
      {false, "<html>busy</html>"},
  };
  signIn();
  build();
  // The panel is built once and reopened for each reply, so the guest flag has to be read on
  // opening and not when the panel is built. Closing after each case gives the next one a fresh
  // opening.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    GameDataManager::isGuest = c.guest;
    server.script(c.guest ? "/api/v1/leaderboard-guest/getTop100" : "/api/v1/leaderboard/getTop100", 200, c.reply);
    open(board());
    EXPECT_EQ(liveRows(), 0u);
    EXPECT_EQ(own("Rank"), "");
    EXPECT_EQ(own("Name"), "");
    close(board());
  }
}

}  // namespace
