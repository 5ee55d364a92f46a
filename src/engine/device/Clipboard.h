#pragma once

#include <string>
#include <string_view>

namespace petrun::engine {

/// The system clipboard (text only).
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  /// The clipboard's text; empty when it holds none.
  virtual std::string text() = 0;
  virtual void setText(std::string_view text) = 0;
};

/// A clipboard that lives only in this process: headless runs and tests.
class MemoryClipboard final : public Clipboard {
 public:
  std::string text() override { return text_; }
  void setText(std::string_view text) override { text_ = text; }

 private:
  std::string text_;
};

}  // namespace petrun::engine
