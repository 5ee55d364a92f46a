#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "engine/render/RenderTypes.h"

/// The game's side of the page it runs in. The page's own side is the runtime script
/// (page/runtime.js) linked into the game's script: it loads the data folder from IndexedDB
/// before main runs and stores it again after every file written there, hands the game the
/// deployment's settings and the command line of the page's address, starts the sound on the
/// first touch, click or key, and measures the canvas's safe area.
namespace petrun::platform::page {

/// The persistent data folder the page mounted (kept in IndexedDB).
std::filesystem::path dataFolder();

/// The canvas's part not covered by the device's notch or rounded corners, in drawable pixels
/// of a screen of that size, origin at the bottom left.
engine::PixelRect safeArea(engine::PixelSize screen);

/// Calls `frame` once per animation frame of the browser until it returns false; returns at
/// once (the browser's event loop runs the frames).
void runEveryAnimationFrame(std::function<bool()> frame);

/// Tells the page a frame was drawn: the active scene and the milliseconds the frame's work took.
/// The page marks the first frame of each scene (performance.mark("petrun:scene:NAME")) and keeps
/// the recent work times for tests and benchmarks.
void frameDrawn(std::string_view scene, double workMilliseconds);

/// Tells the page the game has ended (it asked to quit); the page says so to the player.
void ended();

}  // namespace petrun::platform::page
