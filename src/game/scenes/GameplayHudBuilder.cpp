/*
 * Assembles the canvases of a run: the HUD, the start countdown, the pause panel and the results
 * panel. The HUD comes first because its GameplayUIManager receives the roots of the two panels,
 * which are built whole and left inactive. Each canvas root carries a behaviour component, and the
 * builders store in it pointers to the pictures and texts it has to change. Taps go the other way:
 * button listeners hold a reference to a component and call its handlers. The canvases' order
 * numbers, not the order of building, decide what is drawn on top.
 */
#include "game/scenes/GameplayHudBuilder.h"

#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/hud/GameOver.h"
#include "game/hud/GameplayUIManager.h"
#include "game/hud/LivesGadget.h"
#include "game/hud/PauseUIPanel.h"
#include "game/hud/PowerUpButton.h"
#include "game/meta/SafeArea.h"
#include "game/run/GameStart.h"
#include "game/run/GameplayManager.h"
#include "game/scenes/UiBuild.h"
#include "game/state/GameDataManager.h"

namespace petrun::game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using namespace ui_build;

// Drawing order of the run's canvases: the overlay of GameplayScene draws at 5.
constexpr int kHudOrder = 10;
// The countdown takes kHudOrder + 1, which is 11, so the pause panel at 20 still covers both it
// and the HUD.
constexpr int kPauseOrder = 20;
constexpr int kGameOverOrder = 30;

constexpr float kButtonBorder = 48.0f;
constexpr float kPanelBorder = 64.0f;
const Color kOutline = Color::bytes(58, 42, 74);
// Black at 55 % opacity, so the run shows through at 45 % of its brightness.
const Color kDim{0.0f, 0.0f, 0.0f, 0.55f};
const Color kInk = Color::bytes(58, 42, 74);

// Returns the text it was given, so a label can be created, outlined and stored in one expression.
// A later setOutline overrides the 4 units, as the countdown does with 8.
engine::Text& outlined(engine::Text& text) {
  text.setOutline(kOutline, 4.0f);
  return text;
}

/// A button: a sliced face, an optional icon on its left and a caption centred in the room right
/// of the icon (`captionSize` in canvas units; the caption must fit that room, text never shrinks).
GameObject& button(GameObject& parent, const std::string& name, const RectDef& rect, const std::string& face,
                   const std::string& icon, const std::string& caption, std::function<void()> onClick,
                   float captionSize = 52.0f) {
  auto& faceImage = image(parent, name, rect, face);
  faceImage.setSliced(kButtonBorder);
  GameObject& object = faceImage.gameObject();
  object.addComponent<engine::Button>().addListener(std::move(onClick));
  // An empty caption means an icon-only button: the icon moves to the centre and grows from 55 %
  // to 60 % of the height, and no Label child is made.
  const bool iconOnly = caption.empty();
  if (!icon.empty()) {
    // With a caption and a height of 140 the icon is 77 units square and centred 77 from the left
    // edge. It ends at 115.5, the 0.825 of the height that the caption is measured from.
    const RectDef iconRect = iconOnly ? at({0.5f, 0.5f}, {0.0f, 4.0f}, {rect.size.y * 0.6f, rect.size.y * 0.6f})
                                      : at({0.0f, 0.5f}, {rect.size.y * 0.55f, 4.0f}, {rect.size.y * 0.55f, rect.size.y * 0.55f});
    // The name matters to callers that fetch the picture with findChild("Icon"). As it is no
    // raycast target, a tap on it is left to the face.
    image(object, "Icon", iconRect, icon).setRaycastTarget(false);
  }
  if (!iconOnly) {
    constexpr float kPadding = 22.0f;
    // For RESUME, 560 by 140 with an icon, the caption starts at 115.5 + 6 = 121.5 and gets 560 -
    // 121.5 - 22 = 416.5 units. Without an icon it keeps 22 free on both sides.
    const float left = icon.empty() ? kPadding : rect.size.y * 0.825f + 6.0f;  // the icon's right edge
    outlined(label(object, "Label", at({0.0f, 0.5f}, {left, 4.0f}, {rect.size.x - left - kPadding, rect.size.y - 20.0f}, {0.0f, 0.5f}),
                   caption, captionSize));
  }
  return object;
}

/// A full-screen dark layer that also keeps taps from reaching the run behind a panel.
void dimLayer(GameObject& root) { image(root, "Dim", stretched(), "", kDim); }

