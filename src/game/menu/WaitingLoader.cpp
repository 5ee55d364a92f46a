#include "game/menu/WaitingLoader.h"

namespace petrun::game {

WaitingLoader::WaitingLoader() {
  if (instance_ == nullptr) instance_ = this;
}

WaitingLoader::~WaitingLoader() {
  if (instance_ == this) instance_ = nullptr;
}

}  // namespace petrun::game
