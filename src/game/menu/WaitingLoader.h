#pragma once

namespace petrun::game {

/// The busy indicator shown while web requests run.
///
/// Responsible for one shared indicator: every request that wants it calls show(), and the first
/// reply, error or completion that arrives calls hide(), so overlapping requests share it. It
/// starts hidden. The first instance is the one instance() gives for the whole app run.
class WaitingLoader {
 public:
  WaitingLoader();
  ~WaitingLoader();
  WaitingLoader(const WaitingLoader&) = delete;
  WaitingLoader& operator=(const WaitingLoader&) = delete;

  static WaitingLoader* instance() { return instance_; }

  void show() { shown_ = true; }
  void hide() { shown_ = false; }
  bool isShown() const { return shown_; }

 private:
  static inline WaitingLoader* instance_ = nullptr;
  bool shown_ = false;
};

}  // namespace petrun::game