GameObject& safeArea(GameObject& root) {
  GameObject& area = element(root, "SafeArea", stretched());
  area.addComponent<SafeArea>();
  return area;
}

// Gives marlo_idle when playerAttributes is null or selectedPlayer is 0, and tavik_idle for any
// other number. The choice is read once, while the results panel is being built.
std::string heroPicture() {
  const bool second = GameDataManager::playerAttributes && GameDataManager::playerAttributes->selectedPlayer != 0;
  return second ? "tavik_idle" : "marlo_idle";
}

// ---- HUD -------------------------------------------------------------------------------------

void buildMeter(GameObject& area, GameplayUIManager& hud) {
  // The marker travels 380 units from x 30 of the bar's back, which is 440 wide.
  GameObject& meter = element(area, "Meter", at({0.5f, 1.0f}, {0.0f, -150.0f}, {440.0f, 150.0f}, {0.5f, 1.0f}));
  hud.meterBar = &meter;
  auto& back = image(meter, "Back", at({0.0f, 1.0f}, {0.0f, -40.0f}, {440.0f, 56.0f}, {0.0f, 0.5f}), "loading_bar_back");
  back.setSliced(28.0f);
  back.setRaycastTarget(false);
  // The fill covers exactly the marker's path, so one fraction means the same point for both. At
  // one half the fill is 190 units long and ends at 30 + 190 = 220, the middle of the 440-wide
  // bar.
  auto& fill = image(back.gameObject(), "Fill",
                     at({0.0f, 0.5f}, {GameplayUIManager::kThumbStart, 0.0f}, {GameplayUIManager::kThumbTravel, 36.0f}, {0.0f, 0.5f}),
                     "loading_bar_fill");
  fill.setFilled(engine::FillMethod::Horizontal);
  fill.setFillAmount(0.0f);
  fill.setRaycastTarget(false);
  hud.bar = &fill;
  GameObject& thumb = element(back.gameObject(), "Thumb", at({0.0f, 0.5f}, {GameplayUIManager::kThumbStart, 0.0f}, {84.0f, 84.0f}));
  hud.barThumb = thumb.getComponent<engine::RectTransform>();
  // Makes one hero's picture for the marker. Both start inactive, so the marker shows nothing
  // until one is switched on through hud.barThumbMarlo or hud.barThumbTavik.
  auto thumbPicture = [&](const char* name, const char* sprite) {
    auto& picture = image(thumb, name, stretched(), sprite);
    picture.setPreserveAspect(true);
    picture.setRaycastTarget(false);
    picture.gameObject().setActive(false);
    return &picture.gameObject();
  };
  hud.barThumbMarlo = thumbPicture("Marlo", "marlo_idle");
  hud.barThumbTavik = thumbPicture("Tavik", "tavik_idle");
  hud.barTxt = &outlined(label(meter, "Text", at({0.5f, 0.0f}, {0.0f, 30.0f}, {440.0f, 70.0f}), "0.00 mi", 54.0f));
}

