#include "game/menu/MesgBar.h"

namespace petrun::game {

void MesgBar::awake() {
  PersistentSingleton::awake();
  if (isDuplicate()) return;
  registerInvokable("hide", [this] { hide(); });
}

void MesgBar::show(std::string_view text, bool isError) {
  if (shown_) return;
  shown_ = true;
  text_ = text;
  kind_ = isError ? Kind::Error : Kind::Notice;
  cancelInvoke("hide");
  invoke("hide", kShowSeconds);
}

}  // namespace petrun::game
