#pragma once

#include <string>

#include "engine/render/Color.h"
#include "engine/ui/InputField.h"
#include "game/scenes/UiBuild.h"

namespace petrun::engine {
class Button;
class GameObject;
}  // namespace petrun::engine

/// The menu's controls, built from the house's sprites: buttons with a label or an icon, text
/// entry boxes and pop-up panels. Every child is named so scripts can address it.
namespace petrun::game::menu_widgets {

inline const engine::Color kInk = engine::Color::bytes(70, 40, 90);
inline const engine::Color kLabelShadow = engine::Color::bytes(120, 50, 10, 200);

/// A sliced button sprite with a centred label "Label".
engine::Button& textButton(engine::GameObject& parent, std::string name, const ui_build::RectDef& rect,
                           std::string sprite, std::string text, float fontSize);
/// A button sprite with a centred icon "Icon".
engine::Button& iconButton(engine::GameObject& parent, std::string name, const ui_build::RectDef& rect,
                           std::string sprite, std::string icon);
/// A text entry box: its background, the text "Text" and the grey hint "Placeholder".
engine::InputField& inputField(engine::GameObject& parent, std::string name, const ui_build::RectDef& rect,
                               std::string placeholder, engine::InputField::ContentType type, int maxLength);

/// A pop-up: an inactive full-screen dimmer `name` that catches presses, holding the panel
/// "Window" of `size` with the title "Title". Returns the window; its parent is the pop-up.
engine::GameObject& popup(engine::GameObject& canvas, std::string name, engine::Vec2 size, std::string title);
/// The window's close button "CloseButton" in its top-right corner; pressable while the busy
/// indicator is shown, which it hides.
engine::Button& closeButton(engine::GameObject& window);

}  // namespace petrun::game::menu_widgets