// Creates one power-up button and hands its changing parts to the PowerUpButton component. `kind`
// serves twice, as the component's buttonName and as the end of the icon's sprite name, so each
// kind needs a sprite named "icon_" plus that text.
PowerUpButton& powerUpButton(GameObject& area, const std::string& kind, const std::string& name, float x) {
  // Built at twice its resting size; it rests at scale 0.5 so the pop can grow it to 0.7.
  const Vec2 size{300.0f, 300.0f};
  auto& face = image(area, name, at({1.0f, 0.0f}, {x, 140.0f}, size), "powerup_button");
  GameObject& object = face.gameObject();
  // The scale takes the icon, lock and count along. At rest the 300-unit face covers 150 units, so
  // buttons whose centres are 170 apart leave 20 between them.
  object.transform().setLocalScale({PowerUpButton::kRestScale, PowerUpButton::kRestScale});
  auto& power = object.addComponent<PowerUpButton>();
  power.buttonName = kind;
  // Children are drawn in the order they are added: backdrop, green fill, icon, lock, badge. The
  // lock therefore covers the icon, while the count stays readable on top.
  auto& backdrop = image(object, "Backdrop", stretched({26.0f, 26.0f}), "powerup_backdrop");
  backdrop.setRaycastTarget(false);
  backdrop.gameObject().setActive(false);
  power.fillBlack = &backdrop;
  auto& green = image(object, "Fill", stretched({26.0f, 26.0f}), "powerup_fill");
  green.setFilled(engine::FillMethod::Radial360, engine::FillOrigin::Top);
  green.setRaycastTarget(false);
  green.gameObject().setActive(false);
  power.fillGreen = &green;
  image(object, "Icon", at({0.5f, 0.5f}, {0.0f, 0.0f}, {170.0f, 170.0f}), "icon_" + kind).setRaycastTarget(false);
  auto& lock = image(object, "Lock", stretched({20.0f, 20.0f}), "powerup_lock");
  lock.setFilled(engine::FillMethod::Radial360, engine::FillOrigin::Top);
  lock.setRaycastTarget(false);
  lock.gameObject().setActive(false);
  power.freezProgressImage = &lock;
  auto& badge = image(object, "Badge", at({1.0f, 1.0f}, {-40.0f, -40.0f}, {110.0f, 110.0f}), "button_orange");
  badge.setSliced(40.0f);
  badge.setRaycastTarget(false);
  power.countTxt = &outlined(label(badge.gameObject(), "Count", stretched(), "0", 64.0f));
  object.addComponent<engine::Button>().addListener([&power] { power.onTap(); });
  return power;
}

// The lives counter beside the pause button. That button reaches 40 + 150 = 190 units in from the
// right and the counter begins at 230, which leaves 40 between them.
void buildLives(GameObject& area) {
  GameObject& lives = element(area, "Lives", at({1.0f, 1.0f}, {-230.0f, -40.0f}, {300.0f, 120.0f}, {1.0f, 1.0f}));
  auto& gadget = lives.addComponent<LivesGadget>();
  auto& heart = image(lives, "Heart", at({0.0f, 0.5f}, {60.0f, 0.0f}, {110.0f, 110.0f}), "icon_heart");
  heart.setRaycastTarget(false);
  gadget.CountText = &outlined(label(heart.gameObject(), "Count", stretched(), "0", 50.0f));
  gadget.TimerText = &outlined(label(lives, "Timer", at({0.0f, 0.5f}, {215.0f, 0.0f}, {200.0f, 70.0f}), "", 40.0f));
}

void buildCountdown(engine::Scene& scene) {
  GameObject& root = canvas(scene, "Countdown", kHudOrder + 1);
  auto& text = outlined(label(root, "Text", at({0.5f, 0.5f}, {0.0f, 80.0f}, {700.0f, 320.0f}), "1", 260.0f));
  text.setColor(Color::bytes(255, 214, 90));
  text.setOutline(kOutline, 8.0f);
  root.addComponent<GameStart>().txt = &text;
}

GameplayUIManager& buildHud(engine::Scene& scene, const GameplayHudDef& def) {
  GameObject& root = canvas(scene, "GameplayUI", kHudOrder);
  auto& hud = root.addComponent<GameplayUIManager>();
  hud.listenTo(def.manager, def.platforms);
  GameObject& area = safeArea(root);
  buildMeter(area, hud);
  hud.pauseBtn = &button(area, "PauseButton", at({1.0f, 1.0f}, {-40.0f, -40.0f}, {150.0f, 150.0f}, {1.0f, 1.0f}), "button_orange",
                         "icon_pause", "", [&hud] { hud.pauseBtnHandler(); });
  hud.magnetBtn = &powerUpButton(area, GameDataManager::Magnet, "MagnetButton", -130.0f);
  hud.shieldBtn = &powerUpButton(area, GameDataManager::Shield, "ShieldButton", -300.0f);
  hud.snailBtn = &powerUpButton(area, GameDataManager::Snail, "SnailButton", -470.0f);
  // The snail button is the innermost of the row, so hiding it leaves no hole between the other
  // two.
  hud.snailBtn->gameObject().setActive(false);
  buildLives(area);
  return hud;
}

// ---- pause panel -----------------------------------------------------------------------------

