/*
 * Builds menu controls by layering children on a sprite: a face image first, then its text or
 * icon, then the component that takes input, added to the face's own object. Callers get back the
 * button, field or window and attach their own listeners; the close button alone arrives with one.
 * A pop-up is built inactive, so a caller fills the returned window and its parent is activated
 * later.
 */
#include "game/scenes/MenuWidgets.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/menu/WaitingLoader.h"

namespace petrun::game::menu_widgets {

using namespace ui_build;

namespace {
constexpr float kButtonBorder = 48.0f;
constexpr float kPanelBorder = 64.0f;
const engine::Color kDim = engine::Color::bytes(20, 10, 30, 170);
}  // namespace

engine::Button& textButton(engine::GameObject& parent, std::string name, const RectDef& rect, std::string sprite,
                           std::string text, float fontSize) {
  engine::Image& face = image(parent, std::move(name), rect, std::move(sprite));
  face.setSliced(kButtonBorder);
  label(face.gameObject(), "Label", stretched({16.0f, 8.0f}), std::move(text), fontSize).setShadow(kLabelShadow, 4.0f);
  return face.gameObject().addComponent<engine::Button>();
}

engine::Button& iconButton(engine::GameObject& parent, std::string name, const RectDef& rect, std::string sprite,
                           std::string icon) {
  engine::Image& face = image(parent, std::move(name), rect, std::move(sprite));
  face.setSliced(kButtonBorder);
  // The margin follows the button's size, so the icon keeps its proportions: a 120 by 120 button
  // passes 21.6 on both axes. The icon lies over the face and leaves raycasts, so the press
  // reaches the button beneath.
  image(face.gameObject(), "Icon", stretched({rect.size.x * 0.18f, rect.size.y * 0.18f}), std::move(icon))
      .setRaycastTarget(false);
  return face.gameObject().addComponent<engine::Button>();
}

// Both font sizes come from the box height: a box 100 high gets text of 45 and a hint of 40.
engine::InputField& inputField(engine::GameObject& parent, std::string name, const RectDef& rect,
                               std::string placeholder, engine::InputField::ContentType type, int maxLength) {
  engine::Image& box = image(parent, std::move(name), rect, "panel_dark");
  box.setSliced(32.0f);
  engine::Text& text = label(box.gameObject(), "Text", stretched({28.0f, 10.0f}), "", rect.size.y * 0.45f);
  text.setAlignment(engine::Text::Align::MiddleLeft);
  text.setKeepEndVisible(true);
  engine::Text& hint = label(box.gameObject(), "Placeholder", stretched({28.0f, 10.0f}), std::move(placeholder),
                             rect.size.y * 0.4f, engine::Color::bytes(200, 190, 215, 160));
  hint.setAlignment(engine::Text::Align::MiddleLeft);
  hint.setBold(false);
  auto& field = box.gameObject().addComponent<engine::InputField>();
  field.setContentType(type);
  field.setMaxLength(maxLength);
  // The field keeps pointers to two labels that are children of its own box, so all three belong
  // to one object tree.
  field.setTextComponent(&text);
  field.setPlaceholder(&hint);
  return field;
}

engine::GameObject& popup(engine::GameObject& canvas, std::string name, engine::Vec2 size, std::string title) {
  engine::GameObject& dimmer = image(canvas, std::move(name), stretched(), "", kDim).gameObject();
  engine::Image& window = image(dimmer, "Window", at({0.5f, 0.5f}, {0.0f, 0.0f}, size), "panel");
  window.setSliced(kPanelBorder);
  label(window.gameObject(), "Title", at({0.5f, 1.0f}, {0.0f, -80.0f}, {size.x - 240.0f, 110.0f}), std::move(title), 76.0f, kInk);
  // Switching off the dimmer hides the window and title with it, so showing the pop-up means
  // activating this parent, not the returned window.
  dimmer.setActive(false);
  return window.gameObject();
}

engine::Button& closeButton(engine::GameObject& window) {
  engine::Button& close = iconButton(window, "CloseButton", at({1.0f, 1.0f}, {-30.0f, -30.0f}, {120.0f, 120.0f}, {1.0f, 1.0f}),
                                     "button_orange", "icon_close");
  // A panel can be left while its request waits: the busy layer lets this button through, and
  // goes with the panel (the panel drops the late reply).
  close.setReachableUnderOverlays(true);
  // The indicator is looked up at press time, so one created after this button is still found and
  // a missing one is skipped. Closing the window itself is left to the listeners callers add.
  close.addListener([] {
    if (WaitingLoader* busy = WaitingLoader::instance()) busy->hide();
  });
  return close;
}

}  // namespace petrun::game::menu_widgets
