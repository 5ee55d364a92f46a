/*
 * Issues a recorded list of draw calls again through plain SDL, in list order, setting the colour,
 * modulation or blend state a call carries just before it.
 */
#include "platform/sdl/SdlDrawCall.h"

namespace petrun::platform {

void SdlDrawCall::replay(SDL_Renderer* renderer, const std::vector<SdlDrawCall>& calls) {
  for (const SdlDrawCall& call : calls) {
    switch (call.kind) {
      case Kind::Clear:
        SDL_SetRenderDrawColor(renderer, call.color.r, call.color.g, call.color.b, call.color.a);
        SDL_RenderClear(renderer);
        break;
      case Kind::Clip:
        // A null rectangle turns clipping off, which lifts the clip of an earlier call.
        SDL_RenderSetClipRect(renderer, call.hasRect ? &call.rect : nullptr);
        break;
      case Kind::Fill:
        SDL_SetRenderDrawColor(renderer, call.color.r, call.color.g, call.color.b, call.color.a);
        SDL_RenderFillRectF(renderer, &call.dest);
        break;
      case Kind::Copy:
        SDL_SetTextureColorMod(call.texture, call.color.r, call.color.g, call.color.b);
        SDL_SetTextureAlphaMod(call.texture, call.color.a);
        SDL_SetTextureBlendMode(call.texture, call.blend);
        SDL_RenderCopyExF(renderer, call.texture, call.hasRect ? &call.rect : nullptr, &call.dest, call.angle, nullptr,
                          call.flip);
        break;
      case Kind::Geometry:
        if (call.texture != nullptr) {
          // Modulation stays on a texture between calls, so the tint of an earlier Copy is reset
          // here; the colour of the geometry is in its vertices.
          SDL_SetTextureColorMod(call.texture, 255, 255, 255);
          SDL_SetTextureAlphaMod(call.texture, 255);
        }
        SDL_RenderGeometry(renderer, call.texture, call.vertices.data(), call.vertexCount, nullptr, 0);
        break;
    }
  }
}

}  // namespace petrun::platform
