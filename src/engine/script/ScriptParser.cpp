/*
 * Translates script text into a list of actions, one source line at a time. parse() cuts the text
 * into lines, strips the comment, splits the rest into words and hands them to actionFrom(), which
 * checks the arguments and fills in the members that the verb needs. A Line travels through all
 * these steps, so that a problem found at any of them can be thrown as a ScriptError with the file
 * and line number. The first error ends the parse and no actions are returned.
 */
#include "engine/script/ScriptParser.h"

#include <charconv>
#include <cmath>

#include "engine/services/FileIO.h"

namespace petrun::engine {

namespace {
using Kind = ScriptAction::Kind;

// One source line while it is being parsed. It refers to the caller's path without copying it, so
// it must not outlive the parse() call.
struct Line {
  const std::filesystem::path& origin;
  int number;
  std::vector<std::string> words;

  [[noreturn]] void fail(const std::string& problem) const {
    throw ScriptError(origin.string() + ":" + std::to_string(number) + ": " + problem);
  }
  // Counts the arguments without the verb, so words must hold at least one entry; parse() ensures
  // this by skipping lines that have no words.
  void expectArguments(size_t least, size_t most, const char* usage) const {
    const size_t given = words.size() - 1;
    if (given < least || given > most) fail(std::string("usage: ") + usage);
  }
  float numberAt(size_t index, const char* what) const {
    float value = 0;
    const std::string& word = words[index];
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The number must use up the whole word: "1.5s" stops at the "s" and is refused. from_chars
    // also accepts "inf" and "nan", hence the finite check.
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) {
      fail(std::string(what) + " is not a number: " + word);
    }
    return value;
  }
};

// Splits at spaces and tabs. A quote opens quoted text only at the start of a word; inside an
// unquoted word it is an ordinary character. An empty pair of quotes yields an empty word, which
// still counts as an argument.
std::vector<std::string> splitWords(std::string_view text, const Line& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ' || text[i] == '\t') {
      ++i;
      continue;
    }
    std::string word;
    if (text[i] == '"') {
      for (++i;; ++i) {
        if (i >= text.size()) line.fail("unterminated quoted text");
        if (text[i] == '"') break;
        // A backslash makes the next character literal, whichever it is: \" gives a quote and \n
        // gives the letter n, not a line break.
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        word += text[i];
      }
      ++i;
    } else {
      while (i < text.size() && text[i] != ' ' && text[i] != '\t') word += text[i++];
    }
    words.push_back(std::move(word));
  }
  return words;
}

// Runs before the words are split, so it has to track quotes itself: a # between quotes is text,
// while one outside them ends the line even in the middle of a word, as in click a#b, which
// becomes click a.
std::string_view withoutComment(std::string_view text) {
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    // Skips the escaped character, so that \" inside quoted text does not look like its end.
    if (text[i] == '\\' && quoted) ++i;
    else if (text[i] == '"') quoted = !quoted;
    else if (text[i] == '#' && !quoted) return text.substr(0, i);
  }
  return text;
}

// The timeout is optional: `index` is where it would stand among the words, and the default
// applies when the line is shorter.
float timeoutAt(const Line& line, size_t index) {
  if (line.words.size() <= index) return ScriptParser::kDefaultExpectTimeout;
  const float seconds = line.numberAt(index, "timeout");
  if (seconds < 0) line.fail("timeout must not be negative");
  return seconds;
}

