#pragma once

namespace petrun::engine {
class GameObject;
}

namespace petrun::game {

/// The main menu's meta panels, each built inactive under the menu canvas; opened by activating.
struct MetaPanels {
  engine::GameObject* settingUIPanel = nullptr;
  engine::GameObject* leaderBoardUIPanel = nullptr;
  engine::GameObject* claimPanel = nullptr;
  engine::GameObject* userNamePanel = nullptr;   // the display-name panel
  engine::GameObject* howToPlayWebview = nullptr;
  engine::GameObject* updatePopup = nullptr;     // the version checker's update pop-up
};

/// Builds the meta panels under the menu canvas. Until their own content arrives each is a
/// pop-up with its title and a close button "Window/CloseButton": "SettingUIPanel",
/// "LeaderBoardUIPanel", "ClaimPanel", "UserNamePanel", "HowToPlayWebview", "UpdatePopup".
MetaPanels buildMetaPanels(engine::GameObject& menuCanvas);

}  // namespace petrun::game
