#pragma once

#include <typeindex>
#include <unordered_map>

namespace petrun::engine {

/// The facilities the app hands to components by interface: the display, the HTTP client, the
/// audio device and such, each at most once.
///
/// Responsible for finding a facility by its interface type. It does not own them: the app
/// provides each before the scenes that use it load, and withdraws it (provide null) before it
/// goes away. A component that finds none carries on without it.
class ServiceRegistry {
 public:
  /// Replaces the facility of type T; null withdraws it.
  template <class T>
  void provide(T* service) {
    if (service == nullptr) {
      services_.erase(typeid(T));
    } else {
      services_[typeid(T)] = service;
    }
  }

  /// The facility of type T, or null when none was provided.
  template <class T>
  T* find() const {
    const auto found = services_.find(typeid(T));
    return found == services_.end() ? nullptr : static_cast<T*>(found->second);
  }

 private:
  std::unordered_map<std::type_index, void*> services_;
};

}  // namespace petrun::engine
