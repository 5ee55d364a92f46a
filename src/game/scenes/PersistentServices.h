#pragma once

namespace petrun::engine {
class Scene;
}

namespace petrun::game {

class JournalCourier;
class MesgBar;
class Session;
class WaitingLoader;
class WebServiceManager;

/// Adds the objects of the services kept for the whole app run to `scene`: the player's
/// Session, the web service manager (which takes its credentials from that Session) with the journal's
/// courier (which sends at once whenever that Session confirms a sign-in), the sound service and the reminder scheduler (when the app provided a GameServices
/// with their backends through the engine's services), the message bar, the busy indicator and the frame-rate
/// setter (with the debug setting, also the frame-rate counter). The loading-screen and menu builders call it first (every run is reached through the loading screen). On the first scene they become the persistent
/// services; in later scenes the copies destroy themselves when they wake.
void addPersistentServices(engine::Scene& scene);

/// Shows the busy indicator while the pipeline's requests run and its error texts on the bar.
/// The indicator and the bar hold the subscriptions.
void connectWebFeedback(WebServiceManager& web, WaitingLoader& indicator, MesgBar& bar);
/// Shows on the bar what the session tells the player when the service cannot answer for it.
void connectSessionFeedback(Session& session, MesgBar& bar);

/// Shows on the bar a purchase the service refused ("Purchase failed, please try again") and,
/// once, that the data folder cannot keep progress. The bar holds the subscriptions.
void connectProgressNotices(JournalCourier* courier, MesgBar& bar);

/// The message bar: a top-of-screen canvas whose bar, inside the safe area, starts hidden.
MesgBar& buildMesgBar(engine::Scene& scene);
/// The busy indicator: a dim layer over everything that catches presses (but on close buttons),
/// with a spinning coin.
WaitingLoader& buildWaitingLoader(engine::Scene& scene);
/// The frame-rate setter on a canvas of its own, which with the debug setting shows the `FPS`
/// counter in the top-left corner.
void buildFrameRate(engine::Scene& scene);

}  // namespace petrun::game
