#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Vec2.h"
#include "engine/render/RenderTypes.h"

namespace petrun::engine {

class Canvas;
class Engine;
class GameObject;
class InputField;
class Selectable;

/// Routes the pointer, typed text and editing keys to the UI, and answers whether the pointer
/// is over it.
///
/// Responsible for the raycast (the topmost raycast-target element under a screen point, over
/// the canvases of the active and persistent scenes in drawing order; an overlay image leaves a
/// control beneath it that is reachable under overlays on top), installing it as the
/// engine Input's pointer-over-UI query, and once per frame (an engine frame hook, so register
/// it after the hook that feeds the input): a press on a control presses it (and focuses an
/// input field; a press anywhere else ends editing), a release on the same control clicks it,
/// a release anywhere ends every press. It keeps no pointers to UI objects between frames:
/// the pressed and focused states live on the controls, so a control destroyed meanwhile is
/// simply gone. Must not outlive the engine; the engine may outlive it.
class UiEventSystem {
 public:
  /// `screenSize` tells the current drawable size in pixels. With `routeEachFrame` false no
  /// frame hook is installed and the owner calls routePointer() itself.
  UiEventSystem(Engine& engine, std::function<PixelSize()> screenSize, bool routeEachFrame = true);
  ~UiEventSystem();
  UiEventSystem(const UiEventSystem&) = delete;
  UiEventSystem& operator=(const UiEventSystem&) = delete;

  /// The topmost raycast target under `pixels`; null when the point is over no UI.
  GameObject* raycast(Vec2 pixels);
  bool isPointerOverUi();

  /// Text typed on the keyboard (UTF-8), for the focused input field.
  void textInput(std::string_view utf8);
  /// A key went down: Backspace and Return edit the focused input field; "Ctrl+V" pastes.
  void keyDown(std::string_view name);
  /// Types the text of the registered `Clipboard` into the focused input field (filtered like
  /// typed text); nothing without a clipboard or a focused field.
  void paste();
  /// The wheel turned over the pointer: positive notches scroll lists towards their top.
  void wheel(float notches);

  /// The input field being edited, if any.
  InputField* focusedField();

  /// The frame hook's work: presses, releases and clicks of this frame's pointer edges.
  void routePointer();

 private:
  template <class F>
  void forEachElement(F&& visit);
  Selectable* controlAt(GameObject* hit);
  void focusOnly(InputField* field);
  void endAllPresses();

  Engine& engine_;
  std::function<PixelSize()> screenSize_;
  std::vector<Canvas*> canvases_;
  int frameHook_ = 0;
};

}  // namespace petrun::engine
