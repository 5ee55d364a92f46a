/*
 * Puts the desktop game together from the command's options and runs it. The App constructor opens
 * the log, builds the backends held in Parts, then the engine, the game's shared state, the
 * optional script, the services, the scenes and last the front end, and asks for the loading
 * scene. That order matters, because later steps take references or pointers to what earlier ones
 * built. run() then hands the main loop to the front end and turns the script's outcome into the
 * exit code. Start-up problems such as bad settings or an unreadable script leave the constructor
 * as std::runtime_error.
 */
#include "app/App.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <stdexcept>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "common/InstallLayout.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/script/ScriptParser.h"
#include "engine/script/ScriptRunner.h"
#include "engine/services/FileIO.h"
#include "game/audio/SoundBankCache.h"
#include "game/audio/SoundLibrary.h"
#include "game/audio/SoundManager.h"
#include "game/scenes/GameServices.h"
#include "game/scenes/GameplayScene.h"
#include "game/scenes/LoaderScene.h"
#include "game/scenes/MainMenuScene.h"
#include "game/state/GameDataManager.h"
#include "game/state/Settings.h"
#include "platform/desktop/BrowserWebViewFactory.h"
#include "platform/desktop/DataFolder.h"
#include "platform/haptics/SdlRumbleHaptics.h"
#include "platform/http/CurlHttpClient.h"
#include "platform/http/InterfaceReachability.h"
#include "platform/http/OpenSslCertificateReader.h"
#include "platform/notifications/FileLocalNotifications.h"
#include "platform/openal/OpenAlAudioDevice.h"
#include "platform/sdl/SdlFrontend.h"
#include "protocol/PlayerJson.h"
#include "protocol/TokenText.h"

