/*
 * Turns argv into an AppOptions, or into an exit code when help was asked for or an argument is
 * refused. Most options are bound by reference, so the parse writes them straight into the struct.
 * The window size, seed and frame count land in locals first and are copied over only after the
 * parse succeeds, because one needs splitting and the others must stay unset when not given.
 */
#include "app/CommandLine.h"

#include <limits>
#include <regex>

#include <CLI/CLI.hpp>

namespace petrun::app {

namespace {
void parseWindowSize(const std::string& text, AppOptions& options) {
  // Each side has two to five digits and no leading zero, so 10 to 99999: std::stoi below can
  // neither fail nor overflow.
  static const std::regex size("^([1-9][0-9]{1,4})x([1-9][0-9]{1,4})$");
  std::smatch match;
  // ValidationError is a CLI::ParseError, so a bad size is reported by the same handler as the
  // library's own errors.
  if (!std::regex_match(text, match, size)) throw CLI::ValidationError("--window", "expected WIDTHxHEIGHT, e.g. 1280x720");
  options.windowWidth = std::stoi(match[1]);
  options.windowHeight = std::stoi(match[2]);
}
}  // namespace

ParsedCommandLine parseCommandLine(int argc, char** argv) {
  AppOptions options;
  CLI::App cli("Pet Run: an endless runner with two pet heroes", "petrun");
  std::string window;
  uint64_t seed = 0;
  int64_t maxFrames = 0;
  cli.add_flag("--headless", options.headless, "run without a window, at a fixed frame time");
  cli.add_option("--data-dir", options.dataDir, "folder for the profile and preferences");
  cli.add_option("--config", options.configFile, "settings file overlaid on the built-in settings")->check(CLI::ExistingFile);
  cli.add_option("--script", options.scriptFile, "drive the game with a script of actions")->check(CLI::ExistingFile);
  auto* seedOption = cli.add_option("--seed", seed, "seed of the run's random generator");
  // The engine never advances a frame by more than 0.1 s, so a longer fixed frame would slow the game.
  cli.add_option("--fixed-dt", options.fixedDt, "frame time of headless runs in seconds (at most 0.1)")
      ->check(CLI::Range(0.001f, 0.1f));
  // Zero and negative counts are refused; leaving the option out is the way to run without a
  // limit.
  auto* framesOption = cli.add_option("--max-frames", maxFrames, "quit after N frames")
                           ->check(CLI::Range(int64_t{1}, int64_t{std::numeric_limits<int>::max()}));
  cli.add_option("--window", window, "window size, WIDTHxHEIGHT");
  cli.add_option("--log-file", options.logFile, "append the developer log to this file");
  cli.add_option("--scene", options.scene, "start in this scene: Loader, MainMenu or Gameplay")
      ->check(CLI::IsMember({"Loader", "MainMenu", "Gameplay"}));
  auto* autoplayFlag = cli.add_flag("--autoplay", options.autoplay, "let the built-in player play the runs");
  cli.add_option("--autoplay-reaction", options.autoplayReaction,
                 "the built-in player acts on a hazard this many seconds after it comes into view (default: the "
                 "perfect player, who sees every hazard ahead at once)")
      ->check(CLI::Range(0.0f, 5.0f))
      ->needs(autoplayFlag);
  cli.add_option("--autoplay-jitter", options.autoplayJitter,
                 "the spread of its reactions: the standard deviation, in seconds, of each hazard's reaction")
      ->check(CLI::Range(0.0f, 5.0f))
      ->needs(autoplayFlag);
  cli.add_flag("--paced", options.paced, "headless: run frames no faster than the wall clock (a script's waits last as long as a player's)");
  cli.add_flag("--live-run", options.liveRun, "with --scene Gameplay: a live run of the stored player instead of a practice run");
  try {
    cli.parse(argc, argv);
    // Runs after the parse, which fills the text; without --window the struct's default size
    // stays.
    if (!window.empty()) parseWindowSize(window, options);
  } catch (const CLI::ParseError& error) {
    // A help request arrives here as an exception too; exit() prints the help or the error and
    // returns the matching code.
    return {std::nullopt, cli.exit(error)};
  }
  // An option tests true when it was given, so --seed 0 is kept as a seed, while no --seed leaves
  // the optional empty.
  if (*seedOption) options.seed = seed;
  if (*framesOption) options.maxFrames = maxFrames;
  return {options, 0};
}

}  // namespace petrun::app
