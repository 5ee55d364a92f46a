#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace petrun::engine {
class GameObject;
class Image;
class Text;
}  // namespace petrun::engine

namespace petrun::game {

/// The loading screen's controller: loads the scene named in GameDataManager::SceneToLoad.
///
/// Responsible for the screen's motion (the background slowly zooms in, the logo pops in and then
/// slowly shrinks) and, 1 s after it starts, for loading the destination asynchronously while the
/// text and the bar show the progress every frame. The engine switches to the destination when
/// the load completes, which ends this scene. From its start it has the destination's first art
/// made ahead (SceneManager::prepareScene). The references are set by the scene builder.
class Loader final : public engine::Component {
 public:
  PETRUN_COMPONENT(Loader)

  /// Seconds before the load starts.
  static constexpr float kLoadDelay = 1.0f;

  void awake() override;
  void start() override;

  /// "Loading 46%" for 0.456: the progress (0..1) as a rounded whole percentage.
  static std::string progressText(float progress);

  engine::Text* txt = nullptr;
  engine::Image* bar = nullptr;
  engine::GameObject* bg = nullptr;
  engine::GameObject* logo = nullptr;

 private:
  void pulseLogo();
  void startLoading();
  engine::Routine loadSceneAsync();
  void showProgress(float progress);
};

}  // namespace petrun::game