namespace petrun::app {

// Does nothing with a C library other than glibc.
void configureAllocator() {
#if defined(__GLIBC__)
  // Setting the threshold, even to glibc's usual 128 KiB, stops glibc from raising it as large
  // blocks are freed. Blocks from that size on thus keep getting their own mapping, which goes
  // back to the system when freed instead of staying in the heap.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

namespace {
std::filesystem::path resourceRoot() { return common::resourceFolder("petrun", PETRUN_RESOURCE_DIR); }

// The option wins over PETRUN_CONFIG, and a variable set to nothing counts as unset. An empty path
// means there is no overlay to read.
std::filesystem::path configFile(const AppOptions& options) {
  if (!options.configFile.empty()) return options.configFile;
  const char* fromEnvironment = std::getenv("PETRUN_CONFIG");
  return fromEnvironment && *fromEnvironment ? std::filesystem::path(fromEnvironment) : std::filesystem::path();
}

// Lays one file's values over `settings`. A file that cannot be read and text that overlay()
// rejects both end as a runtime_error naming the file, so the user can tell which of the two
// settings files is at fault.
void overlayFile(game::Settings& settings, const std::filesystem::path& file) {
  const auto text = engine::readTextFile(file);
  if (!text) throw std::runtime_error("cannot read settings file " + file.string());
  try {
    settings.overlay(*text);
  } catch (const std::invalid_argument& error) {
    throw std::runtime_error(file.string() + ": " + error.what());
  }
}

/// The game's shared state for scene dumps, with tokens masked.
nlohmann::ordered_json gameState() {
  using game::GameDataManager;
  nlohmann::ordered_json state;
  state["SceneToLoad"] = GameDataManager::SceneToLoad;
  state["isGuest"] = GameDataManager::isGuest;
  state["isPractice"] = GameDataManager::isPractice;
  state["isGameplayActive"] = GameDataManager::isGameplayActive;
  // The mask works on JSON text, so the player is written out, masked and parsed back. With no
  // player loaded the key stays, holding null.
  state["playerAttributes"] = GameDataManager::playerAttributes
                                  ? nlohmann::ordered_json::parse(protocol::maskTokensInJson(
                                        protocol::player_json::write(*GameDataManager::playerAttributes)))
                                  : nlohmann::ordered_json();
  return state;
}

/// The service's requests are bounded by the settings' request time, connecting by at most 10 s of it.
platform::CurlHttpClientDef httpLimits(const game::Settings& settings) {
  // A request time of 4000 ms gives 4 s for both limits; 30000 ms gives 10 s to connect and 30 s
  // in all.
  const std::chrono::milliseconds request{settings.requestTimeoutMs};
  return {.connectTimeout = std::min(request, std::chrono::milliseconds{10'000}), .requestTimeout = request, .caFile = {}};
}

// The shipped settings.json is required and comes first, so the user's file overrides it. The
// check runs once, after both, and so judges the combined values, not either file alone.
game::Settings loadSettings(const std::filesystem::path& resources, const AppOptions& options) {
  game::Settings settings;
  overlayFile(settings, resources / "settings.json");
  if (const auto overlay = configFile(options); !overlay.empty()) overlayFile(settings, overlay);
  try {
    settings.check();
  } catch (const std::invalid_argument& error) {
    throw std::runtime_error(std::string("unsafe settings: ") + error.what());
  }
  return settings;
}
}  // namespace

/// Declared in the order they are built; destroyed in reverse, so every scene (inside the
/// engine) goes before the backends its components use, and the front end before the engine.
struct App::Parts {
  // The constructor's initialisers read earlier members: settings needs resources, http needs
  // settings, and sounds and notifications need dataFolder. Moving a member can make one of them
  // read a value not yet built.
  std::filesystem::path resources;
  std::filesystem::path dataFolder;
  game::Settings settings;
  std::unique_ptr<engine::AudioDevice> audio;
  platform::SdlRumbleHaptics haptics;
  platform::CurlHttpClient http;
  platform::OpenSslCertificateReader certificates;
  platform::InterfaceReachability reachability;
  game::SoundLibrary sounds;
  platform::FileLocalNotifications notifications;
  /// Made once the engine's service registry exists; it looks the browser opener up there.
  std::unique_ptr<platform::BrowserWebViewFactory> webViews;
  // Kept as a member because the engine's service registry is given its address, not a copy.
  game::GameServices services;
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<engine::ScriptRunner> script;
  std::unique_ptr<platform::SdlFrontend> frontend;

  Parts(const AppOptions& options, engine::Log& log)
      : resources(resourceRoot()),
        dataFolder(options.dataDir.empty() ? platform::defaultDataFolder() : options.dataDir),
        settings(loadSettings(resources, options)),
        audio(platform::OpenAlAudioDevice::openOrSilent(&log)),
        haptics(&log),
        http(httpLimits(settings)),
        // Synthesised on a worker on the first start only (the menu theme and the run's first one
        // first); later starts read the bank kept in the data folder, a music track at a time.
        sounds(dataFolder / game::SoundBankCache::kFileName, {game::SoundManager::kMenuTrack, game::SoundManager::kRunTrack}, &log),
        notifications(dataFolder / "Notifications.json", &log) {}
};

App::App(const AppOptions& options) : options_(options) {
  // The log opens before Parts is built, since the backends get a pointer to it while they are
  // constructed.
  if (!log_.openFile(options.logFile)) throw std::runtime_error("cannot open the log file " + options.logFile.string());
  // Without a log file, messages go to stderr; run() relies on this when it decides whether to
  // print a script's failure itself.
  log_.setEchoToStderr(options.logFile.empty());
  parts_ = std::make_unique<Parts>(options_, log_);
  Parts& p = *parts_;
  // A folder named with --data-dir may be any folder of the user's: it is not narrowed.
  platform::prepareDataFolder(p.dataFolder, options_.dataDir.empty() ? platform::ExistingFolder::MakeOwnerOnly
                                                                     : platform::ExistingFolder::LeaveAsIs);

  engine::EngineDef engineDef;
  engineDef.fixedFrameTime = options.fixedDt;
  engineDef.dataFolder = p.dataFolder;
  engineDef.resourceRoot = p.resources;
  engineDef.log = &log_;
  // Without a seed option the engine definition keeps its own default.
  if (options.seed) engineDef.seed = *options.seed;
  p.engine = std::make_unique<engine::Engine>(engineDef);
  // The hook holds a reference to http, which Parts declares before the engine and so destroys
  // after it.
  p.engine->addFrameHook([&http = p.http] { http.poll(); });
  // A termination signal is picked up here, between pieces of frame work, so the quit is asked for
  // from the main loop and not from a signal handler.
  p.engine->addFrameHook([this, &engine = *p.engine] {
    if (signals_.requested()) engine.requestQuit();
  });

  // Needs the engine's resources and preferences, so it cannot move above the engine's
  // construction; the load that follows works on what is bound here.
  game::GameDataManager::bind({p.dataFolder, &p.engine->resources(), &log_, &p.engine->preferences(),
                               p.settings});
  game::GameDataManager::EnsureLoaded();

  // The script's frame hook goes before the front end's, so its input is routed in the same frame.
  if (!options.scriptFile.empty()) startScript(options.scriptFile);

  p.services = {.http = &p.http,
                .certificates = &p.certificates,
                .audio = p.audio.get(),
                .sounds = &p.sounds,
                .autoplay = options.autoplay,
                .reachability = &p.reachability,
                .notifications = &p.notifications,
                .offersQuit = true};
  // The registry is keyed by type: the haptics and web view backends are provided under their
  // engine interfaces, so whoever looks them up does not depend on the platform classes.
  p.engine->services().provide<game::GameServices>(&p.services);
  p.engine->services().provide<engine::Haptics>(&p.haptics);
  p.webViews = std::make_unique<platform::BrowserWebViewFactory>(p.dataFolder / "WebPage.html", p.engine->services(), &log_);
  p.engine->services().provide<engine::WebViewFactory>(p.webViews.get());
  registerScenes(p.engine->scenes());

  platform::SdlFrontendDef frontendDef;
  frontendDef.video.width = options.windowWidth;
  frontendDef.video.height = options.windowHeight;
  frontendDef.video.headless = options.headless;
  frontendDef.pacedHeadless = options.paced;
  frontendDef.spriteFolders = {p.resources / "sprites"};
  frontendDef.rasterCacheFolder = p.dataFolder / "sprite-rasters";
  // The script's callbacks reach through p.frontend, which is null until this line, so no frame
  // may run before it.
  p.frontend = std::make_unique<platform::SdlFrontend>(*p.engine, frontendDef);
  log_.info("Pet Run " + p.settings.appVersion + " started, data folder " + p.dataFolder.string());
  openFirstScene(options.scene);
}

void App::registerScenes(engine::SceneManager& scenes) {
  scenes.registerScene("Loader", game::buildLoaderScene);
  scenes.registerScene("MainMenu", game::buildMainMenuScene);
  const game::GameplaySceneDef gameplay{.autoplay = options_.autoplay, .runFlow = true};
  // The definition is captured by value because the scene manager keeps the builder after this
  // function has returned.
  scenes.registerScene("Gameplay", [gameplay](engine::Scene& scene) { game::buildGameplayScene(scene, gameplay); },
                       game::prepareGameplayScene);
}

/// Every start goes through the loading screen; "Gameplay" alone starts a practice run of the
/// stored player (a guest when nobody is signed in), or with --live-run a live run.
void App::openFirstScene(const std::string& requested) {
  using game::GameDataManager;
  if (requested == "Gameplay") {
    // The flags are set only when Gameplay is asked for by name: without --live-run isPractice
    // becomes true, and an empty stored email makes the player a guest. Other starts leave both as
    // they were.
    GameDataManager::isPractice = !options_.liveRun;
    GameDataManager::isGuest = GameDataManager::GetEmail().empty();
  }
  // An empty name or "Loader" leaves SceneToLoad alone; storing "Loader" would name the loading
  // scene as its own successor. "MainMenu", for example, is stored and the loader is still opened
  // first.
  if (!requested.empty() && requested != "Loader") GameDataManager::SceneToLoad = requested;
  parts_->engine->scenes().loadScene("Loader");
}

// Defined here, where Parts is a complete type, as destroying parts_ requires.
App::~App() = default;

platform::SdlFrontend& App::frontend() { return *parts_->frontend; }

// Parses the whole file before building the runner, so a faulty script stops the start-up. The
// constructor calls this before the front end exists, which is why the callbacks below look up
// p.frontend when they are called instead of capturing the front end itself.
void App::startScript(const std::filesystem::path& file) {
  std::vector<engine::ScriptAction> actions;
  try {
    actions = engine::ScriptParser::parseFile(file);
  } catch (const engine::ScriptError& error) {
    throw std::runtime_error(error.what());
  }
  Parts& p = *parts_;
  engine::ScriptRunnerDef def;
  def.screenSize = [&p] { return p.frontend->device().outputSize(); };
  def.screenshot = [&p](const std::filesystem::path& shot) { p.frontend->renderSystem().requestScreenshot(shot); };
  def.screenshotSaved = [&p] { return p.frontend->renderSystem().lastScreenshotSaved(); };
  def.keyDown = [&p](const std::string& key) { p.frontend->ui().keyDown(key); };
  def.state = [&p] {
    auto state = gameState();
    // The cast drops the fraction: 0.0169 s is shown as 16.
    state["longestFrameMs"] = static_cast<int64_t>(p.frontend->longestFrameSeconds() * 1000.0);
    return state;
  };
  def.hitAt = [&p](engine::Vec2 at) { return p.frontend->ui().raycast(at); };
  p.script = std::make_unique<engine::ScriptRunner>(*p.engine, std::move(actions), file.string(), std::move(def));
}

int App::run() {
  // 0 stands for no --max-frames.
  const int limit = options_.maxFrames ? static_cast<int>(*options_.maxFrames) : 0;
  parts_->frontend->run(limit);
  log_.info("longest frame " + std::to_string(static_cast<int64_t>(parts_->frontend->longestFrameSeconds() * 1000.0)) +
            " ms");
  // The loop can end while the script still has steps left. The script is then abandoned with a
  // reason that tells a termination signal from a used-up frame limit. This comes before the
  // failure test below, so that what abandon() records can count towards the exit code.
  if (parts_->script && !parts_->script->failed() && !parts_->script->finished()) {
    parts_->script->abandon(signals_.requested() ? std::string("the script had not finished when a termination signal came")
                                                 : "the script had not finished after " + std::to_string(limit) +
                                                       " frames (--max-frames)");
  }
  if (parts_->script && parts_->script->failed()) {
    // Printed only when the log goes to a file; otherwise the log is already echoed to stderr.
    if (!options_.logFile.empty()) std::cerr << "petrun: " << *parts_->script->failure() << '\n';
    return 1;
  }
  // A run without a script ends here too, so only a failed script gives exit code 1.
  return 0;
}

}  // namespace petrun::app
