#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace petrun::test {

/// A PNG read back as RGBA bytes.
class RgbaImage {
 public:
  explicit RgbaImage(const std::filesystem::path& file) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (loaded == nullptr) return;
    surface_.reset(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0));
    SDL_FreeSurface(loaded);
  }
  bool valid() const { return surface_ != nullptr; }
  int width() const { return surface_ ? surface_->w : 0; }
  int height() const { return surface_ ? surface_->h : 0; }
  std::array<int, 4> at(int x, int y) const {
    const auto* p = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  /// How many pixels differ from `other` by more than `tolerance` in some channel; every
  /// pixel counts as different when the sizes differ.
  long differingPixels(const RgbaImage& other, int tolerance) const {
    if (width() != other.width() || height() != other.height()) return static_cast<long>(width()) * height() + 1;
    long count = 0;
    for (int y = 0; y < height(); ++y) {
      for (int x = 0; x < width(); ++x) {
        const auto a = at(x, y);
        const auto b = other.at(x, y);
        for (int c = 0; c < 4; ++c) {
          if (std::abs(a[c] - b[c]) > tolerance) {
            ++count;
            break;
          }
        }
      }
    }
    return count;
  }

 private:
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface_{nullptr, &SDL_FreeSurface};
};

}  // namespace petrun::test