void buildPausePanel(engine::Scene& scene, GameplayUIManager& hud) {
  // One frame holds two faces: PauseHolder with the pause menu and AlertHolder with the question
  // about leaving. Only the first is active after building.
  GameObject& root = canvas(scene, "PausePanel", kPauseOrder);
  auto& pause = root.addComponent<PauseUIPanel>();
  pause.soundOnSprite = "icon_sound_on";
  pause.soundOffSprite = "icon_sound_off";
  pause.vibrationOnSprite = "icon_vibration_on";
  pause.vibrationOffSprite = "icon_vibration_off";
  dimLayer(root);
  // The buttons' frame, and the smaller one of the question "leave the run?".
  constexpr float kPauseHeight = 870.0f;
  constexpr float kAlertHeight = 600.0f;
  auto& panel = image(safeArea(root), "Panel", at({0.5f, 0.5f}, {0.0f, 0.0f}, {900.0f, kPauseHeight}), "panel");
  panel.setSliced(kPanelBorder);
  pause.panel = &panel.gameObject();
  // The holders stretch with the frame, so its height decides the gap between what hangs from the
  // top and what stands on the bottom. At 600 the question's text ends 320 from the top and its
  // buttons begin at 410; at 870 they would begin at 680.
  pause.pauseHeight = kPauseHeight;
  pause.alertHeight = kAlertHeight;

  GameObject& holder = element(panel.gameObject(), "PauseHolder", stretched());
  pause.PauseHolder = &holder;
  label(holder, "Title", at({0.5f, 1.0f}, {0.0f, -90.0f}, {800.0f, 110.0f}), "PAUSED", 84.0f, kInk);
  button(holder, "ResumeButton", at({0.5f, 1.0f}, {0.0f, -240.0f}, {560.0f, 140.0f}), "button_green", "icon_play", "RESUME",
         [&pause] { pause.onResume(); });
  button(holder, "RestartButton", at({0.5f, 1.0f}, {0.0f, -400.0f}, {560.0f, 140.0f}), "button_orange", "icon_restart", "RESTART",
         [&pause] { pause.onRestart(); });
  button(holder, "QuitButton", at({0.5f, 1.0f}, {0.0f, -560.0f}, {560.0f, 140.0f}), "button_gray", "icon_home", "QUIT",
         [&pause] { pause.onQuit(); });
  GameObject& sound = button(holder, "SoundButton", at({0.5f, 0.0f}, {-100.0f, 110.0f}, {150.0f, 130.0f}), "button_orange",
                             "icon_sound_on", "", [&pause] { pause.OnSoundBtnClicked(); });
  // The lookup relies on the button having been given an icon, since button() makes the "Icon"
  // child only then. The same holds for the vibration button.
  pause.SoundImage = sound.findChild("Icon")->getComponent<engine::Image>();
  GameObject& vibration = button(holder, "VibrationButton", at({0.5f, 0.0f}, {100.0f, 110.0f}, {150.0f, 130.0f}), "button_orange",
                                 "icon_vibration_on", "", [&pause] { pause.OnVibrationBtnClicked(); });
  pause.VibrationImage = vibration.findChild("Icon")->getComponent<engine::Image>();

  GameObject& alert = element(panel.gameObject(), "AlertHolder", stretched());
  pause.AlertHolder = &alert;
  label(alert, "Title", at({0.5f, 1.0f}, {0.0f, -100.0f}, {800.0f, 110.0f}), "LEAVE THE RUN?", 72.0f, kInk);
  auto& note = label(alert, "Text", at({0.5f, 1.0f}, {0.0f, -250.0f}, {760.0f, 140.0f}),
                     "Your coins and distance so far are kept; the life is spent.", 46.0f, kInk);
  note.setWrap(true);
  button(alert, "YesButton", at({0.5f, 0.0f}, {-200.0f, 120.0f}, {340.0f, 140.0f}), "button_orange", "icon_check", "LEAVE",
         [&pause] { pause.onProceedToHome(); });
  button(alert, "NoButton", at({0.5f, 0.0f}, {200.0f, 120.0f}, {340.0f, 140.0f}), "button_green", "icon_back", "STAY",
         [&pause] { pause.onBackBtnHandler(); });
  alert.setActive(false);

  root.setActive(false);
  hud.pausePopup = &root;
}

// ---- results panel ---------------------------------------------------------------------------

