#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace petrun::engine {

/// Opens a web address in the system's browser, outside the game.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  /// False when the system could not hand the address to a browser.
  virtual bool openUrl(std::string_view url) = 0;
};

/// Keeps the addresses instead of opening them: headless runs and tests.
class RecordingUrlOpener final : public UrlOpener {
 public:
  bool openUrl(std::string_view url) override {
    opened_.emplace_back(url);
    return true;
  }
  const std::vector<std::string>& opened() const { return opened_; }

 private:
  std::vector<std::string> opened_;
};

}  // namespace petrun::engine
