#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace petrun::engine {

/// One line of a scripted run. Which members matter depends on `kind`.
struct ScriptAction {
  enum class Kind {
    Wait,          ///< seconds: game (scaled) time to let pass
    Frames,        ///< count: frames to run
    Stall,         ///< seconds: real time the frame is held up (a long frame, as slow work would make)
    Click,         ///< path: press and release the pointer on that object
    Type,          ///< path, text (or textFile): focus that input field and type the text
    Press,         ///< optional x, y (screen pixels); screen centre otherwise
    Release,
    Key,           ///< text: key name
    Focus,         ///< flag: true = gained, false = lost
    Quit,
    Screenshot,    ///< text: PNG file
    Dump,          ///< text: JSON file
    ExpectScene,   ///< text: scene name; seconds: timeout
    ExpectActive,  ///< path; seconds: timeout
    ExpectText,    ///< path, text; seconds: timeout
  };

  Kind kind = Kind::Quit;
  int line = 0;  ///< 1-based line in the script, for messages
  std::string path;
  std::string text;
  /// For `type PATH @file:FILE`: the file whose content (without trailing line ends) is typed,
  /// read when the action runs, so a script can type what the app's peers wrote meanwhile.
  std::optional<std::filesystem::path> textFile;
  float seconds = 0;
  int count = 0;
  std::optional<float> x, y;
  bool flag = false;
};

}  // namespace petrun::engine
