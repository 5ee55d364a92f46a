/*
 * Feeds made-up SDL events through the real SDL queue and checks what a component in the scene
 * gets to see of them. Each test pushes events, runs one front end frame and reads the snapshot
 * that the probe took during its update. Application events reach the probe through callbacks
 * instead, and text editing is checked on an input field. The probe sits in the active scene
 * before the first frame runs, so it has one snapshot for each frame that updates it.
 */
#include "platform/sdl/SdlEventPump.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "SdlTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/device/Clipboard.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "platform/sdl/SdlFrontend.h"

namespace petrun {
namespace {

using engine::Vec2;

// Writes down what a component sees of the input and the application events, frame by frame.
class InputProbe : public engine::Component {
 public:
  // One frame's input: down and up hold only in the frame of the press or release, held stays true
  // between them.
  struct Seen {
    bool down, held, up;
    Vec2 at;
    std::vector<std::string> keys;
  };
  void update() override {
    const engine::Input& in = engine().input();
    // The initialiser follows the order of Seen's members: down, held, up, position, then the
    // keys.
    Seen seen{in.pointerDown(), in.pointer(), in.pointerUp(), in.pointerPosition(), {}};
    // Keys are recorded in the order of this list, not the order pressed, and a key outside it
    // leaves no trace.
    for (const char* key : {"Escape", "Space", "A", "Return", "Backspace", "F11"}) {
      if (in.keyPressed(key)) seen.keys.emplace_back(key);
    }
    frames.push_back(seen);
  }
  void onApplicationFocus(bool focused) override { focus.push_back(focused); }
  void onApplicationQuit() override { ++quits; }

  std::vector<Seen> frames;
  std::vector<bool> focus;
  int quits = 0;
};

class SdlEventPumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    probe = &engine.scenes().activeScene().createObject("Probe").addComponent<InputProbe>();
    frontend.runFrame();
  }
  // All the events land in the same frame. The returned reference points into the probe's vector,
  // which may move its elements when the next frame is added, so tests that go on to run frames
  // keep a copy.
  const InputProbe::Seen& frameWith(std::initializer_list<SDL_Event> events) {
    // Copied because the list's elements are const, while SDL_PushEvent takes a pointer to a
    // mutable event.
    for (SDL_Event e : events) SDL_PushEvent(&e);
    frontend.runFrame();
    return probe->frames.back();
  }
  static SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  static SDL_Event mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
  }
  // SDL gives finger positions as fractions of the window, from 0 to 1, not as pixels.
  static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  // Only the key symbol is filled in, not the scancode. Tests that need a modifier set it on the
  // result.
  static SDL_Event key(SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
  }
  static SDL_Event window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
  }

  // Declared before the front end, which refers to it and so has to be destroyed first.
  engine::Engine engine;
  platform::SdlFrontend frontend{engine, platform::SdlFrontendDef{.video = {.headless = true}, .spriteFolders = {}}};
  InputProbe* probe = nullptr;
};

TEST_F(SdlEventPumpTest, MouseLeftButtonIsThePrimaryPointer) {
  auto seen = frameWith({mouseButton(SDL_MOUSEBUTTONDOWN, 100, 50)});
  EXPECT_TRUE(seen.down);
  EXPECT_EQ(seen.at, (Vec2{100, 50}));
  // The motion event names no button, so held has to be remembered from the press in the frame
  // before.
  seen = frameWith({mouseMotion(300, 80)});
  EXPECT_FALSE(seen.down);
  EXPECT_TRUE(seen.held);
  EXPECT_EQ(seen.at, (Vec2{300, 80}));
  // The release brings its own position, with no motion event before it.
  seen = frameWith({mouseButton(SDL_MOUSEBUTTONUP, 310, 90)});
  EXPECT_TRUE(seen.up);
  EXPECT_FALSE(seen.held);
  EXPECT_EQ(seen.at, (Vec2{310, 90}));

  // The left button is up by now, so a press seen below could only come from these events.
  SDL_Event right = mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5);
  right.button.button = SDL_BUTTON_RIGHT;
  EXPECT_FALSE(frameWith({right}).down);
  EXPECT_FALSE(frameWith({mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID)}).down)
      << "mouse events made up from touches are ignored";
}

TEST_F(SdlEventPumpTest, FirstFingerIsThePrimaryPointerOtherFingersAreIgnored) {
  // On a 1280 x 720 output, 0.25 x 1280 = 320 and 0.5 x 720 = 360.
  auto seen = frameWith({finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f)});
  EXPECT_TRUE(seen.down);
  EXPECT_EQ(seen.at, (Vec2{320, 360}));
  // The second finger comes and goes within one frame; neither its position nor its release may
  // reach the pointer that finger 7 holds.
  seen = frameWith({finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f), finger(SDL_FINGERUP, 8, 0.9f, 0.9f)});
  EXPECT_FALSE(seen.up);
  EXPECT_TRUE(seen.held);
  EXPECT_EQ(seen.at, (Vec2{320, 360}));
  seen = frameWith({finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f), finger(SDL_FINGERUP, 7, 0.5f, 0.5f)});
  EXPECT_TRUE(seen.up);
  EXPECT_EQ(seen.at, (Vec2{640, 360}));
}

