/*
 * Checks that a web view from the browser factory turns a load into a call on the UrlOpener
 * service and reports the outcome through its callbacks. SetUp registers a recording opener,
 * creates the view and gives it callbacks that append to `events`, so a test compares what was
 * opened and what was reported, in order. HTML text reaches the browser through a file at the path
 * given to the factory.
 */
#include "platform/desktop/BrowserWebViewFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ServiceRegistry.h"
#include "engine/device/UrlOpener.h"
#include "engine/services/FileIO.h"
#include "support/TempDir.h"

namespace {

/// The browser web views over a recording opener: what a desktop player's browser is handed.
class BrowserWebViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    services.provide<petrun::engine::UrlOpener>(&browser);
    view = factory.create();
    petrun::engine::WebViewDef def;
    def.onLoaded = [this](const std::string& text) { events.push_back("loaded " + text); };
    def.onError = [this](const std::string& text) { events.push_back("error " + text); };
    view->init(std::move(def));
  }

  petrun::test::TempDir dir;
  petrun::engine::ServiceRegistry services;
  petrun::engine::RecordingUrlOpener browser;
  // Must stay below `dir` and `services`: members are built in declaration order and the factory
  // takes both.
  petrun::platform::BrowserWebViewFactory factory{dir / "WebPage.html", services};
  std::unique_ptr<petrun::engine::WebView> view;
  std::vector<std::string> events;
};

TEST_F(BrowserWebViewTest, AddressesAndHtmlPagesOpenInTheBrowser) {
  view->loadUrl("https://example.com/a%20b");
  view->loadHtml("<p>Hello</p>", "");
  const std::string page = "file://" + std::filesystem::absolute(dir / "WebPage.html").string();
  EXPECT_EQ(browser.opened(), (std::vector<std::string>{"https://example.com/a%20b", page}));
  EXPECT_EQ(petrun::engine::readTextFile(dir / "WebPage.html"), "<p>Hello</p>");
  EXPECT_EQ(events, (std::vector<std::string>{"loaded https://example.com/a%20b", "loaded " + page}));
}

TEST_F(BrowserWebViewTest, WithoutABrowserTheViewReportsAnError) {
  // Replacing the service after init shows that the view looks the opener up when it loads, not
  // once at the start.
  services.provide<petrun::engine::UrlOpener>(nullptr);
  view->loadUrl("https://example.com/");
  EXPECT_EQ(events, std::vector<std::string>{"error https://example.com/"});
}

}  // namespace
