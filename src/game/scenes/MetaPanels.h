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
  engine::GameObject* userNamePanel = nullptr;   // WalletNamePanel
  engine::GameObject* howToPlayWebview = nullptr;
  engine::GameObject* updatePopup = nullptr;     // CheckAppVertion's update pop-up
};

/// Builds the panels under `menuCanvas`, inactive, and the version checkers, active (the
/// service's version is asked for when the menu starts; the store page is read only when the
/// `storePageURL` setting is set). Object and control names: docs/architecture.md.
MetaPanels buildMetaPanels(engine::GameObject& menuCanvas);

}  // namespace petrun::game
