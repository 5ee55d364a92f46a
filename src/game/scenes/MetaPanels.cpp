#include "game/scenes/MetaPanels.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/scenes/MenuWidgets.h"

namespace petrun::game {

namespace {
engine::GameObject* placeholderPanel(engine::GameObject& canvas, const char* name, const char* title) {
  engine::GameObject& window = menu_widgets::popup(canvas, name, {1100.0f, 700.0f}, title);
  engine::GameObject* panel = window.parent();
  menu_widgets::closeButton(window).addListener([panel] { panel->setActive(false); });
  return panel;
}
}  // namespace

MetaPanels buildMetaPanels(engine::GameObject& menuCanvas) {
  MetaPanels panels;
  panels.settingUIPanel = placeholderPanel(menuCanvas, "SettingUIPanel", "SETTINGS");
  panels.leaderBoardUIPanel = placeholderPanel(menuCanvas, "LeaderBoardUIPanel", "LEADERBOARD");
  panels.claimPanel = placeholderPanel(menuCanvas, "ClaimPanel", "CLAIM");
  panels.userNamePanel = placeholderPanel(menuCanvas, "UserNamePanel", "YOUR NAME");
  panels.howToPlayWebview = placeholderPanel(menuCanvas, "HowToPlayWebview", "HOW TO PLAY");
  panels.updatePopup = placeholderPanel(menuCanvas, "UpdatePopup", "UPDATE AVAILABLE");
  return panels;
}

}  // namespace petrun::game
