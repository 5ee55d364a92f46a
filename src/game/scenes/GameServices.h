#pragma once

namespace petrun::engine {
class AudioDevice;
class CertificateReader;
class HttpClient;
class NetworkReachability;
class LocalNotifications;
}  // namespace petrun::engine

namespace petrun::game {

class SoundLibrary;

/// The app-wide services the scene builders hand to the components they create. Every pointer
/// outlives all scenes; the app owns them.
struct GameServices {
  engine::HttpClient* http = nullptr;                  ///< polled once per frame by the app
  const engine::CertificateReader* certificates = nullptr;
  engine::AudioDevice* audio = nullptr;
  SoundLibrary* sounds = nullptr;                      ///< the clips, read or made as they are needed
  bool autoplay = false;                               ///< runs are played by the built-in player
  const engine::NetworkReachability* reachability = nullptr;  ///< whether the device has a network
  engine::LocalNotifications* notifications = nullptr;  ///< where the reminders are scheduled
  /// The game runs in a desktop window that the player may close from inside: the settings offer
  /// QUIT, and Escape on the menu asks whether to quit.
  bool offersQuit = false;
};

}  // namespace petrun::game
