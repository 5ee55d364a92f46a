#pragma once

#include <array>
#include <filesystem>
#include <string>

#include "platform/sdl/SdlRenderDevice.h"
#include "platform/sdl/SdlVideo.h"
#include "support/RgbaImage.h"

namespace petrun::test {

inline std::filesystem::path sdlTestDir() { return PETRUN_SDL_TEST_DIR; }

/// A headless window with the software renderer and a device that finds the test fixtures.
struct HeadlessDevice {
  explicit HeadlessDevice(int width = 320, int height = 180, engine::Log* log = nullptr)
      : video(platform::SdlVideoDef{.width = width, .height = height, .headless = true}),
        device(video.renderer(), platform::SdlRenderDeviceDef{.spriteFolders = {sdlTestDir() / "fixtures"}, .log = log}) {}
  platform::SdlVideo video;
  platform::SdlRenderDevice device;
};

constexpr std::array<int, 4> rgba(int r, int g, int b, int a = 255) { return {r, g, b, a}; }

}  // namespace petrun::test
