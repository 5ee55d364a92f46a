#pragma once

#include "engine/core/Component.h"

namespace petrun::engine {

/// Base of a component that plays one role in its scene, reachable as T::instance().
///
/// Responsible for the static instance: set in awake, cleared in onDestroy (only by the instance
/// it names), so it never outlives its scene. Subclasses that override awake or onDestroy call
/// the base version.
template <class T>
class SceneSingleton : public Component {
 public:
  /// Null before the first awake and after the instance is destroyed.
  static T* instance() { return instance_; }

  void awake() override { instance_ = static_cast<T*>(this); }
  void onDestroy() override {
    if (instance_ == this) instance_ = nullptr;
  }

 private:
  static inline T* instance_ = nullptr;
};

}  // namespace petrun::engine
