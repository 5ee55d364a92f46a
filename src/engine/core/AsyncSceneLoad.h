#pragma once

#include <string>

namespace petrun::engine {

/// The progress of one asynchronous scene load, as a loading screen reads it.
///
/// Responsible for reporting progress from 0 to 1 and completion. The SceneManager advances it at
/// the end of each frame: it grows to 0.9 over the load's frames, then the old scene is destroyed,
/// the new one built and progress becomes 1. A load that names an unknown scene, or that a later
/// load request replaced, is done at once and failed.
class AsyncSceneLoad {
 public:
  /// Frames of progress before the scene changes.
  static constexpr int loadFrames = 3;

  explicit AsyncSceneLoad(std::string sceneName) : sceneName_(std::move(sceneName)) {}

  const std::string& sceneName() const { return sceneName_; }
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool failed() const { return failed_; }

 private:
  friend class SceneManager;

  /// Counts one frame of loading; true once the scene should change.
  bool advance() {
    if (framesLoaded_ >= loadFrames) return true;
    ++framesLoaded_;
    progress_ = 0.9f * static_cast<float>(framesLoaded_) / static_cast<float>(loadFrames);
    return false;
  }
  void finish(bool succeeded) {
    done_ = true;
    failed_ = !succeeded;
    if (succeeded) progress_ = 1.0f;
  }

  std::string sceneName_;
  int framesLoaded_ = 0;
  float progress_ = 0.0f;
  bool done_ = false;
  bool failed_ = false;
};

}  // namespace petrun::engine
