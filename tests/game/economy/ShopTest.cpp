/*
 * Checks the shop from catalogue text to finished purchase. The first tests hand JSON straight to
 * the parser; the later ones build the economy panels on a canvas, sign a player in with a chosen
 * balance and tap rows while a scripted loopback service records what it is asked. A purchase
 * shows in the balance while its change waits in the journal, and the service's answer then
 * confirms it or takes it back. Replies are scripted before the tap that needs them, and the panel
 * is opened before its rows are indexed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/economy/ShopData.h"
#include "game/economy/ShopItem.h"
#include "game/economy/ShopUIPanel.h"
#include "game/scenes/EconomyPanels.h"
#include "support/LoopbackServiceFixture.h"

namespace {

using petrun::game::GameDataManager;
using petrun::game::ShopData;
using petrun::game::ShopItem;
using petrun::game::ShopItemData;
using petrun::game::parseShopData;

TEST(ShopData, EntriesKeepTheirOrderUnknownKeysAreIgnoredAndMissingOnesStayEmpty) {
  const ShopData data = parseShopData(R"({"ShopItems":[
      {"shortCode":"snail","name":"Snail","currency":"coins","cost":120,"value":"1","extra":true},
      {"shortCode":"magnet","name":"Magnet"},
      {"name":"Poster","cost":5}], "version": 2})");
  ASSERT_EQ(data.ShopItems.size(), 3u);
  EXPECT_EQ(data.ShopItems[0].shortCode, "snail");
  EXPECT_EQ(data.ShopItems[0].cost, 120);
  EXPECT_EQ(data.ShopItems[1].name, "Magnet");
  EXPECT_EQ(data.ShopItems[1].cost, 0);
  EXPECT_EQ(data.ShopItems[2].shortCode, "");
  // A missing short code does not fail the parse; isSellable is what keeps such an item from being
  // sold.
  EXPECT_FALSE(petrun::game::isSellable(data.ShopItems[2].shortCode));
}

TEST(ShopData, MalformedCataloguesAreRefusedNamingTheField) {
  // The number in a message is the item's zero-based index: with costs 1 and 1.5 the first item
  // passes and the error names ShopItems[1]. 9999999999 is whole but above the 32-bit limit of
  // 2147483647, and gets the same message as a fraction.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"[1]", "ShopData: not a JSON object"},
      {"{oops", "ShopData: not a JSON object"},
      {R"({"ShopItems":{}})", "ShopItems: not a list"},
      {R"({"ShopItems":[{"cost":"cheap"}]})", "ShopItems[0].cost: not a whole number"},
      {R"({"ShopItems":[{"cost":1},{"cost":1.5}]})", "ShopItems[1].cost: not a whole number"},
      {R"({"ShopItems":[{"cost":9999999999}]})", "ShopItems[0].cost: not a whole number"},
      {R"({"ShopItems":[{"name":7}]})", "ShopItems[0].name: not a text"},
      {R"({"ShopItems":[3]})", "ShopItems[0]: not an object"},
  };
  for (const auto& [text, message] : cases) {
    // A text that is wrongly accepted is recorded without ending the loop, so the remaining cases
    // still run. An exception of another type is not caught here and fails the test.
    try {
      parseShopData(text);
      ADD_FAILURE() << "accepted: " << text;
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(error.what(), message);
    }
  }
}

TEST(ShopData, TheShippedCatalogueSellsEachPowerUp) {
  const petrun::engine::Resources resources{PETRUN_RESOURCE_DIR};
  const ShopData data = parseShopData(resources.loadText("Data/ShopData").value());
  // Without this check an empty catalogue would skip the loop and pass.
  ASSERT_FALSE(data.ShopItems.empty());
  for (const ShopItemData& item : data.ShopItems) EXPECT_TRUE(petrun::game::isSellable(item.shortCode)) << item.name;
}

/// The shop panel as the menu builds it, against a scripted service on loopback.
class ShopPanelTest : public petrun::test::LoopbackServiceFixture {
 protected:
  void SetUp() override {
    LoopbackServiceFixture::SetUp();
    manager();
    auto& canvas = engine.scenes().activeScene().createObject("Canvas");
    canvas.addComponent<petrun::engine::Canvas>();
    shop = petrun::game::buildEconomyPanels(canvas).shop;
  }
  // Signs in before the panel is activated, then runs two frames before counting the rows. Tests
  // index rows 0 to 2 as magnet, shield and snail. The last inventory figure is the number of
  // shields.
  void open(const std::string& coins, petrun::protocol::Inventory inventory = {0, 0, 0}) {
    signIn(2, coins, inventory);
    shop->gameObject().setActive(true);
    engine.runFrames(2);
    ASSERT_EQ(shop->shopItemArray.size(), 3u);
  }
  /// The fetched profile the service answers with.
  std::string profileReply(const std::string& coins, petrun::protocol::Inventory inventory) {
    // Works on a copy of the current profile, so the reply differs from it just in coins and
    // inventory and the local profile stays untouched. Call it after signing in, or the other
    // fields will not be the player's.
    petrun::protocol::PlayerData data = GameDataManager::GetPlayerData();
    data.coins = coins;
    data.inventory = inventory;
    return petrun::protocol::player_json::write(data);
  }
  std::string rowSprite(std::size_t row) const { return shop->shopItemArray[row]->buttonBg->sprite(); }

  petrun::game::ShopUIPanel* shop = nullptr;
};

TEST_F(ShopPanelTest, RowsFollowTheCatalogueAndABalanceEqualToAPriceIsEnough) {
  // 120 coins cover the magnet at 100, fall short of the shield at 150 and exactly meet the snail
  // at 120, so one balance tests both sides of the comparison and its edge.
  open("120");
  const std::vector<std::pair<std::string, std::string>> rows = {{"Magnet", "100"}, {"Shield", "150"}, {"Snail", "120"}};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(shop->shopItemArray[i]->itemName->text(), rows[i].first);
    EXPECT_EQ(shop->shopItemArray[i]->cost->text(), rows[i].second);
  }
  EXPECT_EQ(rowSprite(0), "button_orange");
  EXPECT_EQ(rowSprite(1), "button_gray");
  EXPECT_EQ(rowSprite(2), "button_orange") << "120 coins buy the snail at 120";
  EXPECT_TRUE(shop->shopItemArray[2]->snailIcon->activeSelf());
  EXPECT_FALSE(shop->shopItemArray[2]->magnetIcon->activeSelf());

  auto& shieldButton = shop->shopItemArray[1]->buyButton->gameObject();
  // Read before the tap, because the shake has already moved the button by 30 when onTap returns.
  const float restX = shieldButton.transform().localPosition().x;
  shop->shopItemArray[1]->onTap();
  EXPECT_FLOAT_EQ(shieldButton.transform().localPosition().x, restX + 30.0f) << "too few coins shake the button";
  engine.runFrames(60);
  EXPECT_NEAR(shieldButton.transform().localPosition().x, restX, 0.01f);
  EXPECT_TRUE(server.requests().empty());

  server.script("/api/v2/auth/check", 200, "{}");
  server.script("/api/v1/profile/getPlayerData", 200, profileReply("120", {0, 0, 0}));
  shop->shopItemArray[2]->onTap();
  poll();
  EXPECT_EQ(server.requestsTo("/api/v2/auth/check").size(), 1u) << "the purchase went ahead";
}

TEST_F(ShopPanelTest, AnEmptyPurseOrAnUnknownItemNeverReachesTheService) {
  open("0");
  // A balance of 0 would cover a price of 0, so comparing the two is not enough to stop this
  // purchase; the empty balance has to be refused by itself.
  shop->buyItem(ShopItemData{"magnet", "Free magnet", "coins", 0, "1"});
  signIn(2, "500");
  // 500 coins easily cover 10, which leaves the unknown short code as the reason to refuse.
  shop->buyItem(ShopItemData{"poster", "Poster", "coins", 10, "1"});
  poll();
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(ShopPanelTest, APurchaseIsOneChangeShownAtOnceAndARefusedOneIsTakenBack) {
  struct Case {
    int status;
    float coins;
    int shields;
    std::string message;
  };
  // Both passes start with 200 coins and 1 shield. Accepted, the shield at 150 leaves 50 coins and
  // 2 shields; refused, the player ends with the starting figures and a message.
  const Case cases[] = {{200, 50, 2, ""}, {400, 200, 1, "Purchase failed, please try again"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    // The server's request log carries over from one pass to the next, so the earlier count is
    // kept and that many entries are dropped before this pass's request is examined.
    const std::size_t before = server.requestsTo("/api/v1/profile/buyItem").size();
    mesgBar->hide();
    engine.runFrames(90);
    open("200", {0, 0, 1});
    server.script("/api/v2/auth/check", 200, "{}");
    server.script("/api/v1/profile/getPlayerData", 200, profileReply(c.status == 200 ? "50" : "200", {0, 0, c.shields}));
    server.script("/api/v1/profile/buyItem", c.status, c.status == 200 ? profileReply("50", {0, 0, 2}) : R"({"error":"ERR_BALANCE"})");
    shop->shopItemArray[1]->onTap();
    // Stops as soon as the change is journaled, for 30 frames at most; the short sleep gives the
    // loopback service real time to answer. Waiting longer could let the refusal arrive, and the
    // balance would be back at 200 before the check for 50.
    for (int frame = 0; frame < 30 && GameDataManager::journal().pendingFor("ann@example.com").empty(); ++frame) {
      engine.runFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FLOAT_EQ(GameDataManager::GetCoins(), 50.0f) << "shown as bought while the service is asked";
    poll();
    auto bought = server.requestsTo("/api/v1/profile/buyItem");
    bought.erase(bought.begin(), bought.begin() + static_cast<std::ptrdiff_t>(before));
    ASSERT_EQ(bought.size(), 1u) << "one change: granted and paid together, or neither";
    EXPECT_EQ(bought[0].param("item"), "shield");
    // The purchase must not also be saved through a separate profile update.
    EXPECT_TRUE(server.requestsTo("/api/v1/profile/updatePlayerData").empty());
    EXPECT_FLOAT_EQ(GameDataManager::GetCoins(), c.coins);
    EXPECT_EQ(GameDataManager::GetInventoryCount("shield"), c.shields);
    EXPECT_EQ(mesgBar->isShown() ? mesgBar->text() : "", c.message);
    engine.runFrames(40);
    EXPECT_EQ(shop->CoinText->text(), c.status == 200 ? "50" : "200") << "the balance counts to the shown value";
    EXPECT_EQ(shop->shield->text(), std::to_string(c.shields));
    if (c.status == 200) {
      // The 50 coins left are below the lowest price, 100, so no row may still look affordable.
      for (std::size_t row = 0; row < 3; ++row) EXPECT_EQ(rowSprite(row), "button_gray") << row;
    }
  }
}

}  // namespace
