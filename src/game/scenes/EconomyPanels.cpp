/*
 * Builds the shop and lives popups under a canvas and hands each panel pointers to the widgets it
 * works with. Small helpers make the shared pieces, such as buy buttons, and return the component
 * the caller has to keep. The shop starts without rows and receives shopRow as a builder to call,
 * while the two lives offers are made at once. The panels do not own the widgets, so their
 * pointers hold only while those objects exist.
 */
#include "game/scenes/EconomyPanels.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/economy/LivesItem.h"
#include "game/economy/PurchaseLivesPanel.h"
#include "game/economy/ShopItem.h"
#include "game/economy/ShopUIPanel.h"
#include "game/menu/Shake.h"
#include "game/scenes/MenuWidgets.h"

namespace petrun::game {

using namespace ui_build;
using namespace menu_widgets;

namespace {
constexpr float kRowHeight = 150.0f;
constexpr float kRowGap = 24.0f;

/// Price on a buy button: the coin icon and the number "Cost".
engine::Button& buyButton(engine::GameObject& parent, const RectDef& rect, engine::Text*& cost) {
  engine::Image& face = image(parent, "BuyButton", rect, "button_orange");
  face.setSliced(48.0f);
  // The icon takes no raycasts, so a press on it goes to the button face.
  image(face.gameObject(), "Coin", at({0.0f, 0.5f}, {70.0f, 4.0f}, {80.0f, 80.0f}), "icon_coin").setRaycastTarget(false);
  // Sets the caller's pointer, such as item.cost, to the new label. The label is 150 narrower than
  // the face to leave room for the coin: 210 on a button 360 wide.
  cost = &label(face.gameObject(), "Cost", at({0.5f, 0.5f}, {40.0f, 4.0f}, {rect.size.x - 150.0f, 90.0f}), "", 56.0f);
  cost->setShadow(kLabelShadow, 4.0f);
  face.gameObject().addComponent<Shake>();
  return face.gameObject().addComponent<engine::Button>();
}

// Returns the number's text, not the plate, because that is the part the caller updates.
engine::Text& coinPlate(engine::GameObject& parent, const RectDef& rect) {
  engine::Image& plate = image(parent, "Coins", rect, "panel_dark");
  plate.setSliced(32.0f);
  image(plate.gameObject(), "Icon", at({0.0f, 0.5f}, {55.0f, 0.0f}, {80.0f, 80.0f}), "icon_coin");
  engine::Text& text = label(plate.gameObject(), "Text", stretched({0.0f, 6.0f}), "0", 52.0f);
  text.setAlignment(engine::Text::Align::MiddleCenter);
  return text;
}

ShopItem& shopRow(engine::GameObject& container) {
  // The child count serves as the row number, so the container must hold nothing but rows; any
  // other child would leave a gap.
  const auto index = container.children().size();
  // Rows hang from the container's top edge and y falls by 174 for each: row 0 is at 0, row 2 at
  // -348.
  const float y = -static_cast<float>(index) * (kRowHeight + kRowGap);
  engine::Image& row = image(container, "Item" + std::to_string(index),
                             at({0.5f, 1.0f}, {0.0f, y}, {1240.0f, kRowHeight}, {0.5f, 1.0f}), "panel_dark");
  row.setSliced(32.0f);
  engine::GameObject& object = row.gameObject();
  auto& item = object.addComponent<ShopItem>();
  const RectDef iconRect = at({0.0f, 0.5f}, {100.0f, 0.0f}, {110.0f, 110.0f});
  item.magnetIcon = &image(object, "MagnetIcon", iconRect, "icon_magnet").gameObject();
  item.shieldIcon = &image(object, "ShieldIcon", iconRect, "icon_shield").gameObject();
  item.snailIcon = &image(object, "SnailIcon", iconRect, "icon_snail").gameObject();
  // The three icons share one rectangle, so all start hidden and whatever fills the row has to
  // show the right one.
  for (engine::GameObject* icon : {item.magnetIcon, item.shieldIcon, item.snailIcon}) icon->setActive(false);
  item.itemName = &label(object, "Name", at({0.0f, 0.5f}, {190.0f, 0.0f}, {560.0f, 100.0f}, {0.0f, 0.5f}), "", 60.0f);
  item.itemName->setAlignment(engine::Text::Align::MiddleLeft);
  // This call also fills item.cost, which is passed by reference.
  item.buyButton = &buyButton(object, at({1.0f, 0.5f}, {-30.0f, 0.0f}, {360.0f, 120.0f}, {1.0f, 0.5f}), item.cost);
  // buyButton puts the face image and the button on the same object, so this lookup finds the
  // face.
  item.buttonBg = item.buyButton->gameObject().getComponent<engine::Image>();
  return item;
}

// Here x is the slot's offset from the middle of the strip, and the returned text is the count,
// which starts at 0.
engine::Text& ownedCount(engine::GameObject& strip, const char* name, const char* icon, float x) {
  engine::GameObject& slot = element(strip, name, at({0.5f, 0.5f}, {x, 0.0f}, {300.0f, 110.0f}));
  image(slot, "Icon", at({0.0f, 0.5f}, {55.0f, 0.0f}, {100.0f, 100.0f}), icon);
  engine::Text& count = label(slot, "Count", at({0.0f, 0.5f}, {120.0f, 0.0f}, {170.0f, 90.0f}, {0.0f, 0.5f}), "0", 56.0f, kInk);
  count.setAlignment(engine::Text::Align::MiddleLeft);
  return count;
}

ShopUIPanel& buildShop(engine::GameObject& canvas) {
  engine::GameObject& window = popup(canvas, "ShopUIPanel", {1400.0f, 960.0f}, "SHOP");
  // The panel sits on the parent of the window that popup returns, so that window must have one.
  auto& shop = window.parent()->addComponent<ShopUIPanel>();
  shop.CoinText = &coinPlate(window, at({0.0f, 1.0f}, {60.0f, -45.0f}, {300.0f, 100.0f}, {0.0f, 1.0f}));
  // Three rows take 3 * 150 + 2 * 24 = 498 of the 560 height; a fourth would need 672.
  shop.ItemConatainer = &element(window, "Items", at({0.5f, 1.0f}, {0.0f, -180.0f}, {1240.0f, 560.0f}, {0.5f, 1.0f}));
  shop.ShopItemPrefab = shopRow;
  engine::GameObject& owned = element(window, "Owned", at({0.5f, 0.0f}, {0.0f, 50.0f}, {1100.0f, 130.0f}, {0.5f, 0.0f}));
  label(owned, "Caption", at({0.0f, 0.5f}, {120.0f, 0.0f}, {220.0f, 80.0f}), "You own", 44.0f, kInk);
  // The slots stand 280 apart (-120, 160, 440), shifted right to leave the left end to the
  // caption.
  shop.magnet = &ownedCount(owned, "Magnet", "icon_magnet", -120.0f);
  shop.shield = &ownedCount(owned, "Shield", "icon_shield", 160.0f);
  shop.snail = &ownedCount(owned, "Snail", "icon_snail", 440.0f);
  // The listener holds a reference to shop, so the button must not be clicked after the panel is
  // gone.
  closeButton(window).addListener([&shop] { shop.BackBtnClick(); });
  return shop;
}

LivesItem& livesOffer(engine::GameObject& window, const char* name, float x, int32_t lives, int32_t price) {
  engine::Image& card = image(window, name, at({0.5f, 0.0f}, {x, 70.0f}, {440.0f, 420.0f}, {0.5f, 0.0f}), "panel_dark");
  card.setSliced(32.0f);
  engine::GameObject& object = card.gameObject();
  auto& offer = object.addComponent<LivesItem>();
  offer.lives = lives;
  // The price is only stored here; the cost label from buyButton starts blank.
  offer.itemCost = price;
  image(object, "Heart", at({0.5f, 1.0f}, {0.0f, -40.0f}, {150.0f, 150.0f}, {0.5f, 1.0f}), "icon_heart");
  // One life reads "+1 LIFE" and two read "+2 LIVES".
  label(object, "Lives", at({0.5f, 1.0f}, {0.0f, -200.0f}, {400.0f, 80.0f}, {0.5f, 1.0f}),
        "+" + std::to_string(lives) + (lives == 1 ? " LIFE" : " LIVES"), 56.0f);
  offer.buyButton = &buyButton(object, at({0.5f, 0.0f}, {0.0f, 30.0f}, {340.0f, 120.0f}, {0.5f, 0.0f}), offer.cost);
  offer.buttonBg = offer.buyButton->gameObject().getComponent<engine::Image>();
  return offer;
}

PurchaseLivesPanel& buildLives(engine::GameObject& canvas) {
  engine::GameObject& window = popup(canvas, "PurchaseLivesPanel", {1200.0f, 900.0f}, "LIVES");
  auto& panel = window.parent()->addComponent<PurchaseLivesPanel>();
  engine::Image& heart = image(window, "Heart", at({0.5f, 1.0f}, {-300.0f, -215.0f}, {120.0f, 120.0f}), "icon_heart");
  panel.LifeText = &label(heart.gameObject(), "Count", stretched({0.0f, 14.0f}), "0", 54.0f);
  // The label is created as "Count" and renamed, so a search by name has to use "LifeText".
  panel.LifeText->gameObject().setName("LifeText");
  engine::Text& caption = label(window, "NextLife", at({0.5f, 1.0f}, {90.0f, -190.0f}, {600.0f, 60.0f}), "Next free life in", 40.0f, kInk);
  caption.setBold(false);
  // The panel gets the caption's object, not its text, so it can switch the whole caption but has
  // no direct pointer to the wording.
  panel.NextLifeCaption = &caption.gameObject();
  panel.TimerText = &label(window, "TimerText", at({0.5f, 1.0f}, {90.0f, -250.0f}, {600.0f, 70.0f}), "", 52.0f, kInk);
  // The offers sit 250 either side of the centre: one life for 150, or two for 280, which is 20
  // less than two single ones.
  panel.buttonArray = {&livesOffer(window, "Offer1", -250.0f, 1, 150), &livesOffer(window, "Offer2", 250.0f, 2, 280)};
  // No listener is added here, unlike for the shop; the panel receives the button itself.
  panel.CloseBtn = &closeButton(window);
  return panel;
}
}  // namespace

// Braced initialisers run left to right, so the shop joins the canvas before the lives popup.
EconomyPanels buildEconomyPanels(engine::GameObject& canvas) { return {&buildShop(canvas), &buildLives(canvas)}; }

}  // namespace petrun::game
