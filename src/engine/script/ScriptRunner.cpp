/*
 * Plays a list of actions against a running engine from a frame hook. tick() runs actions back to
 * back for as long as step() reports them done; when one has to wait, it returns and the same
 * action is tried again at the next tick. Progress between those tries lives in actionStarted_,
 * deadline_, framesLeft_ and releasePending_, and belongs to the current action. Targets are
 * looked up by path at each try, so an object that appears later is still found. A failure is kept
 * in failure_ and logged, and stops further actions.
 */
#include "engine/script/ScriptRunner.h"

#include <chrono>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/script/SceneDump.h"
#include "engine/script/ScriptParser.h"
#include "engine/services/FileIO.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace petrun::engine {

namespace {
using Kind = ScriptAction::Kind;

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Being active in the hierarchy is not enough: a component that is enabled but does not yet report
// itself active makes the object count as not ready. Disabled components are ignored.
bool isLive(const GameObject& object) {
  if (!object.activeInHierarchy()) return false;
  for (const auto& component : object.components()) {
    if (component->enabled() && !component->isActiveAndEnabled()) return false;
  }
  return true;
}

// The input field wins when an object has both components; empty when it has neither, which
// differs from showing an empty text.
std::optional<std::string> shownText(const GameObject& object) {
  if (const auto* field = object.getComponent<InputField>()) return field->text();
  if (const auto* text = object.getComponent<Text>()) return text->text();
  return std::nullopt;
}

// Names the action in failure messages. The kinds listed are those whose steps can call fail();
// the rest share the default.
const char* verb(Kind kind) {
  switch (kind) {
    case Kind::ExpectScene: return "expect-scene";
    case Kind::ExpectActive: return "expect-active";
    case Kind::ExpectText: return "expect-text";
    case Kind::Click: return "click";
    case Kind::Type: return "type";
    case Kind::Screenshot: return "screenshot";
    case Kind::Dump: return "dump";
    default: return "action";
  }
}
}  // namespace

ScriptRunner::ScriptRunner(Engine& engine, std::vector<ScriptAction> actions, std::string origin, ScriptRunnerDef def)
    : engine_(engine), actions_(std::move(actions)), origin_(std::move(origin)), def_(std::move(def)) {
  // The hook captures this object's address, so the runner must stay where it is while registered,
  // and the destructor must remove the hook before the engine could call it again.
  hook_ = engine_.addFrameHook([this] { tick(); });
}

ScriptRunner::~ScriptRunner() { engine_.removeFrameHook(hook_); }

double ScriptRunner::now() const { return engine_.time().realtimeSinceStartup(); }

GameObject* ScriptRunner::find(const std::string& path) const { return engine_.scenes().find(path); }

void ScriptRunner::tick() {
  if (failed() || finished()) return;
  while (!finished()) {
    // Both checks are needed: a step may record a failure and still return true, as screenshot()
    // and writeDump() do. Returning before the increment leaves next_ on the action that failed.
    if (!step(actions_[next_]) || failed()) return;
    const bool released = actions_[next_].kind == Kind::Click;
    ++next_;
    // Makes the next action see `first` as true, so that it sets its own deadline or counter
    // instead of using the previous one's.
    actionStarted_ = false;
    // The release of a click is seen by the UI in this frame: a next press waits for the next one.
    if (released) return;
  }
  engine_.requestQuit();
}

