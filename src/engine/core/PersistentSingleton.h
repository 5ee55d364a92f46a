#pragma once

#include "engine/core/Component.h"
#include "engine/core/Engine.h"

namespace petrun::engine {

/// Base of a service component that lives for the whole app run, reachable as T::instance().
///
/// Responsible for keeping the first instance: in awake it registers itself and moves its object
/// (its root, with the whole tree) into the persistent scene; a later copy, brought by another
/// scene, destroys its own object in awake and leaves the registration alone. The registration is
/// cleared when the registered instance is destroyed. Subclasses that override awake or onDestroy
/// call the base version, and in awake skip their own set-up when isDuplicate().
template <class T>
class PersistentSingleton : public Component {
 public:
  static T* instance() { return instance_; }

  void awake() override {
    if (instance_ && instance_ != this) {
      duplicate_ = true;
      gameObject().destroy();
      return;
    }
    instance_ = static_cast<T*>(this);
    engine().scenes().dontDestroyOnLoad(gameObject());
  }
  void onDestroy() override {
    if (instance_ == this) instance_ = nullptr;
  }

 protected:
  /// This copy came after the registered instance and is being destroyed.
  bool isDuplicate() const { return duplicate_; }

 private:
  static inline T* instance_ = nullptr;
  bool duplicate_ = false;
};

}  // namespace petrun::engine
