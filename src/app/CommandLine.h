#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace petrun::app {

/// What the player or a test asked for on the command line.
struct AppOptions {
  bool headless = false;
  std::filesystem::path dataDir;     ///< empty: the platform's data folder
  std::filesystem::path configFile;  ///< empty: PETRUN_CONFIG, or none
  std::filesystem::path scriptFile;
  std::optional<uint64_t> seed;
  float fixedDt = 1.0f / 60.0f;      ///< frame time of headless runs, seconds
  std::optional<int64_t> maxFrames;  ///< quit after this many frames
  int windowWidth = 1280;
  int windowHeight = 720;
  std::filesystem::path logFile;
  std::string scene;                 ///< start in this scene, through the loader
  bool autoplay = false;
  /// The built-in player's reaction and its spread, seconds; both 0: the perfect player.
  float autoplayReaction = 0.0f;
  float autoplayJitter = 0.0f;
  bool liveRun = false;              ///< with scene "Gameplay": a live run of the stored profile
  bool paced = false;                ///< headless frames keep pace with the wall clock
};

/// Outcome of parsing: options to run with, or an exit code (help shown, or an error reported).
struct ParsedCommandLine {
  std::optional<AppOptions> options;
  int exitCode = 0;
};

/// Parses argv; prints help or a clear error to the console itself.
ParsedCommandLine parseCommandLine(int argc, char** argv);

}  // namespace petrun::app