ScriptAction actionFrom(const Line& line) {
  ScriptAction action;
  action.line = line.number;
  const std::string& verb = line.words[0];
  if (verb == "wait") {
    line.expectArguments(1, 1, "wait SECONDS");
    action.kind = Kind::Wait;
    action.seconds = line.numberAt(1, "SECONDS");
    if (action.seconds < 0) line.fail("SECONDS must not be negative");
  } else if (verb == "frames") {
    line.expectArguments(1, 1, "frames N");
    action.kind = Kind::Frames;
    const float count = line.numberAt(1, "N");
    // The upper bound keeps the conversion to int below in range; 2.5 is refused because
    // truncating it changes its value.
    if (count < 0 || count > 1e9f || count != std::trunc(count)) line.fail("N must be a whole number up to 1000000000");
    action.count = static_cast<int>(count);
  } else if (verb == "stall") {
    line.expectArguments(1, 1, "stall SECONDS");
    action.kind = Kind::Stall;
    action.seconds = line.numberAt(1, "SECONDS");
    if (action.seconds < 0 || action.seconds > 3600) line.fail("SECONDS must be from 0 to 3600");
  } else if (verb == "click") {
    line.expectArguments(1, 1, "click PATH");
    action.kind = Kind::Click;
    action.path = line.words[1];
  } else if (verb == "type") {
    line.expectArguments(2, 2, "type PATH TEXT");
    action.kind = Kind::Type;
    action.path = line.words[1];
    constexpr std::string_view kFilePrefix = "@file:";
    if (line.words[2].starts_with(kFilePrefix)) {
      // Only the path is stored here, resolved against the script's folder; an absolute path
      // replaces that folder. The file need not exist yet while the script is being parsed.
      action.textFile = line.origin.parent_path() / line.words[2].substr(kFilePrefix.size());
    } else {
      action.text = line.words[2];
    }
  } else if (verb == "press" || verb == "release") {
    line.expectArguments(0, 2, "press|release [X Y]");
    // The argument count above lets 0 to 2 through; two words mean the verb and a lone coordinate.
    // The runner relies on this, as it tests just x before reading both.
    if (line.words.size() == 2) line.fail("give both X and Y, or neither");
    action.kind = verb == "press" ? Kind::Press : Kind::Release;
    if (line.words.size() == 3) {
      action.x = line.numberAt(1, "X");
      action.y = line.numberAt(2, "Y");
    }
  } else if (verb == "key") {
    line.expectArguments(1, 1, "key NAME");
    action.kind = Kind::Key;
    action.text = line.words[1];
  } else if (verb == "focus") {
    line.expectArguments(1, 1, "focus lost|gained");
    if (line.words[1] != "lost" && line.words[1] != "gained") line.fail("usage: focus lost|gained");
    action.kind = Kind::Focus;
    action.flag = line.words[1] == "gained";
  } else if (verb == "quit") {
    line.expectArguments(0, 0, "quit");
    action.kind = Kind::Quit;
  } else if (verb == "screenshot" || verb == "dump") {
    line.expectArguments(1, 1, verb == "dump" ? "dump FILE.json" : "screenshot FILE.png");
    action.kind = verb == "dump" ? Kind::Dump : Kind::Screenshot;
    action.text = line.words[1];
  } else if (verb == "expect-scene") {
    line.expectArguments(1, 2, "expect-scene NAME [TIMEOUT]");
    action.kind = Kind::ExpectScene;
    action.text = line.words[1];
    action.seconds = timeoutAt(line, 2);
  } else if (verb == "expect-active") {
    line.expectArguments(1, 2, "expect-active PATH [TIMEOUT]");
    action.kind = Kind::ExpectActive;
    action.path = line.words[1];
    action.seconds = timeoutAt(line, 2);
  } else if (verb == "expect-text") {
    line.expectArguments(2, 3, "expect-text PATH TEXT [TIMEOUT]");
    action.kind = Kind::ExpectText;
    action.path = line.words[1];
    constexpr std::string_view kFilePrefix = "@file:";
    if (line.words[2].starts_with(kFilePrefix)) {
      action.textFile = line.origin.parent_path() / line.words[2].substr(kFilePrefix.size());
    } else {
      action.text = line.words[2];
    }
    action.seconds = timeoutAt(line, 3);
  } else {
    line.fail("unknown action \"" + verb + "\"");
  }
  return action;
}
}  // namespace

std::vector<ScriptAction> ScriptParser::parse(std::string_view text, const std::filesystem::path& origin) {
  std::vector<ScriptAction> actions;
  int number = 0;
  size_t start = 0;
  // The <= lets a last line without a line break through, and also visits the empty rest after a
  // final one. For "quit\n", start goes 0, 5, 6: the second pass finds no words and adds nothing.
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    std::string_view content = text.substr(start, end - start);
    // Scripts with Windows line ends leave a carriage return here, which would otherwise become
    // part of the last word.
    if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
    // Counted for blank and comment lines too, so messages match the line numbers in the file. The
    // words are filled in afterwards because splitWords() needs the Line to report errors.
    Line line{origin, ++number, {}};
    line.words = splitWords(withoutComment(content), line);
    if (!line.words.empty()) actions.push_back(actionFrom(line));
    start = end + 1;
  }
  return actions;
}

std::vector<ScriptAction> ScriptParser::parseFile(const std::filesystem::path& file) {
  const auto text = readTextFile(file);
  if (!text) throw ScriptError(file.string() + ": cannot read the script");
  return parse(*text, file);
}

}  // namespace petrun::engine
