#pragma once

#include "engine/device/UrlOpener.h"

namespace petrun::engine {
class Log;
}

namespace petrun::platform {

/// Opens addresses with SDL_OpenURL (the desktop's default browser); failures are logged. A
/// headless run has no desktop to open a browser on: it opens nothing, logs the address and
/// reports the failure.
class SdlUrlOpener final : public engine::UrlOpener {
 public:
  explicit SdlUrlOpener(engine::Log* log = nullptr, bool headless = false) : log_(log), headless_(headless) {}
  bool openUrl(std::string_view url) override;

 private:
  engine::Log* log_;
  bool headless_;
};

}  // namespace petrun::platform