TEST_F(SdlEventPumpTest, KeysArriveByNameOncePerPressAndF11TogglesFullScreen) {
  auto seen = frameWith({key(SDLK_ESCAPE), key(SDLK_SPACE), key(SDLK_a), key(SDLK_RETURN), key(SDLK_BACKSPACE)});
  EXPECT_EQ(seen.keys, (std::vector<std::string>{"Escape", "Space", "A", "Return", "Backspace"}));
  EXPECT_TRUE(frameWith({key(SDLK_ESCAPE, true)}).keys.empty()) << "held keys repeat for editing only";
  // Read beforehand, so the check holds whichever mode the window starts in.
  const bool wasFullScreen = frontend.video().fullScreen();
  EXPECT_EQ(frameWith({key(SDLK_F11)}).keys, (std::vector<std::string>{"F11"}));
  EXPECT_NE(frontend.video().fullScreen(), wasFullScreen);
}

TEST_F(SdlEventPumpTest, TypedTextAndRepeatedBackspaceEditTheFocusedField) {
  engine::GameObject& canvas = engine.scenes().activeScene().createObject("Canvas");
  canvas.addComponent<engine::Canvas>();
  auto& field = engine.scenes().activeScene().createObject("Field", &canvas).addComponent<engine::InputField>();
  frontend.runFrame();
  field.focus();
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "héllo");
  // The first backspace leaves "héll" and the repeated one "hél", so a repeat still edits although
  // it is not reported as a key press.
  frameWith({text, key(SDLK_BACKSPACE), key(SDLK_BACKSPACE, true)});
  EXPECT_EQ(field.text(), "hél");
}

TEST_F(SdlEventPumpTest, CtrlOrCmdVPastesTheClipboardIntoTheFocusedField) {
  engine::GameObject& canvas = engine.scenes().activeScene().createObject("Canvas");
  canvas.addComponent<engine::Canvas>();
  auto& field = engine.scenes().activeScene().createObject("Code", &canvas).addComponent<engine::InputField>();
  frontend.runFrame();
  // Takes the place of the front end's clipboard, so the test does not depend on what the system
  // clipboard holds.
  engine::MemoryClipboard clipboard;
  engine.services().provide<engine::Clipboard>(&clipboard);
  // The line break at the end is expected to be gone from the pasted text.
  clipboard.setText("482913\n");
  field.focus();
  frameWith({key(SDLK_v)});
  EXPECT_EQ(field.text(), "") << "a plain V is typed as text by the platform, not pasted";
  SDL_Event paste = key(SDLK_v);
  paste.key.keysym.mod = KMOD_LCTRL;
  frameWith({paste});
  EXPECT_EQ(field.text(), "482913");
  paste.key.keysym.mod = KMOD_LGUI;
  // Emptied first, or the text left by the Ctrl paste would satisfy the check without a second
  // paste.
  field.setText("");
  frameWith({paste});
  EXPECT_EQ(field.text(), "482913");
  // The services were given a pointer to the local clipboard, so it is replaced before that goes
  // out of scope.
  engine.services().provide<engine::Clipboard>(&frontend.clipboard());
}

TEST_F(SdlEventPumpTest, FrontEndOffersItsFacilitiesToComponentsWhileItExists) {
  EXPECT_EQ(engine.services().find<engine::Display>(), &frontend.display());
  EXPECT_EQ(engine.services().find<engine::Clipboard>(), &frontend.clipboard());
  EXPECT_EQ(engine.services().find<engine::UrlOpener>(), &frontend.urlOpener());
  {
    // The inner block destroys the front end while its engine lives on, so the lookups show that
    // its services were withdrawn.
    engine::Engine other;
    { platform::SdlFrontend gone(other, platform::SdlFrontendDef{.video = {.headless = true}, .spriteFolders = {}}); }
    EXPECT_EQ(other.services().find<engine::Display>(), nullptr);
    EXPECT_EQ(other.services().find<engine::UrlOpener>(), nullptr);
  }
}

TEST_F(SdlEventPumpTest, FocusAndQuitBecomeApplicationEvents) {
  // Both changes fall in one frame, and each has to arrive, in order, not just the final state.
  frameWith({window(SDL_WINDOWEVENT_FOCUS_LOST), window(SDL_WINDOWEVENT_FOCUS_GAINED)});
  EXPECT_EQ(probe->focus, (std::vector<bool>{false, true}));

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // Pushed directly because run makes the frames itself; 100 only bounds the loop should the quit
  // go unnoticed.
  SDL_PushEvent(&quit);
  EXPECT_EQ(frontend.run(100), 1) << "the frame that saw the quit is the last";
  EXPECT_TRUE(engine.quitRequested());
  EXPECT_EQ(probe->quits, 1);
}

}  // namespace
}  // namespace petrun