/// One run figure: a caption over its value.
engine::Text& figure(GameObject& parent, const std::string& name, const std::string& caption, float x) {
  // Cells are 240 wide and the callers place them 260 apart, from -390 to 390. The row reaches
  // from -510 to 510 and leaves 50 on each side of the 1120-wide panel.
  GameObject& cell = element(parent, name, at({0.5f, 1.0f}, {x, -260.0f}, {240.0f, 150.0f}));
  label(cell, "Caption", at({0.5f, 1.0f}, {0.0f, -25.0f}, {240.0f, 50.0f}), caption, 36.0f, kInk);
  return outlined(label(cell, "Value", at({0.5f, 0.0f}, {0.0f, 45.0f}, {240.0f, 80.0f}), "0", 60.0f));
}

/// A results card: its title and the buttons that lead on.
GameObject& card(GameObject& panel, const std::string& name, const std::string& title) {
  // A card fills the whole panel and starts inactive, so the cards can lie on each other and one
  // is shown by activating it.
  GameObject& object = element(panel, name, stretched());
  // The shift of 40 makes the title's box start at -340, just past the hero picture in the panel's
  // corner, which ends at -350.
  label(object, "Title", at({0.5f, 1.0f}, {40.0f, -100.0f}, {760.0f, 110.0f}), title, 72.0f, kInk);
  object.setActive(false);
  return object;
}

/// The restart and quit buttons side by side, the pair starting at `left` from the centre.
void restartAndQuit(GameObject& cardObject, GameOver& over, float left = -190.0f) {
  // Both buttons are 320 wide and stand 340 apart. The default puts their centres at -190 and 150;
  // the guest card passes -340, which gives -340 and 0 and frees the place at 340 for SIGN IN.
  button(cardObject, "RestartButton", at({0.5f, 0.0f}, {left, 90.0f}, {320.0f, 130.0f}), "button_green", "icon_restart", "AGAIN",
         [&over] { over.onRestart(); });
  button(cardObject, "QuitButton", at({0.5f, 0.0f}, {left + 340.0f, 90.0f}, {320.0f, 130.0f}), "button_gray", "icon_home", "MENU",
         [&over] { over.onQuit(); });
}

engine::Text& coinsLine(GameObject& cardObject) {
  GameObject& line = element(cardObject, "Coins", at({0.5f, 0.0f}, {0.0f, 280.0f}, {600.0f, 90.0f}));
  image(line, "Icon", at({0.5f, 0.5f}, {-70.0f, 0.0f}, {80.0f, 80.0f}), "icon_coin").setRaycastTarget(false);
  // The box is pinned by its left edge at -20, 10 units past the icon's end, and aligned left, so
  // a longer number grows away from the icon.
  auto& text = outlined(label(line, "Text", at({0.5f, 0.5f}, {-20.0f, 0.0f}, {300.0f, 90.0f}, {0.0f, 0.5f}), "0", 64.0f));
  text.setAlignment(engine::Text::Align::MiddleLeft);
  return text;
}

