/*
 * Exercises the version checks from the text up: number parsing, the search for a version in a
 * store page, then both checkers running inside built meta panels. The panel tests script the
 * service's reply through the base fixture's server, while store pages come from an HttpClient
 * double that a frame hook polls, so a store answer needs a frame to arrive. Settings have to be
 * bound before the panels are built, which is why withApp comes before rebuild or build. The two
 * checks use separate pop-ups and compare differently: the service's as numbers, the store's as
 * text.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/meta/CheckAppVertion.h"
#include "game/meta/CheckAppVertionUsingStoreLink.h"
#include "game/meta/StorePageVersion.h"
#include "game/meta/VersionInfo.h"
#include "game/scenes/GameServices.h"
#include "engine/net/HttpClient.h"
#include "game/state/GameDataManager.h"
#include "platform/http/CurlHttpClient.h"
#include "game/meta/MetaPanelsFixture.h"

namespace {

using petrun::game::CheckAppVertion;
using petrun::game::CheckAppVertionUsingStoreLink;
using petrun::game::GameDataManager;
using petrun::game::VersionInfo;

// Text that is not a plain decimal yields 0 rather than an error, so 0 doubles as "no number".
// Surrounding spaces are ignored, and a digit may be absent on one side of the point but not on
// both: ".5" is 0.5 and "-1." is -1, while "." is 0. A three-part version such as "1.0.5" is not a
// decimal and also gives 0.
TEST(VersionInfo, OnlyPlainDecimalNumbersCount) {
  struct Case {
    const char* text;
    float value;
  };
  const Case cases[] = {{"1.3", 1.3f}, {"2", 2.0f}, {" 1.10 ", 1.1f}, {"1.0.5", 0.0f}, {"", 0.0f},
                        {"v1.2", 0.0f}, {"1.2beta", 0.0f}, {"1e3", 0.0f}, {"nan", 0.0f},
                        {".5", 0.5f}, {"-1.", -1.0f}, {".", 0.0f}, {"1..2", 0.0f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(VersionInfo::parseVersion(c.text), c.value) << c.text;
  // A reply may carry any length of text; it is checked without exhausting the stack.
  EXPECT_FLOAT_EQ(VersionInfo::parseVersion("1." + std::string(1'000'000, '0')), 1.0f);
  EXPECT_FLOAT_EQ(VersionInfo::parseVersion(std::string(1'000'000, '9')), 0.0f);  // too large for a float
  // A JSON number is accepted and kept as text, so 1.4 reads back as "1.4", and keys other than
  // the platforms' are ignored. A root that is not an object, or a platform value that is one,
  // throws instead.
  EXPECT_EQ(VersionInfo::read(R"({"android":"1.3","ios":1.4,"other":true})").ios, "1.4");
  EXPECT_THROW(VersionInfo::read("[]"), std::invalid_argument);
  EXPECT_THROW(VersionInfo::read(R"({"android":{"v":1}})"), std::invalid_argument);
}

// The entry has to follow the label on the same line with at least one character between them, and
// has the form ">VERSION</span>". In "<b>2</b> <i>3.1</span>" the 2 is passed over because "</b>"
// follows it, so 3.1 is the answer. A number ahead of the label, like the 9 in the last case, does
// not count.
TEST(StoreVersion, IsTheNumberInTheFirstCurrentVersionEntry) {
  struct Case {
    std::string page;
    std::optional<std::string> version;
  };
  const Case cases[] = {
      {R"(<div>Current Version</div><span class="x"><div><span class="htlgb">1.2.0</span></div></span>)", "1.2.0"},
      {"<p>Updated</p>", std::nullopt},
      {"Current Version <span>beta</span>", std::nullopt},
      {"Current Version>1.0</span>", std::nullopt},                      // nothing between label and entry
      {"Current Version\n<span>1.0</span>", std::nullopt},              // the entry is on another line
      {"Current Version <b>2</b> <i>3.1</span>", "3.1"},                 // the first ">VERSION</span>"
      {"Current Version x\nCurrent Version <span>4.5</span>", "4.5"},  // a later label on a later line
      {"<span>9</span> Current Version <span>1.1</span>", "1.1"},
  };
  for (const Case& c : cases) EXPECT_EQ(petrun::game::storePageVersion(c.page), c.version) << c.page;
}

TEST(StoreVersion, ALongOneLinePageIsReadWithoutExhaustingTheStack) {
  // Store pages are often one minified line of hundreds of kilobytes.
  const std::string filler(2'000'000, 'x');
  // With a label but no entry the search has to run through all two million characters before
  // giving up, the case where a matcher that recurses per character would go deepest.
  EXPECT_EQ(petrun::game::storePageVersion("Current Version" + filler), std::nullopt);
  EXPECT_EQ(petrun::game::storePageVersion("Current Version" + filler + "<span>2.4.1</span>" + filler), "2.4.1");
}

/// Answers every GET with the page text it holds, in the next poll; records the addresses.
class StorePages final : public petrun::engine::HttpClient {
 public:
  // Only queues the completion; calling it here would answer the caller before send has returned.
  void send(petrun::engine::HttpRequest request, Completion onComplete) override {
    asked.push_back(request.url);
    pageLimit = request.maxReplyBytes;
    queued_.push_back(std::move(onComplete));
  }
  void poll() override {
    // The queue is emptied before any completion runs, so a completion that sends again adds to
    // the fresh queue and is answered in the next poll, without changing the vector being
    // iterated.
    auto due = std::move(queued_);
    queued_.clear();
    // The page is read at poll time, so a test may set it after the request was sent, as long as
    // no frame has run since.
    for (auto& complete : due) complete(petrun::engine::HttpReply{200, page, petrun::engine::TransportFailure::None, ""});
  }
  std::size_t inFlight() const override { return queued_.size(); }

  std::string page;
  std::vector<std::string> asked;
  std::size_t pageLimit = 0;  ///< the last request's reply limit

 private:
  std::vector<Completion> queued_;
};

/// The version checkers as the meta panels builder makes them, against a loopback service and
/// a stand-in store.
class VersionCheckTest : public petrun::test::MetaPanelsFixture {
 protected:
  void SetUp() override {
    MetaPanelsFixture::SetUp();
    // Each frame then delivers the store's waiting replies, so tests need not poll this client
    // themselves.
    engine.addFrameHook([this] { store.poll(); });
    engine.services().provide<petrun::game::GameServices>(&services);
  }
  void TearDown() override {
    // The engine holds a bare pointer to a member of this fixture, so it is withdrawn before the
    // base fixture tears down.
    engine.services().provide<petrun::game::GameServices>(nullptr);
    MetaPanelsFixture::TearDown();
  }
  // Replaces the panels so that the checks start afresh under the current settings. The frame
  // after destroy lets the old Canvas go before a new one is built; otherwise a lookup by the path
  // "Canvas/..." could find the old one. The last frame lets the new checkers run and the store
  // client answer.
  void rebuild() {
    for (auto* root : engine.scenes().activeScene().roots()) {
      if (root->name() == "Canvas") root->destroy();
    }
    engine.runFrames(1);
    build();
    engine.runFrames(1);
  }

  // A missing pop-up records a failure and returns false, so a test expecting a hidden pop-up
  // cannot pass merely because none was built.
  bool popupShown(const char* name = "UpdatePopup") {
    auto* popup = engine.scenes().find("Canvas/" + std::string(name));
    EXPECT_NE(popup, nullptr) << name;
    return popup && popup->activeSelf();
  }
  // An empty storePage, the default, leaves the store check out of the panels altogether.
  void withApp(const std::string& appVersion, const std::string& storePage = "") {
    auto s = settings();
    s.appVersion = appVersion;
    s.storePageURL = storePage;
    s.storeLinkURL = "https://store.example.com/petrun";
    rebind(s);
  }

  StorePages store;
  petrun::game::GameServices services{.http = &store};
};

TEST_F(VersionCheckTest, TheServicesVersionAboveTheAppsShowsThePopUpAtStart) {
  struct Case {
    const char* app;
    const char* service;
    bool shown;
  };
  // Two plain decimals compare by value: 1.25 is below 1.3, although comparing the parts as
  // integers would put 25 above 3. With three parts the order goes part by part, and a missing
  // part counts as zero, so "1.0" equals "1.0.0". A service version without a number prompts
  // nobody, whereas an app version without one is below any the service names here.
  const Case cases[] = {{"1.2", "1.3", true},      {"1.2", "1.2", false},     {"1.2", "1.1", false},
                        {"1.25", "1.3", true},     {"1.0.5", "1.1", true},    {"1.2", "1.0.5", false},
                        {"1.0.0", "1.0.1", true},  {"1.0.0", "2.0.0", true},  {"1.0.0", "1.0.0", false},
                        {"1.0.1", "1.1", true},    {"1.1", "1.0.9", false},   {"1.0", "1.0.0", false},
                        {"1.0.0", "soon", false},  {"dev", "1.0.1", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.app) + " against " + c.service);
    withApp(c.app);
    // The ios value is above every app version listed, so a check that compared the wrong
    // platform's field would show the pop-up in the cases that expect none.
    server.script("/api/v2/general/version", 200, std::string(R"({"android":")") + c.service + R"(","ios":"9.9"})");
    rebuild();
    EXPECT_EQ(popupShown(), c.shown);
  }
  // Both lines come from the case of app 1.2 against service 1.1: the service's value stands first
  // and the app's second, with one line for each of the reply's two fields.
  EXPECT_TRUE(logged("1.1 | 1.2 android"));
  EXPECT_TRUE(logged("9.9 | 1.2 android"));
  // Works on the panels of the last case, whose pop-up is showing.
  click(panels.updatePopup, "Window/UpdateButton");
  EXPECT_EQ(browser.opened(), std::vector<std::string>{"https://store.example.com/petrun"});
}

TEST_F(VersionCheckTest, AVersionCheckAwaitingItsAnswerLeavesTheMenuFreeAndThePromptOpensWhenItComes) {
  withApp("1.0.0");
  server.script("/api/v2/general/version", {{200, R"({"android":"1.0.1"})", std::chrono::milliseconds(1500)}});
  manager();
  panels = petrun::game::buildMetaPanels(petrun::game::ui_build::canvas(engine.scenes().activeScene(), "Canvas"));
  engine.runFrames(30);
  // Makes sure the answer is still outstanding; without this the two checks below could pass after
  // the request had already finished.
  ASSERT_EQ(http.inFlight(), 1u);
  EXPECT_FALSE(waitingLoader->isShown()) << "no busy indicator over the menu's panels";
  EXPECT_FALSE(popupShown());
  poll();
  EXPECT_TRUE(popupShown());
}

TEST_F(VersionCheckTest, AVersionReplyOfAnotherShapeIsDropped) {
  withApp("1.0");
  // An array is a shape VersionInfo::read throws on, so this also shows that the exception does
  // not escape from the check into the frame.
  server.script("/api/v2/general/version", 200, R"(["9.9"])");
  build();
  EXPECT_FALSE(popupShown());
}

TEST_F(VersionCheckTest, TheStorePageIsReadOnlyWhenSetAndComparedAsText) {
  struct Case {
    const char* store;
    bool shown;
  };
  // As numbers 1.2 and 1.2.0 would be equal, as 1.0 and 1.0.0 are for the service's check; as text
  // they differ, so the store's pop-up opens.
  const Case cases[] = {{"1.2", false}, {"1.2.0", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.store);
    withApp("1.2", "https://store.example.com/details?id=petrun&hl=en");
    // The service names the app's own version, which leaves the store page as the only possible
    // cause of a pop-up.
    server.script("/api/v2/general/version", 200, R"({"android":"1.2"})");
    store.page = std::string("<h>Current Version</h><div><span>") + c.store + "</span></div>";
    rebuild();
    EXPECT_EQ(text(panels.updatePopup->parent(), "CheckAppVertionUsingStoreLink/Text"),
              "Vr. " + std::string(c.store) + " | 1.2");
    EXPECT_EQ(popupShown("StoreUpdatePopup"), c.shown);
    EXPECT_FALSE(popupShown()) << "the service's check has its own pop-up";
  }
  // One request for each of the two cases, with the query string passed on unchanged.
  EXPECT_EQ(store.asked, std::vector<std::string>(2, "https://store.example.com/details?id=petrun&hl=en"));
  EXPECT_GT(store.pageLimit, petrun::platform::CurlHttpClientDef{}.maxReplyBytes)
      << "a store page may be larger than the service replies the client is bounded to";
  withApp("1.2", "");
  rebuild();
  EXPECT_EQ(engine.scenes().find("Canvas/CheckAppVertionUsingStoreLink"), nullptr);
  EXPECT_EQ(store.asked.size(), 2u) << "no address, no request";
}

TEST_F(VersionCheckTest, AStorePageWithoutAVersionChangesNothing) {
  withApp("1.2", "https://store.example.com/details");
  server.script("/api/v2/general/version", 200, R"({"android":"1.2"})");
  store.page = "<html>maintenance</html>";
  rebuild();
  // The label stays empty rather than showing the app's version alone, since it is written only
  // once a store version is found.
  EXPECT_EQ(text(panels.updatePopup->parent(), "CheckAppVertionUsingStoreLink/Text"), "");
  EXPECT_FALSE(popupShown("StoreUpdatePopup"));
}

}  // namespace
