/*
 * Assembles the main menu: background, hero stage, hero cards, counters and buttons, then the
 * pop-ups. The builders store their widgets and panels in the MainMenu component on the canvas
 * root, so it is created before they run. Two signals lead back to it, one from the shop when
 * coins change and one from the settings on a logout. The controls live under the safe area; the
 * pop-ups are added to the canvas after it and so are drawn on top.
 */
#include "game/scenes/MainMenuScene.h"

#include <array>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/economy/CharacterItem.h"
#include "game/economy/LivesItem.h"
#include "game/economy/PurchaseLivesPanel.h"
#include "game/economy/ShopUIPanel.h"
#include "game/hud/LivesGadget.h"
#include "game/menu/PendingChangesNote.h"
#include "game/menu/CoverBackground.h"
#include "game/menu/LoginPanel.h"
#include "game/menu/MainMenu.h"
#include "game/menu/MenuKeys.h"
#include "game/menu/MenuMusic.h"
#include "game/menu/OTPPanel.h"
#include "game/meta/LeaderBoardUIPanel.h"
#include "game/meta/SafeArea.h"
#include "game/meta/SettingUIPanel.h"
#include "game/scenes/EconomyPanels.h"
#include "game/scenes/GameServices.h"
#include "game/scenes/MenuWidgets.h"
#include "game/scenes/MetaPanels.h"
#include "game/scenes/PersistentServices.h"
#include "game/scenes/SignInPanels.h"
#include "game/scenes/UiBuild.h"

