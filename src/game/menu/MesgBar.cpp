#include "game/menu/MesgBar.h"

namespace petrun::game {

MesgBar::MesgBar() {
  if (instance_ == nullptr) instance_ = this;
}

MesgBar::~MesgBar() {
  if (instance_ == this) instance_ = nullptr;
}

void MesgBar::show(std::string_view text, bool isError) {
  if (shown_) return;
  shown_ = true;
  text_ = text;
  kind_ = isError ? Kind::Error : Kind::Notice;
}

}  // namespace petrun::game