// Tries the action once and returns whether it is done. False means it is called again at the next
// tick, with `first` false from then on.
bool ScriptRunner::step(const ScriptAction& action) {
  const bool first = !actionStarted_;
  actionStarted_ = true;
  Input& input = engine_.input();
  switch (action.kind) {
    case Kind::Wait:
      if (first) deadline_ = now() + action.seconds;
      return now() >= deadline_;
    case Kind::Frames:
      if (first) framesLeft_ = action.count;
      // Tested before counting down: frames 2 returns false in two ticks and true in the third, so
      // the next action runs two frames later. frames 0 passes at once.
      if (framesLeft_ == 0) return true;
      --framesLeft_;
      return false;
    case Kind::Stall:
      engine_.log().info("Script: this frame is held up for " + std::to_string(action.seconds) + " s");
      // Blocks inside the frame hook, so the frame itself takes this much longer; wait, by
      // contrast, lets frames go on.
      std::this_thread::sleep_for(std::chrono::duration<float>(action.seconds));
      return true;
    case Kind::Click:
      return click(action, first);
    case Kind::Type:
      return typeInto(action, first);
    case Kind::Press: {
      const PixelSize screen = def_.screenSize();
      const Vec2 at = action.x ? Vec2{*action.x, *action.y} : Vec2{static_cast<float>(screen.width) / 2.0f, static_cast<float>(screen.height) / 2.0f};
      input.movePointer(at);
      input.pressPointer(at);
      return true;
    }
    case Kind::Release:
      input.releasePointer();
      return true;
    case Kind::Key:
      // A tap: down and up within this frame.
      input.pressKey(action.text);
      input.releaseKey(action.text);
      if (def_.keyDown) def_.keyDown(action.text);
      return true;
    case Kind::Focus:
      engine_.applicationFocus(action.flag);
      return true;
    case Kind::Quit:
      // Jumps to the last index, so that the increment in tick() lands past the end and the
      // actions in between are skipped.
      next_ = actions_.size() - 1;
      return true;
    case Kind::Screenshot:
      return screenshot(action, first);
    case Kind::Dump:
      return writeDump(action);
    case Kind::ExpectScene:
    case Kind::ExpectActive:
    case Kind::ExpectText:
      if (first) deadline_ = now() + action.seconds;
      return expectation(action);
  }
  return true;
}

// Gives the target a limited time to appear. The deadline is set at the first try even if the
// target is already there, because typeInto() goes on using it for its file. A target found just
// as time runs out still counts.
bool ScriptRunner::waitForTarget(const ScriptAction& action, bool first, bool found) {
  // The objects of a scene that has just loaded wake in its first frame and are laid out when
  // first drawn: an action on one waits for both, as a player's finger would.
  if (first) deadline_ = now() + ScriptParser::kDefaultExpectTimeout;
  if (!found && now() >= deadline_) fail(action, "no active object on screen at " + action.path);
  return found;
}

// Takes at least two ticks: one presses and returns false, the next releases and returns true.
// While the target is missing, not laid out or covered, it retries until the deadline.
bool ScriptRunner::click(const ScriptAction& action, bool first) {
  // Comes before the lookup, so the pointer is released even if the press made the target
  // disappear.
  if (releasePending_) {
    engine_.input().releasePointer();
    releasePending_ = false;
    return true;
  }
  GameObject* target = find(action.path);
  const auto centre = target && isLive(*target) ? screenCentre(*target) : std::nullopt;
  const GameObject* cover = centre ? coveringElement(*target, *centre) : nullptr;
  if (cover != nullptr) {
    // Sets the deadline here because this branch returns before waitForTarget() could. If the
    // target was missing at first and is covered later, the deadline already running stays in
    // force.
    if (first) deadline_ = now() + ScriptParser::kDefaultExpectTimeout;
    if (now() >= deadline_) fail(action, action.path + " is covered by " + cover->name());
    return false;
  }
  if (!waitForTarget(action, first, centre.has_value())) return false;
  engine_.input().movePointer(*centre);
  engine_.input().pressPointer(*centre);
  releasePending_ = true;
  return false;
}

bool ScriptRunner::typeInto(const ScriptAction& action, bool first) {
  GameObject* target = find(action.path);
  InputField* field = target && isLive(*target) ? target->getComponent<InputField>() : nullptr;
  if (!waitForTarget(action, first, field != nullptr)) return false;
  std::string text = action.text;
  if (action.textFile) {
    // The file may be written by a peer while the script runs (a code sent by mail): it is read
    // now, and waited for up to the default timeout.
    auto content = readTextFile(*action.textFile);
    if (!content) {
      // The file shares the deadline set when the action began: with the default of 5 seconds, a
      // field that appears after 3 leaves 2 for the file.
      if (now() >= deadline_) fail(action, "cannot read " + action.textFile->string());
      return false;
    }
    while (!content->empty() && (content->back() == '\n' || content->back() == '\r')) content->pop_back();
    text = std::move(*content);
  }
  field->focus();
  field->typeText(text);
  return true;
}

