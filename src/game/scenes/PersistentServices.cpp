/*
 * Builds the message bar, the busy indicator, the session, the network, sound and reminder objects
 * and the frame-rate canvas, and joins them by signal subscriptions. `addPersistentServices` runs
 * the sequence, with the bar and the indicator first because the later connections capture
 * references to them. Web traffic drives the indicator and the error texts, while the session and
 * the courier report to the bar. Each subscription is stored on the object its callback captures.
 * The network, sound and reminder parts depend on what the `GameServices` found in the engine
 * offers; the rest is built regardless.
 */
#include "game/scenes/PersistentServices.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundService.h"
#include "game/menu/MesgBar.h"
#include "game/menu/WaitingLoader.h"
#include "game/meta/ApplicationFrameRate.h"
#include "game/meta/FPS.h"
#include "game/meta/NotificationConsole.h"
#include "game/meta/SafeArea.h"
#include "game/net/JournalCourier.h"
#include "game/net/Session.h"
#include "game/net/WebServiceManager.h"
#include "game/scenes/GameServices.h"
#include "game/scenes/UiBuild.h"
#include "game/state/GameDataManager.h"

namespace petrun::game {

namespace {

// Drawing order of the service canvases: above every scene's UI, the message bar topmost so an
// error stays readable over the busy indicator.
constexpr int kWaitingLoaderOrder = 900;
constexpr int kMesgBarOrder = 1000;
constexpr int kFrameRateOrder = 1100;

constexpr float kPanelBorder = 64.0f;
const engine::Color kDimLayer{0.0f, 0.0f, 0.0f, 0.55f};
const engine::Color kTextShadow = engine::Color::bytes(58, 42, 74, 160);

}  // namespace

MesgBar& buildMesgBar(engine::Scene& scene) {
  using namespace ui_build;
  engine::GameObject& root = canvas(scene, "MesgBar", kMesgBarOrder);
  auto& bar = root.addComponent<MesgBar>();
  engine::GameObject& safeArea = element(root, "SafeArea", stretched());
  safeArea.addComponent<SafeArea>();
  bar.mesgBar = &element(safeArea, "Bar", at({0.5f, 1.0f}, {0.0f, MesgBar::kHiddenY}, {1200.0f, 170.0f}, {0.5f, 1.0f}));
  // Only this child is switched off. The `MesgBar` component sits on the canvas root, which stays
  // active, so it can still be told to show a text.
  bar.mesgBar->setActive(false);
  // The holder starts 20 below the bar's top and is 150 high, so it ends exactly at the bar's
  // height of 170. Change the three numbers together.
  bar.holder = &image(*bar.mesgBar, "Holder", at({0.5f, 1.0f}, {0.0f, -20.0f}, {1200.0f, 150.0f}, {0.5f, 1.0f}), "panel");
  bar.holder->setSliced(kPanelBorder);
  bar.txt = &label(bar.holder->gameObject(), "Text", stretched({48.0f, 12.0f}), "", 46.0f);
  // Texts from the web service and the session have no length limit here, so long ones wrap
  // instead of running past the holder's sides.
  bar.txt->setWrap(true);
  bar.txt->setShadow(kTextShadow, 3.0f);
  return bar;
}

WaitingLoader& buildWaitingLoader(engine::Scene& scene) {
  using namespace ui_build;
  engine::GameObject& root = canvas(scene, "WaitingLoader", kWaitingLoaderOrder);
  auto& indicator = root.addComponent<WaitingLoader>();
  auto& dim = image(root, "Loader", stretched(), "", kDimLayer);
  dim.setOverlay(true);  // a panel's close button stays pressable under it
  // The spinner and the label are children of the dim layer, so switching this one object hides or
  // shows all three.
  indicator.loader = &dim.gameObject();
  indicator.loader->setActive(false);
  indicator.spinner = &image(dim.gameObject(), "Spinner", at({0.5f, 0.5f}, {0.0f, 30.0f}, {180.0f, 180.0f}), "coin_0");
  // A press on the coin is left to the dim layer beneath it, which holds the overlay rule.
  indicator.spinner->setRaycastTarget(false);
  // The list starts with the picture the spinner was created with, so the first frame brings no
  // visible change.
  indicator.spinnerFrames = {"coin_0", "coin_1", "coin_2", "coin_3", "coin_4", "coin_5"};
  label(dim.gameObject(), "Label", at({0.5f, 0.5f}, {0.0f, -110.0f}, {800.0f, 80.0f}), "Please wait", 44.0f)
      .setShadow(kTextShadow, 3.0f);
  return indicator;
}

void buildFrameRate(engine::Scene& scene) {
  using namespace ui_build;
  engine::GameObject& root = canvas(scene, "ApplicationFrameRate", kFrameRateOrder);
  // Added before the debug check, so the frame-rate setter exists with the setting off too; only
  // the counter depends on it.
  root.addComponent<ApplicationFrameRate>();
  // The developer's counter: the average frame rate of the run, top left, with the debug setting.
  if (!GameDataManager::settings().debug) return;
  engine::Text& counter = label(root, "FPS", at({0.0f, 1.0f}, {20.0f, -20.0f}, {260.0f, 50.0f}, {0.0f, 1.0f}), "", 34.0f);
  counter.setAlignment(engine::Text::Align::MiddleLeft);
  counter.setShadow(kTextShadow, 2.0f);
  counter.gameObject().addComponent<FPS>();
}

void connectWebFeedback(WebServiceManager& web, WaitingLoader& indicator, MesgBar& bar) {
  // The captured object and the holder of the link are the same here and in the next two
  // connections. Keep them paired: a link held elsewhere could leave a callback referring to a
  // destroyed indicator or bar.
  indicator.busyLink = web.busy().connect([&indicator] { indicator.show(); });
  indicator.idleLink = web.idle().connect([&indicator] { indicator.hide(); });
  bar.serviceErrorLink = web.errorText().connect([&bar](const std::string& text) { bar.show(text, true); });
}

void connectProgressNotices(JournalCourier* courier, MesgBar& bar) {
  // Without a network backend there is no courier and nothing can be refused, but the storage
  // notice below is still needed.
  if (courier != nullptr) {
    bar.refusalLink = courier->refused().connect([&bar](const JournalEntry& entry, const std::string&) {
      // Refusals of other kinds of entry pass without a message. The service's own reason, the
      // unnamed second argument, is not shown either.
      if (entry.kind == ChangeKind::BuyItem || entry.kind == ChangeKind::BuyLives) {
        bar.show("Purchase failed, please try again", true);
      }
    });
  }
  // Shared by the signal and the direct call below, so both ways mark the notice as shown before
  // the bar displays it.
  const auto tell = [&bar] {
    GameDataManager::storageNoticeShown();
    bar.show("Progress cannot be kept on this device: its storage is full or read-only.", true);
  };
  bar.storageLink = GameDataManager::storageFailed().connect(tell);
  // A storage failure signalled before this connection existed would go unseen by it, so a notice
  // already due is given at once.
  if (GameDataManager::storageNoticeDue()) tell();
}

void connectSessionFeedback(Session& session, MesgBar& bar) {
  bar.sessionProblemLink = session.problem().connect([&bar](const std::string& text) { bar.show(text, true); });
}

void addPersistentServices(engine::Scene& scene) {
  MesgBar& bar = buildMesgBar(scene);
  WaitingLoader& indicator = buildWaitingLoader(scene);
  // The sign-in is kept whether or not the app has a network backend.
  Session& session = scene.createObject("Session").addComponent<Session>();
  connectSessionFeedback(session, bar);
  // Stays null unless the web service manager is built too; `connectProgressNotices` accepts that.
  JournalCourier* courier = nullptr;
  if (const GameServices* services = scene.engine().services().find<GameServices>()) {
    // Both are required: with either one missing, neither the web service manager nor the courier
    // is created. Reachability is not part of the condition.
    if (services->http != nullptr && services->certificates != nullptr) {
      WebServiceManagerDef def{services->http, services->certificates, services->reachability, &session,
                               GameDataManager::settings(), &GameDataManager::log()};
      // Copies brought by a later scene connect to each other and are destroyed together.
      connectWebFeedback(scene.createObject("WebServiceManager").addComponent<WebServiceManager>(std::move(def)),
                         indicator, bar);
      courier = &scene.createObject("JournalCourier").addComponent<JournalCourier>();
      // The pointer is captured by value because `courier` is a local variable. A capture by
      // reference would dangle once this function returns, while the courier object lives on in
      // the scene.
      courier->sessionLink = session.confirmed().connect([courier] { courier->flush(); });
    }
    if (services->audio != nullptr && services->sounds != nullptr) buildSoundService(scene, *services->audio, *services->sounds);
    if (services->notifications != nullptr) {
      scene.createObject("NotificationConsole").addComponent<NotificationConsole>(NotificationConsoleDef{services->notifications, {}});
    }
  }
  // Stands outside the branches above so that the storage notice also works without any
  // `GameServices`.
  connectProgressNotices(courier, bar);
  buildFrameRate(scene);
}

}  // namespace petrun::game
