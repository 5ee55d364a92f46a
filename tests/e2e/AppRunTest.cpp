/*
 * Runs the built game headless as a child process and judges it from outside: by exit status,
 * output, log and the files it leaves. The tests work in temporary folders of their own, so none
 * meets the profile of another. Most go through runProcess, which reports once the game has ended.
 * The signal test needs a game that is still alive, so RunningGame forks one and waitForLine tells
 * from the log when to send the signal.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/services/FileIO.h"
#include "support/ProcessRun.h"
#include "support/TempDir.h"

using petrun::engine::readTextFile;
using petrun::test::runProcess;

TEST(AppRun, HeadlessRunLoadsTheProfileRunsTheFramesAndExitsCleanly) {
  // The profile read is logged for the developer only, with the debug setting.
  for (const bool debug : {false, true}) {
    SCOPED_TRACE(debug ? "debug" : "no debug");
    petrun::test::TempDir dir;
    const auto log = dir / "petrun.log";
    // Both runs get a settings file, so the debug member is the only setting that differs.
    petrun::engine::writeFileAtomically(dir / "settings.json", debug ? R"({"debug":true})" : "{}");
    const auto result = runProcess({PETRUN_BINARY, "--headless", "--data-dir", (dir / "data").string(), "--max-frames",
                                    "20", "--log-file", log.string(), "--config", (dir / "settings.json").string()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    const auto profile = readTextFile(dir / "data" / "PlayerData.JSON");
    ASSERT_TRUE(profile.has_value()) << "a first start writes the default profile";
    // Comparing with `debug` checks both directions: the profile text must be in the log with the
    // setting on and must be absent with it off.
    EXPECT_EQ(readTextFile(log).value_or("").find("playerJSON: " + *profile) != std::string::npos, debug);
    using std::filesystem::perms;
    // The mask keeps the read, write and execute bits of owner, group and others and drops the
    // set-id and sticky bits, which are not under test.
    const auto mode = [](const std::filesystem::path& path) { return std::filesystem::status(path).permissions() & perms::all; };
    EXPECT_EQ(mode(dir / "data"), perms::owner_all) << "the folder of the sign-in's tokens is the player's alone";
    EXPECT_EQ(mode(dir / "data" / "PlayerData.JSON"), perms::owner_read | perms::owner_write);
  }
}

TEST(AppRun, BadCommandLinesAndSettingsAreRefusedWithAMessage) {
  petrun::test::TempDir dir;
  petrun::engine::writeFileAtomically(dir / "bad.json", R"({"baseURLgs":"https://x/"})");
  // With the pin on, tokens and the client secret must not travel in clear, nor to an unchecked key.
  petrun::engine::writeFileAtomically(dir / "clear.json", R"({"baseURLAuth":"http://127.0.0.1:8443/api/v2/auth/"})");
  petrun::engine::writeFileAtomically(dir / "pin.json", R"({"pinnedPublicKey":"not a key"})");
  // Each case pairs extra arguments with a part of the message the refusal must print. Where a
  // case adds --max-frames 30, a game that accepted the bad setting would stop after those frames
  // and fail on its exit status.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--window", "big"}, "expected WIDTHxHEIGHT"},
      {{"--scene", "Nowhere"}, "Nowhere"},
      {{"--config", (dir / "bad.json").string()}, "unknown setting \"baseURLgs\""},
      {{"--config", (dir / "clear.json").string(), "--max-frames", "30"}, "setting \"baseURLAuth\" is \"http://127.0.0.1:8443/api/v2/auth/\""},
      {{"--config", (dir / "pin.json").string(), "--max-frames", "30"}, "setting \"pinnedPublicKey\" must be the upper-case hex"},
      {{"--max-frames", "0"}, "--max-frames"},
      {{"--fixed-dt", "0.2"}, "--fixed-dt"},
      {{"--log-file", (dir / "missing" / "x.log").string()}, "cannot open the log file"},
  };
  for (const auto& [arguments, message] : cases) {
    std::vector<std::string> command = {PETRUN_BINARY, "--headless", "--data-dir", (dir / "data").string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const auto result = runProcess(command);
    EXPECT_NE(result.exitCode, 0) << arguments.front();
    EXPECT_NE(result.output.find(message), std::string::npos) << result.output;
  }
}

TEST(AppRun, ScriptDumpsTheStateTakesAScreenshotAndQuits) {
  petrun::test::TempDir dir;
  // The last line checks that quit ends the script: 100000 frames do not fit into the 600 allowed,
  // and a script left unfinished at the frame limit makes the game exit with 1.
  petrun::engine::writeFileAtomically(dir / "run.script",
                                      "frames 2\nscreenshot " + (dir / "shot.png").string() + "\ndump " +
                                          (dir / "dump.json").string() + "\nwait 0.5\nquit\nframes 100000\n");
  const auto result = runProcess({PETRUN_BINARY, "--headless", "--data-dir", (dir / "data").string(), "--script",
                                  (dir / "run.script").string(), "--max-frames", "600"});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  const auto dump = nlohmann::json::parse(readTextFile(dir / "dump.json").value_or("null"));
  // The two frames plus one for the screenshot make 3, so the dump falls into the fourth.
  EXPECT_EQ(dump["frame"], 4) << "two frames and the screenshot's ran before the dump";
  EXPECT_EQ(dump["state"]["SceneToLoad"], "MainMenu");
  EXPECT_EQ(dump["state"]["playerAttributes"]["selectedPlayer"], 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "shot.png"));
}

TEST(AppRun, FailedExpectationExitsNonZeroWithWhatItSaw) {
  petrun::test::TempDir dir;
  petrun::engine::writeFileAtomically(dir / "run.script", "# waits a little, then gives up\nexpect-scene Gameplay 0.2\n");
  const auto result = runProcess({PETRUN_BINARY, "--headless", "--data-dir", (dir / "data").string(), "--script",
                                  (dir / "run.script").string(), "--max-frames", "600"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.output.find("run.script:2: expect-scene failed: expected scene \"Gameplay\", saw"), std::string::npos)
      << result.output;
}

TEST(AppRun, StartsOnTheLoadingScreenThenTheSignInWhoseGuestChoicePlaysAPracticeRun) {
  petrun::test::TempDir dir;
  // A failed expectation ends the game with status 1, so exit status 0 shows that the screens came
  // in this order. The dump is taken on the second loading screen, while SceneToLoad still names
  // the scene being loaded.
  petrun::engine::writeFileAtomically(dir / "run.script",
                                      "expect-scene Loader 1\n"
                                      "expect-scene MainMenu 5\n"
                                      "expect-active Canvas/LoginPanel\n"
                                      "click Canvas/LoginPanel/Window/GuestButton\n"
                                      "click Canvas/SafeArea/PlayButton\n"
                                      "expect-scene Loader 2\n"
                                      "dump " + (dir / "dump.json").string() + "\n");
  const auto result = runProcess({PETRUN_BINARY, "--headless", "--data-dir", (dir / "data").string(), "--script",
                                  (dir / "run.script").string(), "--max-frames", "1200"});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  const auto dump = nlohmann::json::parse(readTextFile(dir / "dump.json").value_or("null"));
  EXPECT_EQ(dump["state"]["SceneToLoad"], "Gameplay");
  EXPECT_EQ(dump["state"]["isPractice"], true);
  std::vector<std::string> persistent;
  for (const auto& root : dump["persistent"]) persistent.push_back(root["name"]);
  // A count of 0 would mean the bar was lost on a scene change, 2 that a scene added another.
  EXPECT_EQ(std::count(persistent.begin(), persistent.end(), "MesgBar"), 1) << "one message bar across scenes";
}

TEST(AppRun, FailedTextExpectationPrintsTheTextItSaw) {
  petrun::test::TempDir dir;
  // A percentage of 999 is out of reach, so the expectation is sure to fail, and the short limit
  // makes it fail quickly.
  petrun::engine::writeFileAtomically(dir / "run.script", "wait 1.02\nexpect-text Canvas/Progress \"Loading 999%\" 0.01\n");
  const auto result = runProcess({PETRUN_BINARY, "--headless", "--data-dir", (dir / "data").string(), "--script",
                                  (dir / "run.script").string(), "--log-file", (dir / "log").string()});
  EXPECT_EQ(result.exitCode, 1);
  // The match stops before the percentage, which depends on how far loading had come.
  EXPECT_NE(result.output.find("run.script:2: expect-text failed: expected \"Loading 999%\", saw \"Loading "),
            std::string::npos)
      << result.output;
}

TEST(AppRun, ScriptsThatCannotCompleteFail) {
  petrun::test::TempDir dir;
  // An expectation still waiting when the 30 frames are used up, a target folder that does not
  // exist, and a path that uses the script file itself as a folder.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"expect-scene Gameplay 30\nquit\n", "had not finished after 30 frames"},
      {"screenshot " + (dir / "missing" / "shot.png").string() + "\n", "run.script:1: screenshot failed: could not save"},
      {"dump " + (dir / "run.script" / "dump.json").string() + "\n", "run.script:1: dump failed:"},
  };
  for (const auto& [script, message] : cases) {
    petrun::engine::writeFileAtomically(dir / "run.script", script);
    const auto result = runProcess({PETRUN_BINARY, "--headless", "--data-dir", (dir / "data").string(), "--script",
                                    (dir / "run.script").string(), "--max-frames", "30", "--log-file",
                                    (dir / "log").string()});
    EXPECT_EQ(result.exitCode, 1) << script;
    EXPECT_NE(result.output.find(message), std::string::npos) << result.output;
  }
}

namespace {
/// A started petrun that the test can signal; killed if the test leaves it running.
class RunningGame {
 public:
  explicit RunningGame(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    // A copy the constructor owns, because execv wants writable char pointers. The program name
    // must be inserted before the pointers are taken: a later insert could move the strings and
    // leave argv dangling.
    std::vector<std::string> words = arguments;
    words.insert(words.begin(), PETRUN_BINARY);
    for (auto& word : words) argv.push_back(word.data());
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    pid_ = ::fork();
    // In the child, execv returns only on failure. _exit then reports 127 without running the test
    // program's exit handlers or flushing its copied output buffers.
    if (pid_ == 0) {
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
  }
  // An unset status_ means the child has not been reaped, so its pid cannot have passed to another
  // process yet. The waitpid after the kill keeps it from staying behind as a zombie.
  ~RunningGame() {
    if (pid_ > 0 && !status_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  // Call it only before endedWithin has reported an end; after that the system may reuse the pid.
  void signal(int number) const { ::kill(pid_, number); }
  /// The wait status once the game has ended within `seconds`; nullopt while it still runs.
  std::optional<int> endedWithin(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!status_ && std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      // WNOHANG returns 0 at once while the game runs. The pid comes back only once, when the
      // child is reaped, so the status is stored for later calls and for the destructor.
      if (::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status_;
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// Reads the whole log again every 20 ms until the text appears or the time is up. A log that does
// not exist yet counts as empty, so the wait may begin before the game has created it.
bool waitForLine(const std::filesystem::path& log, const std::string& text, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (readTextFile(log).value_or("").find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}
}  // namespace

TEST(AppRun, ATerminationSignalEndsTheGameAtOnceAlsoDuringALongFrame) {
  // The game idles in the menu, or a script holds a frame up for two minutes; the signal comes
  // meanwhile. An ordinary frame ends the run normally; the held-up one is cut short within seconds.
  const struct {
    const char* script;  ///< none: the game runs on its own
    const char* logged;  ///< the line that says the moment has come
    // 0 for a normal end; 128 + SIGTERM is 143 on Linux, the usual shell form for an end by that
    // signal.
    int exitStatus;
  } cases[] = {
      {nullptr, "email is ", 0},
      {"expect-scene MainMenu 30\nstall 120\nquit\n", "Script: this frame is held up", 128 + SIGTERM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script ? c.script : "no script");
    petrun::test::TempDir dir;
    const auto log = dir / "petrun.log";
    std::vector<std::string> arguments{"--headless", "--data-dir", (dir / "data").string(), "--log-file", log.string()};
    if (c.script) {
      petrun::engine::writeFileAtomically(dir / "run.script", c.script);
      arguments.insert(arguments.end(), {"--script", (dir / "run.script").string()});
    }
    // Declared after `dir` and so destroyed before it: when an ASSERT returns early, the game is
    // killed before its folder is removed.
    RunningGame game(arguments);
    // Signalling earlier could hit the game while it is still starting and test a different moment
    // from the one the case describes.
    ASSERT_TRUE(waitForLine(log, c.logged, 60)) << readTextFile(log).value_or("");
    game.signal(SIGTERM);
    // 30 s is well short of the 120 the script stalls for, so an end within it cannot come from
    // the stall running out.
    const auto status = game.endedWithin(30);
    ASSERT_TRUE(status.has_value()) << "still running 30 s after the signal";
    // A process killed by the signal's default action does not count as exited, so the 143 must be
    // a status the game itself exits with.
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), c.exitStatus);
  }
}
