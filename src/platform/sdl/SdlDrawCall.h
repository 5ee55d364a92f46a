#pragma once

#include <array>
#include <vector>

#include <SDL.h>

namespace petrun::platform {

/// One call SdlRenderDevice made into the SDL renderer, with the state it set for it, as its
/// drawing log keeps it. Replaying a frame's calls with replay() draws the same picture with
/// plain SDL calls (the benchmarks measure the device against that).
struct SdlDrawCall {
  enum class Kind { Clear, Clip, Fill, Copy, Geometry };
  Kind kind = Kind::Copy;
  SDL_Color color{};                ///< Clear and Fill: the draw colour; Copy: the colour and alpha mod
  SDL_FRect dest{};                 ///< Fill, Copy: screen pixels
  SDL_Rect rect{};                  ///< Copy: the source rectangle; Clip: the clip rectangle
  bool hasRect = false;             ///< Copy: a source rectangle is given; Clip: clipping is on
  SDL_Texture* texture = nullptr;   ///< Copy, Geometry (may be null for a solid fan)
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  double angle = 0.0;
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  std::array<SDL_Vertex, 15> vertices{};  ///< Geometry: a triangle list
  int vertexCount = 0;

  /// Makes every call of `calls` again, in order, into `renderer`. The textures must still live.
  static void replay(SDL_Renderer* renderer, const std::vector<SdlDrawCall>& calls);
};

}  // namespace petrun::platform
