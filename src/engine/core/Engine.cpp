#include "engine/core/Engine.h"

#include <algorithm>

namespace petrun::engine {

Engine::Engine(EngineDef def)
    : def_(std::move(def)),
      log_(def_.log ? def_.log : &ownLog_),
      preferences_(def_.dataFolder / "preferences.json", log_),
      resources_(def_.resourceRoot),
      random_(def_.seed),
      tweens_(*log_),
      scenes_(std::make_unique<SceneManager>(*this)) {
  lifecycle_.setDestroyListener([this](GameObject& object) { tweens_.cancel(object); });
}

Engine::~Engine() { scenes_->unloadAll(); }

// One frame, in this order:
//  1. frame hooks: platform events and finished web requests (input for this frame arrives here);
//  2. awake, then onEnable, for components added before this step or during it (objects created
//     from any later step of a frame, or by a scene load, wake at the start of the next frame);
//  3. start, for enabled components that never started, so it runs before their first update;
//  4. fixed steps, one per 0.02 s of scaled time due: fixedUpdate, the physics step, then the
//     contacts recorded during the step, delivered to both objects (pairs with an object destroyed
//     meanwhile are skipped);
//  5. update;
//  6. delayed calls by name, routines and tweens;
//  7. lateUpdate;
//  8. end of frame: destroyed objects are removed (onDisable, onDestroy), a requested scene change
//     happens, and the input edges of this frame are cleared.
void Engine::frame(float frameSeconds) {
  inFrame_ = true;
  time_.beginFrame(frameSeconds, def_.maxFrameTime);
  runFrameHooks();
  lifecycle_.awakePending();
  lifecycle_.startNew();
  while (time_.takeFixedStep()) fixedStep();
  lifecycle_.update();
  lifecycle_.tickTimers();
  tweens_.tick(time_);
  lifecycle_.lateUpdate();
  lifecycle_.destroyQueued();
  scenes_->endFrame();
  input_.endFrame();
  inFrame_ = false;
}

void Engine::fixedStep() {
  time_.setInFixedStep(true);
  lifecycle_.fixedUpdate();
  physics_.step(Time::fixedDeltaTime());
  physics_.deliverContacts();
  time_.setInFixedStep(false);
}

void Engine::runFrames(int n) {
  for (int i = 0; i < n; ++i) frame(def_.fixedFrameTime);
}

int Engine::addFrameHook(std::function<void()> hook) {
  frameHooks_.push_back(std::make_unique<FrameHook>(FrameHook{nextFrameHookId_, std::move(hook)}));
  return nextFrameHookId_++;
}

void Engine::removeFrameHook(int id) {
  for (auto& hook : frameHooks_) {
    if (hook->id == id) hook->removed = true;
  }
}

void Engine::runFrameHooks() {
  const std::size_t count = frameHooks_.size();
  for (std::size_t i = 0; i < count; ++i) {
    FrameHook& hook = *frameHooks_[i];
    if (!hook.removed) hook.run();
  }
  std::erase_if(frameHooks_, [](const auto& hook) { return hook->removed; });
}

}  // namespace petrun::engine