bool ScriptRunner::screenshot(const ScriptAction& action, bool first) {
  // The first call asks for the picture and waits one tick, so that a frame can be drawn and saved
  // before the result is checked.
  if (first) {
    def_.screenshot(action.text);
    return false;
  }
  if (def_.screenshotSaved && !def_.screenshotSaved()) fail(action, "could not save " + action.text);
  return true;
}

std::optional<Vec2> ScriptRunner::screenCentre(const GameObject& object) const {
  const auto* rect = object.getComponent<RectTransform>();
  if (!rect) return std::nullopt;
  const PixelRect area = rect->screenRect();
  // An empty area counts as not laid out yet, so click() keeps waiting instead of pressing at a
  // meaningless point. An area at 100, 50 of size 200 x 40 gives the centre 200, 70.
  if (area.w <= 0 || area.h <= 0) return std::nullopt;
  return Vec2{area.x + area.w / 2.0f, area.y + area.h / 2.0f};
}

// Returns what would take a press at this point instead of the target, or null when nothing does
// or no hit test was supplied.
const GameObject* ScriptRunner::coveringElement(const GameObject& target, Vec2 at) const {
  if (!def_.hitAt) return nullptr;
  const GameObject* hit = def_.hitAt(at);
  // Walks up from the element hit: a label inside a button is the button's own descendant, so it
  // does not count as covering it.
  for (const GameObject* node = hit; node != nullptr; node = node->parent()) {
    if (node == &target) return nullptr;
  }
  // Over no UI at all: the press still goes to the target's place (a world object below).
  return hit;
}

// Returns a description of what is wrong, or nothing when the expectation is met. The text is kept
// for the failure message in case time runs out.
std::optional<std::string> ScriptRunner::checkExpectation(const ScriptAction& action) {
  if (action.kind == Kind::ExpectScene) {
    const std::string& scene = engine_.scenes().activeScene().name();
    if (scene == action.text) return std::nullopt;
    return "expected scene " + quoted(action.text) + ", saw " + quoted(scene);
  }
  const GameObject* target = find(action.path);
  if (!target) return "no object at " + action.path;
  if (action.kind == Kind::ExpectActive) {
    if (target->activeInHierarchy()) return std::nullopt;
    return action.path + " is inactive";
  }
  const auto text = shownText(*target);
  if (!text) return action.path + " shows no text";
  if (*text == action.text) return std::nullopt;
  return "expected " + quoted(action.text) + ", saw " + quoted(*text);
}

// Checks before looking at the clock, so a timeout of 0 still gets one check, and fails in that
// same tick if it is not met.
bool ScriptRunner::expectation(const ScriptAction& action) {
  const auto problem = checkExpectation(action);
  if (!problem) return true;
  if (now() >= deadline_) fail(action, *problem);
  return false;
}

bool ScriptRunner::writeDump(const ScriptAction& action) {
  nlohmann::ordered_json dump = dumpScenes(engine_);
  if (def_.state) dump["state"] = def_.state();
  try {
    // Serialising is inside the try as well, since the JSON library throws on text that is not
    // valid UTF-8; that too becomes a failure of this action.
    writeFileAtomically(action.text, dump.dump(2));
  } catch (const std::exception& error) {
    fail(action, error.what());
  }
  return true;
}

// For a failure not tied to one action: the message carries no line or verb, and unlike fail() it
// does not ask the engine to quit.
void ScriptRunner::abandon(const std::string& reason) {
  failure_ = origin_ + ": " + reason;
  engine_.log().error(*failure_);
}

// Builds messages such as "run.txt:12: click failed: ..." from origin_, the action's line and its
// verb. It returns normally, so callers must still return on their own.
void ScriptRunner::fail(const ScriptAction& action, const std::string& problem) {
  failure_ = origin_ + ":" + std::to_string(action.line) + ": " + verb(action.kind) + " failed: " + problem;
  engine_.log().error(*failure_);
  engine_.requestQuit();
}

}  // namespace petrun::engine
