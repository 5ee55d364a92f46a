#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace petrun::engine::test {

/// Writes "label:hook" into a test-owned list for every lifecycle hook; optional actions run in
/// update and lateUpdate.
class HookRecorder : public Component {
  PETRUN_COMPONENT(HookRecorder)
 public:
  HookRecorder(std::vector<std::string>& events, std::string label) : events_(events), label_(std::move(label)) {}

  std::function<void()> onUpdate;

  void awake() override { record("awake"); }
  void onEnable() override { record("onEnable"); }
  void start() override { record("start"); }
  void fixedUpdate() override { record("fixedUpdate"); }
  void update() override {
    record("update");
    if (onUpdate) onUpdate();
  }
  void lateUpdate() override { record("lateUpdate"); }
  void onApplicationFocus(bool focused) override { record(focused ? "focus:true" : "focus:false"); }
  void onDisable() override { record("onDisable"); }
  void onDestroy() override { record("onDestroy"); }

 private:
  void record(const char* hook) { events_.push_back(label_ + ":" + hook); }

  std::vector<std::string>& events_;
  std::string label_;
};

/// The events of one label, with the label stripped.
inline std::vector<std::string> eventsOf(const std::vector<std::string>& events, const std::string& label) {
  std::vector<std::string> out;
  for (const std::string& event : events) {
    if (event.rfind(label + ":", 0) == 0) out.push_back(event.substr(label.size() + 1));
  }
  return out;
}

}  // namespace petrun::engine::test
