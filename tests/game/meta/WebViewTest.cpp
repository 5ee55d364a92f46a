/*
 * Drives the page components through a headless engine and inspects what they asked of a recording
 * web-view factory: margins, addresses, HTML and scripts. Panels are created inactive, given their
 * content and then activated, because activation is what opens the view. The tests then call the
 * view's callbacks by hand, in place of a real browser, and look for the effect in the captured
 * log or in listeners. Live views are counted through the scene's root objects, since the
 * factory's count also includes views already replaced.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/device/UrlOpener.h"
#include "engine/device/WebView.h"
#include "engine/services/Log.h"
#include "engine/services/Preferences.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/meta/HowToPlayScreen.h"
#include "game/meta/WebViewController.h"
#include "game/meta/WebViewPanel.h"
#include "game/meta/WebViewPanelCustom.h"
#include "game/state/GameDataManager.h"
#include "support/FakeDisplay.h"
#include "support/TempDir.h"

namespace {

using petrun::engine::GameObject;
using petrun::engine::RectTransform;
using petrun::engine::WebViewMargins;
using petrun::game::GameDataManager;
using petrun::game::WebViewPanel;

/// Page components in a scene of a headless engine with a recording web-view facility on a
/// 1920-pixel-high screen.
class WebViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Log lines are kept so that tests can look for the exact text a callback writes.
    log.addSink([this](petrun::engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    petrun::game::Settings settings;
    settings.howToPlayURL = "https://example.com/guide";
    GameDataManager::bind({dir.path(), nullptr, &log, &preferences, settings});
    engine.services().provide<petrun::engine::UrlOpener>(&browser);
    engine.services().provide<petrun::engine::WebViewFactory>(&views);
    engine.services().provide<petrun::engine::Display>(&display);
  }
  void TearDown() override {
    // The scene goes first, while the game data its components may use is still bound; the binding
    // is cleared afterwards so that nothing here leaks into the next test through static state.
    engine.scenes().unloadAll();
    GameDataManager::bind({});
  }

  /// An inactive panel whose frame is `height` units high at vertical position `y`.
  template <class Panel>
  Panel& panel(const std::string& name, float height, float y) {
    GameObject& object = scene().createObject(name);
    // Deactivated before the page component is added, so that the caller can fill in content and
    // listeners before the first activation reads them.
    object.setActive(false);
    auto& frame = object.addComponent<RectTransform>();
    frame.setSizeDelta({1000.0f, height});
    object.transform().setLocalPosition({0.0f, y});
    auto& page = object.addComponent<Panel>();
    page.parantTrans = &frame;
    return page;
  }
  petrun::engine::Scene& scene() { return engine.scenes().activeScene(); }
  int webViewObjects() {
    int live = 0;
    // A destroyed object can still be listed among the roots until a frame has run, so those being
    // destroyed are left out of the count.
    for (GameObject* root : scene().roots()) live += root->name() == "WebViewObject" && !root->isDestroying();
    return live;
  }
  bool logged(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

  petrun::test::TempDir dir;
  petrun::engine::Log log;
  std::vector<std::string> lines;
  petrun::engine::Preferences preferences{dir / "preferences.json"};
  petrun::engine::RecordingUrlOpener browser;
  petrun::engine::RecordingWebViewFactory views;
  petrun::test::FakeDisplay display{{1080, 1920}};
  // Declared last and therefore destroyed first, while the browser, view factory and display it
  // points to still exist.
  petrun::engine::Engine engine;
};

TEST_F(WebViewTest, APanelCentredOnTheScreenGetsItsMarginsAndLoadsAddressesWithEncodedSpaces) {
  auto& page = panel<WebViewPanel>("Page", 1000.0f, 0.0f);
  page.content = "https://example.com/how to play/page one.html";
  page.gameObject().setActive(true);
  engine.runFrames(1);
  auto* view = views.last();
  ASSERT_NE(view, nullptr);
  // The space left over by the frame is halved: h = (1920 - 1000) / 2 = 460. With y = 0 the top is
  // 460 - 0 + 180 = 640 and the bottom 0 + 460.
  EXPECT_EQ(view->margins(), (WebViewMargins{0, 640, 0, 460, false}));
  EXPECT_TRUE(view->visible());
  EXPECT_EQ(view->urls(), std::vector<std::string>{"https://example.com/how%20to%20play/page%20one.html"});
  EXPECT_TRUE(view->html().empty());
  EXPECT_EQ(webViewObjects(), 1);

  // Loading finished is the one event here that does more than log: it also runs a script that
  // sends the browser's user agent back through the bridge.
  view->def().onLoaded("done");
  EXPECT_TRUE(logged("CallOnLoaded[done]"));
  EXPECT_EQ(view->scripts(), std::vector<std::string>{"Bridge.call('ua=' + navigator.userAgent)"});
  view->def().onStarted("a");
  view->def().onError("b");
  view->def().onHooked("c");
  EXPECT_TRUE(logged("CallOnStarted[a]") && logged("CallOnError[b]") && logged("CallOnHooked[c]"));
  // HTTP errors have no handler on this panel, so whoever calls the callback has to test it first.
  EXPECT_FALSE(view->def().onHttpError);
}

TEST_F(WebViewTest, PlainTextIsShownAsAPageAndMessagesReachTheListeners) {
  auto& page = panel<WebViewPanel>("Page", 800.0f, 100.0f);
  // Content that does not begin like an address is handed to the view as HTML, markup included,
  // and no address is loaded.
  page.content = "Welcome to the <b>run</b>";
  std::vector<std::string> heard;
  const auto connection = page.onCallback().connect([&heard](const std::string& m) { heard.push_back(m); });
  page.gameObject().setActive(true);
  engine.runFrames(1);
  auto* view = views.last();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->html(), std::vector<std::string>{"Welcome to the <b>run</b>"});
  EXPECT_TRUE(view->urls().empty());
  EXPECT_EQ(view->margins(), (WebViewMargins{0, 640, 0, 660, false})) << "h = 560: top 560 - 100 + 180, bottom 100 + 560";
  // An empty message is dropped before it reaches the listeners; only the second one is heard.
  view->def().onMessage("");
  view->def().onMessage("score=3");
  EXPECT_EQ(heard, std::vector<std::string>{"score=3"});
}

TEST_F(WebViewTest, OpeningAnotherPageLeavesExactlyOneWebViewAndBackRemovesBoth) {
  auto& first = panel<WebViewPanel>("First", 1000.0f, 0.0f);
  auto& second = panel<WebViewPanel>("Second", 1000.0f, 0.0f);
  first.content = "http://example.com/a";
  second.content = "file:///tmp/b.html";
  // Both panels open a view in turn, two created in all, but the second opening removes the first
  // one's view, so one remains in the scene.
  first.gameObject().setActive(true);
  second.gameObject().setActive(true);
  engine.runFrames(1);
  EXPECT_EQ(webViewObjects(), 1);
  EXPECT_EQ(views.created(), 2);
  EXPECT_EQ(views.last()->urls(), std::vector<std::string>{"file:///tmp/b.html"});
  // Enabling the first panel again takes the view over from the second, which is still active.
  first.gameObject().setActive(false);
  first.gameObject().setActive(true);
  engine.runFrames(1);
  EXPECT_EQ(webViewObjects(), 1) << "enabling again replaces the view";
  // The live view was opened by the first panel by now, yet going back from the second removes it:
  // the view is shared across the scene, not owned by the panel that opened it. The handler also
  // destroys the second panel itself.
  second.backButtonHandler();
  engine.runFrames(1);
  EXPECT_EQ(webViewObjects(), 0);
  EXPECT_EQ(scene().find("Second"), nullptr);
}

// Margins are worked out in canvas units, scaled and then cut to whole pixels, not rounded: 430 x
// 1.778 = 764.4 becomes 764, and 330 x 1.778 = 586.7 becomes 586.
TEST_F(WebViewTest, TheCustomPanelScalesItsMarginsByTheOverlayCanvasAndFillsItsWordsOnce) {
  GameObject& overlay = scene().createObject("Overlay");
  // The panel takes its scale from the canvas carrying this tag, so the canvas has to exist before
  // the panel is activated.
  overlay.setTag("OverlayCanvas");
  overlay.addComponent<RectTransform>().setSizeDelta({1920.0f, 1080.0f});
  auto& page = panel<petrun::game::WebViewPanelCustom>("Custom", 500.0f, 40.0f);
  // Neither the heading's text nor the page's content is set here, so the words checked below are
  // ones the panel filled in itself.
  page.heading = &scene().createObject("Heading", &page.gameObject()).addComponent<petrun::engine::Text>();
  page.gameObject().setActive(true);
  engine.runFrames(1);
  auto* view = views.last();
  ASSERT_NE(view, nullptr);
  // k = 1920 / 1080; h = (1080 - 500) / 2 = 290; top = k (290 - 40 + 180), bottom = k (40 + 290).
  EXPECT_EQ(view->margins(), (WebViewMargins{0, 764, 0, 586, false}));
  EXPECT_EQ(view->html(), std::vector<std::string>{"content"});
  EXPECT_EQ(page.heading->text(), "heading");
  // WebViewPanel replaces its view on each activation; this panel keeps the one it has, so
  // switching it off and on creates nothing.
  page.gameObject().setActive(false);
  page.gameObject().setActive(true);
  EXPECT_EQ(views.created(), 1) << "it opens once, when first activated";
}

TEST_F(WebViewTest, TheControllerLoadsOnlyHttpAddressesWithItsFixedMargins) {
  // A view is created, placed and shown for both addresses; the file address is simply not loaded,
  // which leaves the view blank.
  for (const char* url : {"http://example.com/a b", "file:///tmp/page.html"}) {
    SCOPED_TRACE(url);
    GameObject& object = scene().createObject("Controller");
    // Url is set before a frame runs, because the controller opens its view during that frame.
    object.addComponent<petrun::game::WebViewController>().Url = url;
    engine.runFrames(1);
    auto* view = views.last();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->margins(), (WebViewMargins{5, 350, 5, 0, false}));
    EXPECT_TRUE(view->visible());
    EXPECT_EQ(view->urls(), std::string(url).starts_with("http") ? std::vector<std::string>{"http://example.com/a%20b"}
                                                                  : std::vector<std::string>{});
    // Unlike WebViewPanel, the controller leaves these callbacks empty, so page messages and
    // errors go nowhere.
    EXPECT_FALSE(view->def().onMessage);
    EXPECT_FALSE(view->def().onError);
  }
}

TEST_F(WebViewTest, HowToPlayOpensTheGuideInTheBrowserAndHidingClosesItsPanelAndView) {
  auto& page = panel<WebViewPanel>("HowToPlayWebview", 1000.0f, 0.0f);
  page.content = "https://example.com/guide";
  auto& screen = scene().createObject("Menu").addComponent<petrun::game::HowToPlayScreen>();
  screen.howToPlayWebview = &page.gameObject();
  page.gameObject().setActive(true);
  engine.runFrames(1);
  ASSERT_EQ(webViewObjects(), 1);
  screen.hideHowToPlay();
  engine.runFrames(1);
  EXPECT_FALSE(page.gameObject().activeSelf());
  // Hiding has to take away the view as well as the panel, because the view is a root object of
  // its own and not a child that would be hidden along with the panel.
  EXPECT_EQ(webViewObjects(), 0);
  screen.showHowToPlay();
  // Exactly one address: neither opening the panel nor hiding it went to the browser.
  EXPECT_EQ(browser.opened(), std::vector<std::string>{"https://example.com/guide"});
}

}  // namespace
