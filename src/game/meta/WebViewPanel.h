#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/device/WebView.h"

namespace petrun::engine {
class RectTransform;
}

namespace petrun::game {

/// A page panel: a web view laid over the panel's frame, showing an address or an HTML text.
///
/// Responsible for replacing any web view by a fresh one on every enabling, placing it over
/// `parantTrans` (margins in screen pixels from the frame's height and vertical position, the
/// page starting 180 units below the frame's top edge), loading `content` (an address starting
/// with "http" or "file", its spaces sent as "%20"; anything else as an HTML page), telling the
/// player on the message bar when the page could not be shown, raising the page's messages on
/// `onCallback`, and removing the view when it is destroyed.
class WebViewPanel : public engine::Component {
  PETRUN_COMPONENT(WebViewPanel)
 public:
  /// Units between the frame's top edge and the page's.
  static constexpr float kHeadingSpace = 180.0f;

  void onEnable() override;
  void onDestroy() override;

  void reset();
  void reopen();
  /// The back action: the view and the panel's own object go.
  void backButtonHandler();

  void onPageMessage(const std::string& message);
  void onPageLoaded(const std::string& message);

  /// Messages the page sends; listeners keep the connection as a member. Main thread only.
  engine::Event<const std::string&>& onCallback() { return onCallback_; }

  engine::RectTransform* parantTrans = nullptr;
  std::string content;
  engine::WebView* webViewObject = nullptr;  ///< the live view; null before the first opening

 protected:
  /// Where the view goes for a frame of height `frameHeight` at vertical position `y`.
  virtual engine::WebViewMargins pageMargins(float screenHeight, float frameHeight, float y) const;
  float screenHeight() const;

 private:
  void openPage();

  engine::Event<const std::string&> onCallback_;
  std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

/// Replaces every space by "%20".
std::string spacesEncoded(std::string address);
/// The log line of a web view callback: `name` + "[" + text + "]".
void logWebViewEvent(const char* name, const std::string& text);
/// The height of a UI element's rectangle: its last layout when it had one, else its size.
float rectHeight(const engine::RectTransform& rect);

}  // namespace petrun::game
