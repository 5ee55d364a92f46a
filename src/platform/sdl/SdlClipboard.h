#pragma once

#include "engine/device/Clipboard.h"

namespace petrun::platform {

/// The system clipboard through SDL (needs SDL video to be running).
class SdlClipboard final : public engine::Clipboard {
 public:
  std::string text() override;
  void setText(std::string_view text) override;
};

}  // namespace petrun::platform
