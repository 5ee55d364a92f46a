#pragma once

#include <string>
#include <string_view>

namespace petrun::game {

/// The message bar that tells the player something: an error (red) or a notice (grey).
///
/// Responsible for which message is on show: while the bar shows one message, further messages
/// are ignored, so the first keeps its full time; hide() takes it away. It starts hidden. The
/// first instance is the one instance() gives for the whole app run.
class MesgBar {
 public:
  enum class Kind { Notice, Error };

  MesgBar();
  ~MesgBar();
  MesgBar(const MesgBar&) = delete;
  MesgBar& operator=(const MesgBar&) = delete;

  static MesgBar* instance() { return instance_; }

  void show(std::string_view text, bool isError);
  void hide() { shown_ = false; }

  bool isShown() const { return shown_; }
  const std::string& text() const { return text_; }
  Kind kind() const { return kind_; }

 private:
  static inline MesgBar* instance_ = nullptr;
  bool shown_ = false;
  std::string text_;
  Kind kind_ = Kind::Notice;
};

}  // namespace petrun::game