namespace petrun::game {

using namespace ui_build;
using namespace menu_widgets;

namespace {

/// The heroes in choice order: display name (also the thumbnail's name) and the big picture.
struct HeroDef {
  // Names the scene objects: "Marlo" gives the stage picture "Marlo" and the card "MarloButton".
  const char* objectName;
  const char* heroName;
  const char* picture;
};
// The position is the choice number, 0 for Marlo and 1 for Tavik, and goes to UpdateItem as the
// card's index. A third entry would also need wider `pictures` and `cards` arrays and more
// MainMenu fields.
constexpr std::array<HeroDef, 2> kHeroes{{{"Marlo", "Marlo", "marlo_idle"}, {"Tavik", "TAVIK", "tavik_idle"}}};

// A dark plate with an icon at its left end. It returns the text, whose parent is the plate
// itself; the name plate relies on that to reach its icon.
engine::Text& plate(engine::GameObject& parent, const char* name, const RectDef& rect, const char* icon) {
  engine::Image& back = image(parent, name, rect, "panel_dark");
  back.setSliced(32.0f);
  image(back.gameObject(), "Icon", at({0.0f, 0.5f}, {60.0f, 0.0f}, {84.0f, 84.0f}), icon);
  engine::Text& text = label(back.gameObject(), "Text", stretched({0.0f, 6.0f}), "", 52.0f);
  auto& rectOfText = *text.gameObject().getComponent<engine::RectTransform>();
  // The text is stretched over the whole plate while the icon takes the left end up to 60 + 42 =
  // 102, so the text is moved 40 to the right, away from it.
  rectOfText.setAnchoredPosition({40.0f, 0.0f});
  return text;
}

void buildHeroStage(engine::GameObject& safe, MainMenu& menu) {
  engine::GameObject& stage = element(safe, "Hero", at({0.5f, 0.5f}, {0.0f, -70.0f}, {560.0f, 560.0f}));
  image(stage, "Shadow", at({0.5f, 0.0f}, {0.0f, 10.0f}, {420.0f, 90.0f}, {0.5f, 0.5f}), "shadow");
  engine::GameObject* pictures[2];
  for (std::size_t i = 0; i < kHeroes.size(); ++i) {
    engine::Image& picture = image(stage, kHeroes[i].objectName, stretched(), kHeroes[i].picture);
    picture.setPreserveAspect(true);
    picture.setRaycastTarget(false);
    pictures[i] = &picture.gameObject();
  }
  // Both pictures fill the same square and both are still active here; the menu receives them in
  // choice order.
  menu.CharacterImage1 = pictures[0];
  menu.CharacterImage2 = pictures[1];
}

/// Shows both hero cards for the current choice; a tap on one chooses its hero and shows them again.
void showHeroCards(const std::array<CharacterItem*, 2>& cards, MainMenu& menu) {
  for (std::size_t i = 0; i < kHeroes.size(); ++i) {
    // The callback holds its own copy of the array, since the one in buildHeroChoice is gone by
    // the time of a tap. Both cards are shown again after a choice because the one that lost it
    // changes too.
    cards[i]->UpdateItem(kHeroes[i].heroName, static_cast<int32_t>(i), [cards, &menu](int32_t index) {
      menu.OnCharacterSlected(index);
      showHeroCards(cards, menu);
    });
  }
}

/// The two hero cards on the left: thumbnail, name, a tick and the SELECT bar.
void buildHeroChoice(engine::GameObject& safe, MainMenu& menu) {
  engine::GameObject& column = element(safe, "Heroes", at({0.0f, 0.5f}, {50.0f, -90.0f}, {280.0f, 620.0f}, {0.0f, 0.5f}));
  std::array<CharacterItem*, 2> cards{};
  for (std::size_t i = 0; i < kHeroes.size(); ++i) {
    // Cards 295 high stand 310 apart, which leaves 15 between them. They reach 302.5 either way
    // from the middle, within the column's 310.
    const float y = i == 0 ? 155.0f : -155.0f;
    engine::GameObject& card = element(column, std::string(kHeroes[i].objectName) + "Button",
                                       at({0.5f, 0.5f}, {0.0f, y}, {280.0f, 295.0f}));
    // Both frames are full size and lie on each other, the selected one above. The menu gets the
    // pair for each hero separately.
    engine::Image& unselected = image(card, "Unselected", stretched(), "panel_dark");
    unselected.setSliced(32.0f);
    engine::Image& selected = image(card, "Selected", stretched(), "panel");
    selected.setSliced(64.0f);
    engine::Image& thumb = image(card, "Thumbnail", at({0.5f, 1.0f}, {0.0f, -14.0f}, {160.0f, 160.0f}, {0.5f, 1.0f}), "");
    thumb.setPreserveAspect(true);
    thumb.setRaycastTarget(false);
    engine::Text& name = label(card, "Name", at({0.5f, 0.0f}, {0.0f, 100.0f}, {260.0f, 52.0f}), "", 42.0f);
    name.setShadow(kLabelShadow, 3.0f);
    engine::Image& bar = image(card, "ChoiceBar", at({0.5f, 0.0f}, {0.0f, 18.0f}, {236.0f, 60.0f}, {0.5f, 0.0f}), "button_orange");
    bar.setSliced(24.0f);
    bar.setRaycastTarget(false);
    engine::Text& choice = label(bar.gameObject(), "Choice", stretched({6.0f, 4.0f}), "", 30.0f);
    engine::GameObject& tick = image(card, "Tick", at({1.0f, 1.0f}, {-8.0f, -8.0f}, {76.0f, 76.0f}, {1.0f, 1.0f}), "icon_check").gameObject();
    auto& item = card.addComponent<CharacterItem>();
    item.TickMark = &tick;
    item.nameText = &name;
    item.thumbNail = &thumb;
    item.btn = &card.addComponent<engine::Button>();
    item.buttonImage = &bar;
    item.buttonText = &choice;
    cards[i] = &item;
    (i == 0 ? menu.marloSelected : menu.tavikSelected) = &selected.gameObject();
    (i == 0 ? menu.marloUnselected : menu.tavikUnselected) = &unselected.gameObject();
  }
  // Has to wait until both cards are complete, because it calls UpdateItem through every pointer
  // in `cards`, and those start out null.
  showHeroCards(cards, menu);
}

engine::Button& sideButton(engine::GameObject& safe, const char* name, int slot, const char* icon) {
  // Slot 0 starts 200 below the top and each further slot 160 lower, so slot 4 starts at 840. With
  // a height of 140, neighbours are 20 apart.
  const RectDef rect = at({1.0f, 1.0f}, {-50.0f, -200.0f - 160.0f * static_cast<float>(slot)}, {140.0f, 140.0f}, {1.0f, 1.0f});
  return iconButton(safe, name, rect, "button_orange", icon);
}

void buildMenuControls(engine::GameObject& safe, MainMenu& menu) {
  image(safe, "Logo", at({0.5f, 1.0f}, {0.0f, -10.0f}, {620.0f, 300.0f}, {0.5f, 1.0f}), "logo").setPreserveAspect(true);
  menu.nameText = &plate(safe, "NamePlate", at({0.0f, 1.0f}, {40.0f, -40.0f}, {480.0f, 100.0f}, {0.0f, 1.0f}), "icon_heart");
  // The name stands without an icon, so the one plate() made is switched off, and the next line
  // undoes the shift of 40 to centre the text again.
  menu.nameText->gameObject().parent()->findChild("Icon")->setActive(false);
  menu.nameText->getComponent<engine::RectTransform>()->setAnchoredPosition({0.0f, 0.0f});
  menu.CoinText = &plate(safe, "Coins", at({0.0f, 1.0f}, {40.0f, -160.0f}, {360.0f, 100.0f}, {0.0f, 1.0f}), "icon_coin");
  menu.CoinText->setText("0");
  engine::GameObject& note = element(safe, "PendingNote", at({0.0f, 1.0f}, {48.0f, -270.0f}, {760.0f, 56.0f}, {0.0f, 1.0f}));
  engine::Text& waiting = label(note, "Text", stretched(), "", 32.0f);
  waiting.setBold(false);
  waiting.setAlignment(engine::Text::Align::MiddleLeft);
  waiting.gameObject().setActive(false);
  // The component sits on the holder and not on the text, so hiding the text does not switch off
  // the component along with it.
  note.addComponent<PendingChangesNote>().text = &waiting;

  engine::Image& gadget = image(safe, "LivesGadget", at({1.0f, 1.0f}, {-50.0f, -40.0f}, {470.0f, 120.0f}, {1.0f, 1.0f}), "panel_dark");
  gadget.setSliced(32.0f);
  engine::Image& heart = image(gadget.gameObject(), "Heart", at({0.0f, 0.5f}, {70.0f, 0.0f}, {100.0f, 100.0f}), "icon_heart");
  auto& lives = gadget.gameObject().addComponent<LivesGadget>();
  // Set for the menu's gadget only; the run's HUD leaves the component's default.
  lives.hideInPractice = false;
  lives.CountText = &label(heart.gameObject(), "CountText", stretched({0.0f, 12.0f}), "0", 48.0f);
  lives.TimerText = &label(gadget.gameObject(), "TimerText", at({0.0f, 0.5f}, {135.0f, 0.0f}, {320.0f, 80.0f}, {0.0f, 0.5f}), "", 44.0f);
  lives.TimerText->setAlignment(engine::Text::Align::MiddleLeft);
  menu.livesGadget = &gadget.gameObject();
  // The gadget's left edge lies 50 + 470 = 520 from the right, so a button placed at 540 leaves 20
  // between them.
  menu.LifeBtn = &iconButton(safe, "LifeBtn", at({1.0f, 1.0f}, {-540.0f, -40.0f}, {120.0f, 120.0f}, {1.0f, 1.0f}),
                             "button_green", "icon_heart");

  menu.SettingBtn = &sideButton(safe, "SettingBtn", 0, "icon_settings");
  menu.ShopBtn = &sideButton(safe, "ShopBtn", 1, "icon_shop");
  menu.LeaderBoardBtn = &sideButton(safe, "LeaderBoardBtn", 2, "icon_leaderboard");
  menu.ClaimBtn = &sideButton(safe, "ClaimBtn", 3, "icon_gift");
  menu.WebsiteBtn = &sideButton(safe, "WebsiteBtn", 4, "icon_info");

  engine::Button& play = textButton(safe, "PlayButton", at({0.5f, 0.0f}, {0.0f, 50.0f}, {520.0f, 180.0f}, {0.5f, 0.0f}),
                                    "button_orange", "PLAY", 96.0f);
  auto* playLabel = play.gameObject().findChild("Label")->getComponent<engine::RectTransform>();
  // Moves the caption 45 to the right to make room for the play icon, which ends 150 from the
  // button's left edge.
  playLabel->setAnchoredPosition({45.0f, 6.0f});
  image(play.gameObject(), "Icon", at({0.0f, 0.5f}, {100.0f, 6.0f}, {100.0f, 100.0f}), "icon_play").setRaycastTarget(false);
  menu.PlayBtn = &play;
  // Lower than PLAY but on the same centre line: 50 + 90 and 70 + 70 both give 140. Its near edge
  // is at 480 - 180 = 300, 40 past the end of PLAY; SIGN IN mirrors it.
  menu.PracticeBtn = &textButton(safe, "PracticeBtn", at({0.5f, 0.0f}, {480.0f, 70.0f}, {360.0f, 140.0f}, {0.5f, 0.0f}),
                                 "button_green", "PRACTICE", 56.0f);
  menu.LoginBtn = &textButton(safe, "LoginBtn", at({0.5f, 0.0f}, {-480.0f, 70.0f}, {360.0f, 140.0f}, {0.5f, 0.0f}),
                              "button_green", "SIGN IN", 56.0f);
  engine::Text& log = label(safe, "LogText", at({1.0f, 0.0f}, {-40.0f, 20.0f}, {900.0f, 90.0f}, {1.0f, 0.0f}), "", 26.0f);
  log.setBold(false);
  log.setAlignment(engine::Text::Align::LowerRight);
  menu.LogText = &log;
}

/// The economy pop-ups tell the menu about refused sessions and changed coins.
void connectEconomy(MainMenu& menu, const EconomyPanels& economy) {
  menu.ShopUIPanel = &economy.shop->gameObject();
  menu.PurchaseLivesUIPanel = &economy.lives->gameObject();
  // The handler refers to the menu, so the connection is handed to the menu to hold.
  menu.keep(economy.shop->coinsChanged().connect([&menu] { menu.udpateCoins(); }));
}

/// The meta panels tell the menu about refused sessions and a logout; names and claims reach it
/// through the applied profile.
void connectMeta(MainMenu& menu, const MetaPanels& meta) {
  menu.SettingUIPanel = meta.settingUIPanel;
  menu.LeaderBoardUIPanel = meta.leaderBoardUIPanel;
  menu.ClaimPanel = meta.claimPanel;
  menu.UserNamePanel = meta.userNamePanel;
  menu.HowToPlayWebview = meta.howToPlayWebview;
  menu.updatePopup = meta.updatePopup;
  // Expects the SettingUIPanel component on the panel's root object itself, not on a child.
  auto& settings = *meta.settingUIPanel->getComponent<SettingUIPanel>();
  menu.keep(settings.loggingOut().connect([&menu] { menu.showSignedOut(); }));
}

/// Where the player may close the game from inside it: the question Escape asks on the menu.
engine::GameObject* buildQuitQuestion(engine::GameObject& canvas) {
  engine::Scene& scene = canvas.scene();
  const GameServices* services = scene.engine().services().find<GameServices>();
  // Without the services or the permission to quit no question is built, and MenuKeys gets a null
  // quitQuestion.
  if (services == nullptr || !services->offersQuit) return nullptr;
  engine::GameObject& window = popup(canvas, "QuitPanel", {1000.0f, 500.0f}, "QUIT THE GAME?");
  // popup() returns the inner window; its parent is the whole pop-up, which is what STAY has to
  // hide.
  engine::GameObject& question = *window.parent();
  textButton(window, "QuitButton", at({0.5f, 0.0f}, {-210.0f, 90.0f}, {360.0f, 150.0f}, {0.5f, 0.0f}), "button_orange", "QUIT", 60.0f)
      .addListener([&engine = scene.engine()] { engine.requestQuit(); });
  textButton(window, "StayButton", at({0.5f, 0.0f}, {210.0f, 90.0f}, {360.0f, 150.0f}, {0.5f, 0.0f}), "button_green", "STAY", 60.0f)
      .addListener([&question] { question.setActive(false); });
  return &question;
}

}  // namespace

void buildMainMenuScene(engine::Scene& scene) {
  addPersistentServices(scene);
  engine::GameObject& root = canvas(scene, "Canvas");
  root.addComponent<MenuMusic>();
  image(root, "Background", at({0.5f, 0.5f}, {0.0f, 0.0f}, CoverBackground::kPictureSize), "menu_background")
      .gameObject()
      .addComponent<CoverBackground>();

  engine::GameObject& safe = element(root, "SafeArea", stretched());
  safe.addComponent<SafeArea>();
  auto& menu = root.addComponent<MainMenu>();
  buildHeroStage(safe, menu);
  buildHeroChoice(safe, menu);
  buildMenuControls(safe, menu);

  const EconomyPanels economy = buildEconomyPanels(root);
  connectEconomy(menu, economy);
  const SignInPanels signIn = buildSignInPanels(root);
  menu.loginPanel = &signIn.login->gameObject();
  menu.otpPanel = &signIn.otp->gameObject();
  // Drawn over the sign-in panels: the update pop-up opens on top of the login panel.
  connectMeta(menu, buildMetaPanels(root));
  // Built after the other pop-ups, so the question is drawn over them.
  root.addComponent<MenuKeys>().quitQuestion = buildQuitQuestion(root);
}

}  // namespace petrun::game
