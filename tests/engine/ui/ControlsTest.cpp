/*
 * Drives buttons, toggles, input fields and scroll lists through the same pointer and key events a
 * player would cause, then checks their state, their callbacks and in places the recorded draws.
 * The tests build their elements in a shared test scene, run a frame and then click at points
 * given from the screen centre. The input field and scroll list fixtures extend the basic one with
 * a ready-made control.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestScene.h"
#include "engine/device/Clipboard.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasPainter.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiLayout.h"

namespace petrun::engine {
namespace {

// A button of 300 x 100 reference units at `position` from its anchor (the parent's centre
// unless given) on 1920 x 1080.
Button& makeButton(test::UiTestScene& ui, const std::string& name, Vec2 position, GameObject* parent = nullptr,
                   Vec2 anchor = {0.5f, 0.5f}) {
  GameObject& object = ui.element(name, position, {300, 100}, parent, anchor);
  // The image name and the label text are what the drawing tests later look up in the recorded
  // draws, here button_Play and Play.
  object.addComponent<Image>("button_" + name);
  ui.element(name + "Label", {0, 0}, {300, 100}, &object).addComponent<Text>(name);
  return object.addComponent<Button>();
}

// Turns canvas units from the centre, with y up, into pixels from the top left, with y down. (0,
// -300) becomes (960, 840).
Vec2 screenPoint(float x, float y) { return {960.0f + x, 540.0f - y}; }

class ControlsTest : public ::testing::Test {
 protected:
  test::UiTestScene ui;
};

TEST_F(ControlsTest, ClickIsAPressAndAReleaseOnTheSameButton) {
  Button& play = makeButton(ui, "Play", {0, 0});
  Button& shop = makeButton(ui, "Shop", {0, -300});
  int plays = 0, shops = 0;
  play.addListener([&] { ++plays; });
  shop.addListener([&] { ++shops; });
  ui.frame();

  // The button reaches 150 units to each side and 50 up and down, so this point is off centre but
  // inside.
  ui.click(screenPoint(100, 20));
  EXPECT_EQ(plays, 1);

  ui.press(screenPoint(0, 0));
  EXPECT_TRUE(play.pressed());
  // The pointer moves to Shop while Play is held. Neither may count a click, and Play must let go
  // of its pressed state.
  ui.moveTo(screenPoint(0, -300));
  ui.release();
  EXPECT_EQ(plays, 1) << "released on another button";
  EXPECT_EQ(shops, 0) << "pressed on another button";
  EXPECT_FALSE(play.pressed());

  ui.click(screenPoint(400, 0));
  // The sum is still 1 from the first click.
  EXPECT_EQ(plays + shops, 1) << "next to the buttons";

  play.removeAllListeners();
  ui.click(screenPoint(0, 0));
  EXPECT_EQ(plays, 1);
}

TEST_F(ControlsTest, DisabledHiddenOrCoveredButtonsDoNotClick) {
  Button& play = makeButton(ui, "Play", {0, 0});
  int plays = 0;
  play.addListener([&] { ++plays; });
  ui.frame();

  play.setInteractable(false);
  ui.click(screenPoint(0, 0));
  play.setInteractable(true);
  EXPECT_EQ(plays, 0);

  ui.press(screenPoint(0, 0));
  // Switching the object off and on in the middle of a press leaves the button usable but drops
  // the press, so the release that follows is not a click.
  play.gameObject().setActive(false);
  play.gameObject().setActive(true);
  ui.release();
  EXPECT_EQ(plays, 0) << "a deactivated button forgets its press";

  // Created later than the button and therefore above it. Its colour is fully transparent, which
  // shows that blocking depends on the raycast flag and not on what can be seen.
  GameObject& cover = ui.element("Popup", {0, 0}, {800, 600});
  cover.addComponent<Image>(Color::bytes(0, 0, 0, 0));
  ui.click(screenPoint(0, 0));
  EXPECT_EQ(plays, 0) << "an invisible raycast target above blocks it";
  cover.getComponent<Image>()->setRaycastTarget(false);
  ui.click(screenPoint(0, 0));
  EXPECT_EQ(plays, 1);
}

TEST_F(ControlsTest, AnOverlayLetsOnlyTheControlsReachableUnderOverlaysThrough) {
  Button& close = makeButton(ui, "Close", {0, 0});
  Button& buy = makeButton(ui, "Buy", {0, -300});
  close.setReachableUnderOverlays(true);
  int closes = 0, buys = 0;
  close.addListener([&] { ++closes; });
  buy.addListener([&] { ++buys; });
  GameObject& busy = ui.element("Busy", {0, 0}, {1920, 1080});
  // A full-screen overlay stops presses except for controls marked as reachable, so Close gets its
  // click and Buy does not.
  busy.addComponent<Image>(Color::bytes(0, 0, 0, 128)).setOverlay(true);
  ui.frame();
  ui.click(screenPoint(0, 0));
  ui.click(screenPoint(0, -300));
  EXPECT_EQ(closes, 1) << "reachable under the busy layer";
  EXPECT_EQ(buys, 0);
  EXPECT_EQ(ui.ui.raycast(screenPoint(400, 0)), &busy) << "elsewhere the overlay catches the press";

  // A pop-up over the control, then a busy layer over both.
  ui.element("Popup", {0, 0}, {800, 600}).addComponent<Image>(Color::bytes(0, 0, 0, 0));
  // From the top there is now an overlay, an ordinary pop-up and then the control. The overlay
  // could be passed, but the pop-up in between still blocks, so the count stays at 1.
  ui.element("BusyAgain", {0, 0}, {1920, 1080}).addComponent<Image>(Color::bytes(0, 0, 0, 128)).setOverlay(true);
  ui.frame();
  ui.click(screenPoint(0, 0));
  EXPECT_EQ(closes, 1) << "a control covered by something that is not an overlay stays covered";
}

TEST_F(ControlsTest, ListenerMayDestroyItsOwnButton) {
  Button& close = makeButton(ui, "Close", {0, 0});
  int closes = 0;
  close.addListener([&] {
    ++closes;
    // The button is destroyed while its own click is being delivered, so the dispatch must cope
    // with the listener's owner going away. The second click then finds nothing to press.
    close.gameObject().destroy();
  });
  ui.frame();
  ui.click(screenPoint(0, 0));
  ui.click(screenPoint(0, 0));
  EXPECT_EQ(closes, 1);
}

TEST_F(ControlsTest, PointerOverUiIsAnsweredThroughTheEngineInput) {
  makeButton(ui, "Pause", {0, 0});
  GameObject& label = ui.element("Distance", {0, 300}, {400, 100});
  label.addComponent<Text>("1.5 mi");
  GameObject& hiddenPanel = ui.element("Hidden", {0, -300}, {400, 100});
  hiddenPanel.addComponent<Image>(Color::white());
  hiddenPanel.setActive(false);
  ui.frame();
  // The points lie just inside and just outside the button's half size of 150 x 50, so an edge
  // that is off by more than a unit is caught.
  const struct {
    Vec2 at;
    bool overUi;
  } cases[] = {
      {screenPoint(0, 0), true},        // the button's image
      {screenPoint(149, 49), true},     // its corner
      {screenPoint(151, 0), false},     // just beside it
      {screenPoint(0, 300), false},     // a label is not a raycast target
      {screenPoint(0, -300), false},    // inactive panel
  };
  for (const auto& c : cases) {
    // No frame runs between the move and the question, so the answer must be worked out for the
    // current position and not remembered from the last frame.
    ui.engine.input().movePointer(c.at);
    EXPECT_EQ(ui.engine.input().isPointerOverUI(), c.overUi) << c.at.x << "," << c.at.y;
  }
}

TEST_F(ControlsTest, PressedButtonsLookSmallerAndDarkerAndDisabledOnesGreyed) {
  Button& play = makeButton(ui, "Play", {0, 0});
  ui.frame();
  ui.draw();
  // Kept as a copy, so the later draw cannot change the values it is compared with.
  const QuadDraw idle = ui.device.drawsOf("button_Play").at(0).quad;
  ui.press(screenPoint(0, 0));
  ui.draw();
  const QuadDraw pressed = ui.device.drawsOf("button_Play").at(0).quad;
  EXPECT_FLOAT_EQ(pressed.dest.w, idle.dest.w * UiLayout::kPressedScale);
  // The horizontal centre stays where it was: the button shrinks around its middle, not towards
  // its left edge.
  EXPECT_FLOAT_EQ(pressed.dest.x + pressed.dest.w / 2, idle.dest.x + idle.dest.w / 2);
  EXPECT_FLOAT_EQ(pressed.tint.r, CanvasPainter::kPressedShade);
  // Released first, so the disabled look is drawn without a press still going on.
  ui.release();
  play.setInteractable(false);
  ui.draw();
  const auto label = ui.device.drawsOf("Play").at(0).quad;
  EXPECT_FLOAT_EQ(label.tint.a, CanvasPainter::kDimmedAlpha) << "the label inside is greyed too";
}

TEST_F(ControlsTest, TogglesFlipOnClickAndShowTheirGraphic) {
  GameObject& object = ui.element("Sound", {0, 0}, {120, 120});
  object.addComponent<Image>("toggle_bg");
  GameObject& check = ui.element("Check", {0, 0}, {80, 80}, &object);
  check.addComponent<Image>("check");
  auto& toggle = object.addComponent<Toggle>();
  toggle.setGraphic(&check);
  std::vector<bool> heard;
  toggle.onValueChanged().addListener([&](bool on) { heard.push_back(on); });
  // Setting the graphic already hides it, because the toggle starts switched off.
  EXPECT_FALSE(check.activeSelf());
  ui.frame();
  ui.click(screenPoint(0, 0));
  EXPECT_TRUE(toggle.isOn());
  EXPECT_TRUE(check.activeSelf());
  // The check mark is an image of its own and lies on top, so the press hits the child and must be
  // passed up to the toggle.
  ui.click(screenPoint(30, 30));  // on the check mark, inside the toggle
  EXPECT_FALSE(toggle.isOn());
  // The toggle is already off, so this call reports nothing. The next one does change the state
  // but stays silent, which is why two values are heard and not four.
  toggle.setIsOn(false);
  toggle.setIsOnWithoutNotify(true);
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
  EXPECT_TRUE(check.activeSelf());
}

// Supplies a field of 600 x 100 units at the centre with a label and a placeholder, and collects
// the texts reported when editing ends.
class InputFieldTest : public ControlsTest {
 protected:
  void SetUp() override {
    GameObject& object = ui.element("Email", {0, 0}, {600, 100});
    object.addComponent<Image>("field");
    label = &ui.element("Text", {0, 0}, {580, 90}, &object).addComponent<Text>();
    placeholder = &ui.element("Placeholder", {0, 0}, {580, 90}, &object).addComponent<Text>("Enter e-mail");
    field = &object.addComponent<InputField>();
    field->setTextComponent(label);
    field->setPlaceholder(placeholder);
    field->onEndEdit().addListener([this](const std::string& text) { ended.push_back(text); });
    ui.frame();
  }
  Text* label = nullptr;
  Text* placeholder = nullptr;
  InputField* field = nullptr;
  std::vector<std::string> ended;
};

TEST_F(InputFieldTest, TypingNeedsFocusFromAClickAndEndsWithReturnOrAClickElsewhere) {
  std::vector<std::string> submitted;
  field->onSubmit().addListener([&](const std::string& text) { submitted.push_back(text); });
  // Text typed while no field has the focus is dropped, not kept for the next field that gets it.
  ui.ui.textInput("ignored");
  EXPECT_EQ(field->text(), "");
  ui.click(screenPoint(0, 0));
  ASSERT_TRUE(field->focused());
  EXPECT_EQ(ui.ui.focusedField(), field);
  ui.ui.textInput("anna@example.org");
  EXPECT_EQ(label->text(), "anna@example.org");
  EXPECT_FALSE(placeholder->gameObject().activeSelf());
  ui.ui.keyDown("Backspace");
  ui.ui.keyDown("Return");
  EXPECT_FALSE(field->focused());
  // Backspace took the last letter before Return, so both callbacks report the shortened text.
  EXPECT_EQ(ended, (std::vector<std::string>{"anna@example.or"}));
  EXPECT_EQ(submitted, (std::vector<std::string>{"anna@example.or"})) << "Return submits the text";
  ui.ui.keyDown("Return");
  EXPECT_EQ(submitted.size(), 1u) << "not without focus";

  ui.click(screenPoint(0, 0));
  // 400 units above the centre is well outside the field, which reaches only 50 up. The press hits
  // no other control, and that is enough to end the editing.
  ui.click(screenPoint(0, 400));
  EXPECT_FALSE(field->focused()) << "a press elsewhere ends the editing";
  EXPECT_EQ(ended.size(), 2u);
  EXPECT_EQ(submitted.size(), 1u) << "without submitting";

  ui.click(screenPoint(0, 0));
  // Deactivating takes the focus away without reporting, so the count of ended edits stays at 2.
  field->gameObject().setActive(false);
  field->gameObject().setActive(true);
  EXPECT_FALSE(field->focused());
  EXPECT_EQ(ended.size(), 2u) << "deactivation ends the editing silently";
}

// One round of typing with the text that must remain. A maximum length of 0 means no limit.
struct TypingCase {
  InputField::ContentType type;
  int maxLength;
  std::string typed;
  std::string expected;
};

TEST_F(InputFieldTest, ContentTypeAndMaxLengthFilterTypedText) {
  // Filtering comes before the length limit: 12a34 5678 loses its letter and space first and is
  // then cut to 123456. The limit counts characters and not bytes, so three umlauts fit into a
  // length of 3 although they take six bytes in UTF-8.
  const TypingCase cases[] = {
      {InputField::ContentType::Standard, 0, "Hi there!", "Hi there!"},
      {InputField::ContentType::Standard, 0, "tab\there\n", "tabhere"},
      {InputField::ContentType::EmailAddress, 0, "an na+1@ex.org", "anna+1@ex.org"},
      {InputField::ContentType::EmailAddress, 0, "jörg@x", "jrg@x"},
      {InputField::ContentType::Digits, 6, "12a34 5678", "123456"},
      {InputField::ContentType::Standard, 3, "äöüß", "äöü"},
  };
  for (const auto& c : cases) {
    // Clears the text of the previous case, since typing adds to what is already there.
    field->setText("");
    field->setContentType(c.type);
    field->setMaxLength(c.maxLength);
    field->focus();
    ui.ui.textInput(c.typed);
    EXPECT_EQ(field->text(), c.expected) << c.typed;
  }
}

TEST_F(InputFieldTest, CtrlVPastesTheClipboardTrimmedAndFilteredIntoTheFocusedFieldOnly) {
  ui.ui.keyDown("Ctrl+V");  // no clipboard registered: nothing happens
  MemoryClipboard clipboard;
  ui.engine.services().provide<Clipboard>(&clipboard);
  // The spaces inside are removed by the digits filter, so the pasted text becomes 482913 and just
  // fits the limit of 6.
  clipboard.setText(" 48 29 13\r\n");
  ui.ui.keyDown("Ctrl+V");
  EXPECT_EQ(field->text(), "") << "no field is focused";
  field->setContentType(InputField::ContentType::Digits);
  field->setMaxLength(6);
  field->focus();
  ui.ui.keyDown("Ctrl+V");
  EXPECT_EQ(field->text(), "482913");
  // Pasting an empty clipboard must leave the text as it is, not clear it.
  clipboard.setText("");
  ui.ui.keyDown("Ctrl+V");
  EXPECT_EQ(field->text(), "482913");
  // The clipboard is a local variable and is destroyed before the fixture's engine, so it has to
  // be unregistered here.
  ui.engine.services().provide<Clipboard>(nullptr);
}

TEST_F(InputFieldTest, BackspaceRemovesWholeCharactersAndEmptyShowsThePlaceholder) {
  field->focus();
  // The second letter takes two bytes in UTF-8. One Backspace must remove both, or half a
  // character would stay behind.
  ui.ui.textInput("né");
  ui.ui.keyDown("Backspace");
  EXPECT_EQ(field->text(), "n");
  ui.ui.keyDown("Backspace");
  // The first Backspace already emptied the field, or rather the one before this did; on an empty
  // text the key does nothing.
  ui.ui.keyDown("Backspace");
  EXPECT_EQ(field->text(), "");
  EXPECT_TRUE(placeholder->gameObject().activeSelf());
}

TEST_F(InputFieldTest, CaretBlinksOnRealTimeEvenWhilePausedAndIsDrawnAfterTheText) {
  // With a time scale of 0 the game time stands still, so a caret driven by it would not blink.
  ui.engine.time().setTimeScale(0.0f);
  field->focus();
  ui.ui.textInput("ab");
  std::vector<bool> shown;
  for (int frame = 0; frame < 60; ++frame) {  // one second at 60 frames per second
    ui.frame();
    shown.push_back(label->caretVisible());
  }
  // Frame 10 is about 0.2 s after the typing and frame 40 about 0.7 s, so the caret is visible
  // early in the second and hidden later.
  EXPECT_TRUE(shown[10]);
  EXPECT_FALSE(shown[40]);
  ui.ui.textInput("c");
  EXPECT_TRUE(label->caretVisible()) << "typing shows the caret at once";
  ui.draw();
  const auto text = ui.device.drawsOf("abc").at(0).quad.dest;
  // The caret is the last thing drawn, so it is found at the end of the recorded draws.
  const auto caret = ui.device.draws.back().quad.dest;
  EXPECT_GE(caret.x, text.right());
  field->unfocus();
  EXPECT_FALSE(label->caretVisible());
}

TEST_F(InputFieldTest, LongTextShowsItsEndInsideTheField) {
  field->focus();
  ui.ui.textInput(std::string(60, 'x'));  // 60 characters of 24 pixels: 1440 pixels in a 580-unit label
  ui.frame();
  ui.draw();
  const auto draws = ui.device.drawsOf(std::string(60, 'x'));
  ASSERT_EQ(draws.size(), 1u);
  const PixelRect labelRect = label->getComponent<RectTransform>()->screenRect();
  EXPECT_LE(draws[0].quad.dest.right(), labelRect.right());
  // The text is much wider than the label, so it is shifted left until its end lies inside, at
  // most 10 pixels from the right edge. Its beginning runs out to the left.
  EXPECT_GT(draws[0].quad.dest.right(), labelRect.right() - 10.0f);
  ASSERT_TRUE(draws[0].clip.has_value());
  // The draw is clipped to the field's rectangle and not to the narrower label's.
  EXPECT_EQ(*draws[0].clip, field->getComponent<RectTransform>()->screenRect());
}

// Supplies a viewport 400 units high over content 1000 high with ten buttons as rows, so the list
// can scroll by at most 600.
class ScrollListTest : public ControlsTest {
 protected:
  void SetUp() override {
    GameObject& viewport = ui.element("List", {0, 0}, {600, 400});
    viewport.addComponent<Image>(Color::bytes(30, 30, 30));
    list = &viewport.addComponent<ScrollList>();
    GameObject& content = ui.element("Content", {0, 0}, {600, 1000}, &viewport, {0.5f, 1}, {0.5f, 1});
    list->setContent(content.getComponent<RectTransform>());
    for (int i = 0; i < 10; ++i) {
      // Rows are anchored to the top of the content and are 100 high without gaps: row i covers i
      // * 100 to (i + 1) * 100 from the top.
      Button& row = makeButton(ui, "Row" + std::to_string(i), {0, -100.0f * i - 50}, &content, {0.5f, 1});
      row.addListener([this, i] { clicked.push_back(i); });
    }
    ui.frame();
  }
  ScrollList* list = nullptr;
  std::vector<int> clicked;
};

TEST_F(ScrollListTest, WheelScrollsTheListUnderThePointer) {
  ui.engine.input().movePointer(screenPoint(0, 0));
  ui.ui.wheel(-2.0f);
  EXPECT_FLOAT_EQ(list->scrollOffset(), 2 * ScrollList::kWheelStep);
  ui.ui.wheel(-20.0f);
  // Twenty more steps would pass the end, so the offset stops at 1000 - 400 = 600.
  EXPECT_FLOAT_EQ(list->scrollOffset(), 600.0f);
  ui.ui.wheel(1.0f);
  EXPECT_FLOAT_EQ(list->scrollOffset(), 600.0f - ScrollList::kWheelStep);
  // The viewport reaches 300 units to the right, so at 500 the wheel has no list to move.
  ui.engine.input().movePointer(screenPoint(500, 0));
  ui.ui.wheel(1.0f);
  EXPECT_FLOAT_EQ(list->scrollOffset(), 600.0f - ScrollList::kWheelStep) << "not over the list";
}

TEST_F(ScrollListTest, DraggingMovesTheContentAndDoesNotClickTheRowItStartedOn) {
  ui.press(screenPoint(0, -50));   // on row 2 (rows are 100 high from the top at y = 200)
  ui.moveTo(screenPoint(0, -45));  // below the drag threshold: still a press
  EXPECT_FALSE(list->dragging());
  ui.moveTo(screenPoint(0, 150));  // 200 pixels up
  EXPECT_TRUE(list->dragging());
  // Scrolling counts from the last position before the drag began: 150 - (-45) = 195. The 5 pixels
  // moved under the threshold are not made up for.
  EXPECT_FLOAT_EQ(list->scrollOffset(), 195.0f);
  ui.release();
  EXPECT_TRUE(clicked.empty());

  // The point is 50 below the top of the viewport. With the offset of 195 that is 245 into the
  // content, which falls in row 2.
  ui.click(screenPoint(0, 150));  // 195 units down the content: row 2
  EXPECT_EQ(clicked, (std::vector<int>{2}));
}

TEST_F(ScrollListTest, RowsOutsideTheViewportCannotBePressed) {
  // The point is 450 below the top of the list and the viewport ends at 400, so row 4 is there in
  // layout but is cut off and must not react.
  ui.click(screenPoint(0, -250));  // where row 4 lies, below the viewport
  EXPECT_TRUE(clicked.empty());
  EXPECT_FALSE(ui.engine.input().isPointerOverUI());
  // 350 below the top is inside the viewport and falls in row 3.
  ui.click(screenPoint(0, -150));
  EXPECT_EQ(clicked, (std::vector<int>{3}));
}

}  // namespace
}  // namespace petrun::engine