void buildGameOverPanel(engine::Scene& scene, GameplayUIManager& hud) {
  GameObject& root = canvas(scene, "GameOverPanel", kGameOverOrder);
  auto& over = root.addComponent<GameOver>();
  dimLayer(root);
  // Of the 740 units of height, the title and figures take the upper 335 and the buttons reach 155
  // up from the bottom. Whatever a card adds has to fit the 250 units between them.
  auto& panelImage = image(safeArea(root), "Panel", at({0.5f, 0.5f}, {0.0f, 0.0f}, {1120.0f, 740.0f}), "panel");
  panelImage.setSliced(kPanelBorder);
  GameObject& panel = panelImage.gameObject();
  over.panel = &panel;

  auto& character = image(panel, "CharacterIcon", at({0.0f, 1.0f}, {-40.0f, 80.0f}, {250.0f, 250.0f}, {0.0f, 1.0f}), heroPicture());
  character.setPreserveAspect(true);
  character.setRaycastTarget(false);
  character.gameObject().setActive(false);
  over.characterIcon = &character.gameObject();
  GameObject& badgeIcon = element(panel, "BadgeIcon", at({1.0f, 1.0f}, {40.0f, 80.0f}, {260.0f, 260.0f}, {1.0f, 1.0f}));
  auto& badge = image(badgeIcon, "Badge", stretched(), "badge_record");
  badge.setRaycastTarget(false);
  over.badge = &badge.gameObject();
  over.badgeIcon = &badgeIcon;
  badgeIcon.setActive(false);

  // The figures belong to the panel and not to a card, so they stay visible whichever card is
  // shown.
  GameObject& figures = element(panel, "Figures", stretched());
  over.distanceValue = &figure(figures, "Distance", "DISTANCE", -390.0f);
  over.coinsValue = &figure(figures, "CoinsFigure", "COINS", -130.0f);
  over.powerUpsValue = &figure(figures, "PowerUps", "POWER-UPS", 130.0f);
  over.levelValue = &figure(figures, "Level", "LEVEL", 390.0f);

  GameObject& win = card(panel, "PopupWin", "RUN OVER");
  over.saveNote = &label(win, "Hint", at({0.5f, 0.0f}, {0.0f, 245.0f}, {900.0f, 110.0f}), GameOver::kSaving, 38.0f, kInk);
  over.saveNote->setWrap(true);
  restartAndQuit(win, over);
  over.popupWin = &win;

  GameObject& record = card(panel, "PopupNewRecord", "NEW RECORD!");
  over.newDistance = &outlined(label(record, "NewDistance", at({0.5f, 0.0f}, {0.0f, 320.0f}, {800.0f, 100.0f}), "", 80.0f));
  label(record, "PreviousCaption", at({0.5f, 0.0f}, {-110.0f, 245.0f}, {400.0f, 60.0f}), "PREVIOUS BEST", 38.0f, kInk);
  over.previousDistance = &label(record, "PreviousDistance", at({0.5f, 0.0f}, {150.0f, 245.0f}, {240.0f, 60.0f}), "", 40.0f, kInk);
  button(record, "NextButton", at({0.5f, 0.0f}, {0.0f, 90.0f}, {420.0f, 130.0f}), "button_orange", "icon_check", "NEXT",
         [&over] { over.nextBtnHandler(); });
  over.popupNewRecord = &record;

  GameObject& guest = card(panel, "PopupWinGuest", "RUN OVER");
  over.popupWinGuestCoins = &coinsLine(guest);
  label(guest, "Hint", at({0.5f, 0.0f}, {0.0f, 205.0f}, {900.0f, 50.0f}), "Sign in to keep your coins.", 38.0f, kInk);
  restartAndQuit(guest, over, -340.0f);
  button(guest, "ConnectButton", at({0.5f, 0.0f}, {340.0f, 90.0f}, {320.0f, 130.0f}), "button_orange", "icon_check", "SIGN IN",
         [&over] { over.connectBtnHandler(); }, 44.0f);
  over.popupWinGuest = &guest;

  GameObject& practice = card(panel, "PopupWinPractice", "PRACTICE OVER");
  over.popupWinPracticeCoins = &coinsLine(practice);
  label(practice, "Hint", at({0.5f, 0.0f}, {0.0f, 205.0f}, {900.0f, 50.0f}), "Practice coins are not kept.", 38.0f, kInk);
  restartAndQuit(practice, over);
  over.popupWinPractice = &practice;

  // Below the run's figures, where the other cards keep their hints, and the two ways on.
  GameObject& update = card(panel, "VersionUpdatePopup", "UPDATE NEEDED");
  auto& note = label(update, "Text", at({0.5f, 0.0f}, {0.0f, 255.0f}, {900.0f, 110.0f}),
                     "This version is too old to keep runs. Update it to play online again.", 40.0f, kInk);
  note.setWrap(true);
  // Takes the same two places as restartAndQuit with its default, -190 and 150, but the first
  // button updates instead of restarting, so the pair is laid out here.
  button(update, "UpdateButton", at({0.5f, 0.0f}, {-190.0f, 90.0f}, {320.0f, 130.0f}), "button_green", "icon_check", "UPDATE",
         [&over] { over.updateBtnHandler(); }, 46.0f);
  button(update, "QuitButton", at({0.5f, 0.0f}, {150.0f, 90.0f}, {320.0f, 130.0f}), "button_gray", "icon_home", "MENU",
         [&over] { over.onQuit(); });
  over.versionUpdatePopup = &update;

  root.setActive(false);
  hud.gameoverPopup = &root;
}

}  // namespace

// The HUD has to be built first, since both panel builders store their roots in the manager it
// returns. The countdown has no such tie.
void buildGameplayHud(engine::Scene& scene, const GameplayHudDef& def) {
  GameplayUIManager& hud = buildHud(scene, def);
  buildCountdown(scene);
  buildPausePanel(scene, hud);
  buildGameOverPanel(scene, hud);
}

}  // namespace petrun::game
