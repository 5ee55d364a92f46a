/*
 * Builds the menu's meta panels as inactive object trees and connects them to the components that
 * run them. Each builder gets a dimmed root and a frame from panel(), adds its component to the
 * root, then stores pointers to the labels, images and buttons it creates in that component's
 * fields. buildMetaPanels runs the builders in order, since later siblings open over earlier ones
 * and the settings panel is linked to the how-to-play panel once both exist. Features that need
 * the game services are left out when those are not found.
 */
#include "game/scenes/MetaPanels.h"

#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "game/meta/CheckAppVertion.h"
#include "game/meta/CheckAppVertionUsingStoreLink.h"
#include "game/meta/ClaimPanel.h"
#include "game/meta/HowToPlayScreen.h"
#include "game/meta/LeaderBoardItem.h"
#include "game/meta/LeaderBoardUIPanel.h"
#include "game/meta/SettingUIPanel.h"
#include "game/meta/WalletNamePanel.h"
#include "game/meta/WebViewPanel.h"
#include "game/scenes/GameServices.h"
#include "game/scenes/MenuWidgets.h"
#include "game/scenes/UiBuild.h"
#include "game/state/GameDataManager.h"
#include "protocol/DisplayName.h"

namespace petrun::game {

namespace {

using namespace ui_build;
using engine::Color;
using engine::GameObject;
using engine::Text;
using engine::Vec2;

constexpr float kPanelBorder = 64.0f;
constexpr float kButtonBorder = 48.0f;
// Distance from the top of one leaderboard row to the next; the row image is 8 shorter, which
// leaves a gap between rows.
constexpr float kRowHeight = 86.0f;
const Color kDimLayer{0.0f, 0.0f, 0.0f, 0.6f};
const Color kTextShadow = Color::bytes(20, 14, 40, 200);
const Color kRowTint = Color::bytes(255, 255, 255, 28);
const Color kOwnRowTint = Color::bytes(255, 196, 60, 70);
const Color kPaleText = Color::bytes(255, 236, 200);
const Color kPlaceholder = Color::bytes(255, 255, 255, 110);

/// Column centres and widths of a leaderboard row (x from the row's centre).
struct Column {
  const char* name;
  float x;
  float width;
};
// The order is a contract: rowLabels fills its output by this index, and callers take 0 as rank, 1
// as name, 2 as distance and 3 as coins. The columns span -620 to 600 around the centre, so they
// fit the 1300 wide rows, and Distance ends at 400 exactly where Coins begins.
constexpr Column kColumns[] = {{"Rank", -540, 160}, {"Name", -150, 560}, {"Distance", 270, 260}, {"Coins", 500, 200}};

/// A panel: a dim layer over the screen that catches presses, the framed box in its centre with
/// a title, and (unless `closable` is false) a "CloseButton" at the frame's top right.
struct PanelParts {
  GameObject* root = nullptr;
  GameObject* frame = nullptr;
  // Stays null for a panel built without a close control, so check it before use unless `closable`
  // was left true.
  engine::Button* close = nullptr;
};

PanelParts panel(GameObject& parent, const std::string& name, Vec2 size, const std::string& title, bool closable = true) {
  PanelParts parts;
  parts.root = &image(parent, name, stretched(), "", kDimLayer).gameObject();
  auto& frame = image(*parts.root, "Window", at({0.5f, 0.5f}, {0.0f, 0.0f}, size), "panel_dark");
  frame.setSliced(kPanelBorder);
  parts.frame = &frame.gameObject();
  // A closable window keeps the top corners free for its close button.
  const float titleWidth = size.x - (closable ? 260.0f : 120.0f);
  // A frame 1100 wide gives a title 840 wide when closable and 980 when not.
  label(*parts.frame, "Title", at({0.5f, 1.0f}, {0.0f, -80.0f}, {titleWidth, 100.0f}), title, 72.0f, kPaleText)
      .setShadow(kTextShadow, 4.0f);
  if (closable) parts.close = &menu_widgets::closeButton(*parts.frame);
  // Builders add their components to the root after this point, so they are attached to an object
  // that is already inactive.
  parts.root->setActive(false);
  return parts;
}

// Local variant of the menu_widgets button with a default font size, a wider side margin for the
// label and this file's darker text shadow.
engine::Button& textButton(GameObject& parent, const std::string& name, const RectDef& rect, const std::string& sprite,
                           const std::string& text, float fontSize = 56.0f) {
  auto& face = image(parent, name, rect, sprite);
  face.setSliced(kButtonBorder);
  label(face.gameObject(), "Label", stretched({24.0f, 8.0f}), text, fontSize).setShadow(kTextShadow, 3.0f);
  return face.gameObject().addComponent<engine::Button>();
}

Text& leftLabel(GameObject& parent, const std::string& name, const RectDef& rect, const std::string& text, float fontSize,
                Color color = Color::white()) {
  Text& t = label(parent, name, rect, text, fontSize, color);
  t.setAlignment(Text::Align::MiddleLeft);
  return t;
}

/// The four labels of a leaderboard row, one per column.
void rowLabels(GameObject& row, float fontSize, Text* out[4]) {
  for (int i = 0; i < 4; ++i) {
    const Column& c = kColumns[i];
    // The label starts empty and is placed from the row's centre. Headings, list rows and the
    // player's own bar all pass through here with the same 1300 width, which is what keeps their
    // columns aligned.
    out[i] = &label(row, c.name, at({0.5f, 0.5f}, {c.x, 0.0f}, {c.width, kRowHeight}), "", fontSize);
    out[i]->setShadow(kTextShadow, 2.0f);
  }
}

// Without `offersQuit` no quit button is created and QuitBtn keeps its default, so code using that
// field has to allow for it.
GameObject& buildSettings(GameObject& canvas, bool offersQuit) {
  PanelParts p = panel(canvas, "SettingUIPanel", {1100.0f, 820.0f}, "SETTINGS");
  auto& settings = p.root->addComponent<SettingUIPanel>();
  settings.OnSprite = "switch_on";
  settings.OffSprite = "switch_off";
  settings.BackBtn = p.close;
  // Makes one on/off row. The whole row is the button, which is returned, while the switch picture
  // goes out through the pointer reference, so one call fills both of the component's fields.
  const auto switchRow = [&](const char* name, const char* caption, float y, engine::Image*& switchImage) {
    auto& row = image(*p.frame, name, at({0.5f, 1.0f}, {0.0f, y}, {820.0f, 120.0f}), "", kRowTint);
    leftLabel(row.gameObject(), "Label", at({0.0f, 0.5f}, {250.0f, 0.0f}, {440.0f, 100.0f}), caption, 58.0f)
        .setShadow(kTextShadow, 3.0f);
    switchImage = &image(row.gameObject(), "Switch", at({1.0f, 0.5f}, {-120.0f, 0.0f}, {180.0f, 90.0f}), "switch_on");
    // The picture sits on top of the row and would otherwise take presses meant for the row's
    // button.
    switchImage->setRaycastTarget(false);
    return &row.gameObject().addComponent<engine::Button>();
  };
  // Rows are 120 high and 140 apart, which leaves 20 between them; another row has to move the
  // buttons below it down.
  settings.SoundBtn = switchRow("SoundBtn", "Sound", -220.0f, settings.SoundImage);
  settings.NotificationBtn = switchRow("NotificationBtn", "Reminders", -360.0f, settings.NotificationImage);
  settings.HowToPlayBtn =
      &textButton(*p.frame, "HowToPlayBtn", at({0.5f, 1.0f}, {-210.0f, -510.0f}, {400.0f, 110.0f}), "button_gray", "How to Play", 48.0f);
  settings.TermsandConditionBtn =
      &textButton(*p.frame, "TermsandConditionBtn", at({0.5f, 1.0f}, {210.0f, -510.0f}, {400.0f, 110.0f}), "button_gray",
                  "Privacy Policy", 48.0f);
  // LOG OUT and, where the player may close the game from inside it, QUIT beside it.
  const float bottomWidth = offersQuit ? 340.0f : 480.0f;
  // With QUIT present, LOG OUT spans -360 to -20 and QUIT 20 to 360, a gap of 40 around the
  // centre. Alone, LOG OUT is 480 wide and centred.
  settings.LogoutBtn = &textButton(*p.frame, "LogoutBtn", at({0.5f, 0.0f}, {offersQuit ? -190.0f : 0.0f, 150.0f}, {bottomWidth, 130.0f}),
                                   "button_orange", "LOG OUT");
  if (offersQuit) {
    settings.QuitBtn =
        &textButton(*p.frame, "QuitBtn", at({0.5f, 0.0f}, {190.0f, 150.0f}, {bottomWidth, 130.0f}), "button_gray", "QUIT");
  }
  settings.VersionText = &label(*p.frame, "VersionText", at({0.0f, 0.0f}, {150.0f, 50.0f}, {240.0f, 60.0f}), "", 36.0f, kPaleText);
  settings.VersionText->setAlignment(Text::Align::MiddleLeft);
  return *p.root;
}

GameObject& buildLeaderboard(GameObject& canvas) {
  PanelParts p = panel(canvas, "LeaderBoardUIPanel", {1500.0f, 960.0f}, "LEADERBOARD");
  auto& board = p.root->addComponent<LeaderBoardUIPanel>();
  board.BackBtn = p.close;

  // The header stays outside the scrolling list, so the captions remain in place while rows move.
  // It ends 215 below the frame's top and the list starts at 225.
  auto& header = element(*p.frame, "Header", at({0.5f, 1.0f}, {0.0f, -180.0f}, {1300.0f, 70.0f}));
  Text* headings[4];
  rowLabels(header, 40.0f, headings);
  const char* captions[4] = {"RANK", "NAME", "DISTANCE", "COINS"};
  for (int i = 0; i < 4; ++i) {
    headings[i]->setText(captions[i]);
    headings[i]->setColor(kPaleText);
  }

  // At 540 high the list shows a little over six rows of 86 at once.
  auto& list = element(*p.frame, "List", at({0.5f, 1.0f}, {0.0f, -225.0f}, {1300.0f, 540.0f}, {0.5f, 1.0f}));
  auto& scroll = list.addComponent<engine::ScrollList>();
  // Anchored across the list's top edge with a top pivot: a width delta of 0 means the full list
  // width, and added height grows downwards. The height starts at 0 and is set by the row factory
  // below.
  auto& content = element(list, "Content", RectDef{{0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}});
  auto* contentRect = content.getComponent<engine::RectTransform>();
  scroll.setContent(contentRect);
  board.ItemConatainer = &content;
  // Row factory kept by the board and run after this function has returned, so it captures the
  // content's pointer by value and no local reference. It depends on the content object staying
  // alive.
  board.LeaderBoardItemPrefab = [contentRect](GameObject& parent, std::size_t index) -> LeaderBoardItem& {
    // Row 0 sits at the top and row 3 at -258; the minus sign is needed because y grows upwards.
    const float top = -static_cast<float>(index) * kRowHeight;
    auto& row = image(parent, "Row" + std::to_string(index), at({0.5f, 1.0f}, {0.0f, top}, {1300.0f, kRowHeight - 8.0f}, {0.5f, 1.0f}),
                      "", kRowTint);
    Text* texts[4];
    rowLabels(row.gameObject(), 44.0f, texts);
    auto& item = row.gameObject().addComponent<LeaderBoardItem>();
    item.Rank = texts[0];
    item.Name = texts[1];
    item.Distance = texts[2];
    item.Coins = texts[3];
    // The scrollable height follows the row just made: index 9 gives 860. The latest call decides,
    // so rows need to be created in rising index order or the content ends up too short for the
    // later ones.
    contentRect->setSizeDelta({0.0f, static_cast<float>(index + 1) * kRowHeight});
    return item;
  };

  // Fixed to the frame's bottom and outside the list, so the player's own row stays visible while
  // the others scroll. Its top edge lies 25 below the end of the list.
  auto& bar = image(*p.frame, "MyScoreBar", at({0.5f, 0.0f}, {0.0f, 70.0f}, {1300.0f, 100.0f}, {0.5f, 0.0f}), "", kOwnRowTint);
  Text* own[4];
  rowLabels(bar.gameObject(), 46.0f, own);
  board.MyScoreBar = &bar.gameObject();
  board.myRank = own[0];
  board.myName = own[1];
  board.myDistance = own[2];
  board.myCoin = own[3];
  return *p.root;
}

GameObject& buildClaim(GameObject& canvas) {
  PanelParts p = panel(canvas, "ClaimPanel", {1100.0f, 760.0f}, "CLAIM REWARD");
  auto& claim = p.root->addComponent<ClaimPanel>();
  claim.closeButton = p.close;
  claim.claimAble = "button_green";
  claim.nonClaimAble = "button_gray";
  // The target is read from the component just added and written into the text once; the cast
  // drops any fraction. A later change to targetCoins would not alter this label.
  auto& info = label(*p.frame, "Info", at({0.5f, 1.0f}, {0.0f, -210.0f}, {900.0f, 110.0f}),
                     "Collect " + std::to_string(static_cast<int>(claim.targetCoins)) + " coins to claim a reward", 46.0f, kPaleText);
  info.setWrap(true);
  auto& track = image(*p.frame, "Bar", at({0.5f, 0.5f}, {0.0f, -10.0f}, {820.0f, 90.0f}), "loading_bar_back");
  track.setSliced(32.0f);
  // Covers the whole track and is revealed by its fill amount rather than by resizing. It starts
  // empty, and the component gets the pointer through which the fill can change.
  auto& fill = image(track.gameObject(), "Fill", stretched(), "loading_bar_fill");
  fill.setFilled(engine::FillMethod::Horizontal);
  fill.setFillAmount(0.0f);
  claim.fillBarImage = &fill;
  image(*p.frame, "CoinIcon", at({0.5f, 0.5f}, {-150.0f, -125.0f}, {90.0f, 90.0f}), "icon_coin").setRaycastTarget(false);
  claim.cointText = &leftLabel(*p.frame, "CoinText", at({0.5f, 0.5f}, {80.0f, -125.0f}, {340.0f, 90.0f}), "0", 64.0f);
  claim.cointText->setShadow(kTextShadow, 3.0f);
  // Starts with the same sprite as nonClaimAble, so the first look matches the state in which
  // nothing can be claimed.
  claim.claimButton =
      &textButton(*p.frame, "ClaimButton", at({0.5f, 0.0f}, {0.0f, 140.0f}, {480.0f, 140.0f}), "button_gray", "CLAIM", 64.0f);
  return *p.root;
}

// p.close is null in this panel, so nothing may be attached to it here.
GameObject& buildUserName(GameObject& canvas) {
  // No close control: the panel stays until a name is saved.
  PanelParts p = panel(canvas, "UserNamePanel", {1100.0f, 640.0f}, "CHOOSE YOUR NAME", false);
  auto& names = p.root->addComponent<WalletNamePanel>();
  label(*p.frame, "Info", at({0.5f, 1.0f}, {0.0f, -190.0f}, {900.0f, 70.0f}), "Letters, digits, spaces, _ and -", 40.0f, kPaleText);
  auto& box = image(*p.frame, "NameInput", at({0.5f, 0.5f}, {0.0f, -10.0f}, {760.0f, 120.0f}), "panel");
  box.setSliced(kPanelBorder);
  auto& input = box.gameObject().addComponent<engine::InputField>();
  input.setMaxLength(static_cast<int>(protocol::kDisplayNameMaxLength));  // the service refuses longer ones
  Text& typed = leftLabel(box.gameObject(), "Text", stretched({40.0f, 10.0f}), "", 56.0f, Color::bytes(58, 42, 74));
  typed.setKeepEndVisible(true);
  // The hint uses the typed text's colour at reduced opacity and the same margins, so both occupy
  // the same place in the box.
  Text& hint = leftLabel(box.gameObject(), "Placeholder", stretched({40.0f, 10.0f}), "Your name", 56.0f, Color::bytes(58, 42, 74, 120));
  input.setTextComponent(&typed);
  input.setPlaceholder(&hint);
  names.userName = &input;
  // Submitting from the field saves by the same method as the component offers, and the passed
  // text is ignored. The captured reference holds because the component sits on the root above
  // this field.
  input.onSubmit().addListener([&names](const std::string&) { names.OnSaveName(); });
  names.saveButton = &textButton(*p.frame, "SaveButton", at({0.5f, 0.0f}, {0.0f, 130.0f}, {440.0f, 130.0f}), "button_green", "SAVE");
  return *p.root;
}

// Two components share the root: one holds the guide's address and the frame to place it in, the
// other hides the panel.
GameObject& buildHowToPlay(GameObject& canvas) {
  PanelParts p = panel(canvas, "HowToPlayWebview", {1300.0f, 820.0f}, "HOW TO PLAY");
  auto& page = p.root->addComponent<WebViewPanel>();
  page.parantTrans = p.frame->getComponent<engine::RectTransform>();
  // Copied when the menu is built, so the settings have to be loaded before then.
  page.content = GameDataManager::settings().howToPlayURL;
  auto& screen = p.root->addComponent<HowToPlayScreen>();
  screen.howToPlayWebview = p.root;
  // Comes in addition to the listener from closeButton, which only hides the busy indicator;
  // without this one a press would leave the panel open.
  p.close->addListener([&screen] { screen.hideHowToPlay(); });
  // The short of it, readable here whether or not a browser opens the whole guide.
  const char* rules[] = {
      "Tap, click or press Up to jump over holes and obstacles; hold it for a longer jump.",
      "Collect coins. Bubbles bring power-ups: the magnet pulls coins in, the shield protects you, the snail slows the run.",
      "A live run costs a life and keeps its coins; a practice run is free.",
  };
  float y = -190.0f;
  // Rules start at -190, -340 and -490; each is 140 high, so the last ends at 630, above the line
  // at the frame's bottom. The count 3 must match the array.
  for (int i = 0; i < 3; ++i, y -= 150.0f) {
    leftLabel(*p.frame, "Rule" + std::to_string(i + 1), at({0.5f, 1.0f}, {0.0f, y}, {1080.0f, 140.0f}, {0.5f, 1.0f}), rules[i], 42.0f)
        .setWrap(true);
  }
  label(*p.frame, "Info", at({0.5f, 0.0f}, {0.0f, 80.0f}, {1080.0f, 70.0f}), "The whole guide opens in your browser.", 40.0f, kPaleText);
  return *p.root;
}

/// An update pop-up whose button runs `update`.
GameObject& buildUpdatePopup(GameObject& canvas, const std::string& name, std::function<void()> update) {
  PanelParts p = panel(canvas, name, {1100.0f, 620.0f}, "UPDATE AVAILABLE");
  // Captures the root pointer by value because the local PanelParts is gone by the time the button
  // is pressed.
  p.close->addListener([root = p.root] { root->setActive(false); });
  label(*p.frame, "Info", at({0.5f, 0.5f}, {0.0f, 40.0f}, {820.0f, 160.0f}), "A new version of Pet Run is available.", 50.0f, kPaleText)
      .setWrap(true);
  // The callback is moved into the button's listener, so whatever it refers to must last as long
  // as the button.
  textButton(*p.frame, "UpdateButton", at({0.5f, 0.0f}, {0.0f, 130.0f}, {460.0f, 130.0f}), "button_green", "UPDATE")
      .addListener(std::move(update));
  return *p.root;
}

}  // namespace

MetaPanels buildMetaPanels(GameObject& menuCanvas) {
  engine::Scene& scene = menuCanvas.scene();
  // May be null. In that case the settings panel gets no quit button and the store checker is
  // skipped, while the other panels are built as usual.
  const GameServices* services = scene.engine().services().find<GameServices>();
  MetaPanels panels;
  panels.settingUIPanel = &buildSettings(menuCanvas, services && services->offersQuit);
  panels.leaderBoardUIPanel = &buildLeaderboard(menuCanvas);
  panels.claimPanel = &buildClaim(menuCanvas);
  panels.userNamePanel = &buildUserName(menuCanvas);
  panels.howToPlayWebview = &buildHowToPlay(menuCanvas);
  // Built after the settings, so it opens over them.
  panels.settingUIPanel->getComponent<SettingUIPanel>()->howToPlayPanel = panels.howToPlayWebview;

  // The checker and its pop-up refer to each other, so the order is fixed: the checker comes first
  // because the button's callback captures it, then the finished pop-up is assigned back. Both
  // live under the menu canvas.
  auto& checker = scene.createObject("CheckAppVertion", &menuCanvas).addComponent<CheckAppVertion>();
  panels.updatePopup = &buildUpdatePopup(menuCanvas, "UpdatePopup", [&checker] { checker.updateHandler(); });
  checker.updatePopup = panels.updatePopup;

  const std::string& storePage = GameDataManager::settings().storePageURL;
  // The store check needs both a page to read and an HTTP service. If either is absent, neither
  // the checker nor its pop-up exists.
  if (!storePage.empty() && services && services->http) {
    auto& storeChecker = scene.createObject("CheckAppVertionUsingStoreLink", &menuCanvas)
                             .addComponent<CheckAppVertionUsingStoreLink>(services->http, storePage);
    // A separate pop-up from the one above, with its own name and callback. It is reachable only
    // through its checker, not through the returned MetaPanels.
    storeChecker.updatePopup = &buildUpdatePopup(menuCanvas, "StoreUpdatePopup", [&storeChecker] { storeChecker.updateHandler(); });
    storeChecker.txt = &label(storeChecker.gameObject(), "Text", at({1.0f, 0.0f}, {-200.0f, 30.0f}, {380.0f, 50.0f}), "", 30.0f, kPaleText);
  }
  return panels;
}

}  // namespace petrun::game
