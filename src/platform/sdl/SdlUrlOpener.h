#pragma once

#include "engine/device/UrlOpener.h"

namespace petrun::engine {
class Log;
}

namespace petrun::platform {

/// Opens addresses with SDL_OpenURL (the desktop's default browser); failures are logged.
class SdlUrlOpener final : public engine::UrlOpener {
 public:
  explicit SdlUrlOpener(engine::Log* log = nullptr) : log_(log) {}
  bool openUrl(std::string_view url) override;

 private:
  engine::Log* log_;
};

}  // namespace petrun::platform
