#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/RenderDevice.h"

namespace petrun::test {

/// A render device that draws nothing and remembers every call, for tests of what is drawn.
/// Sprite textures get a fixed id per (name, size); a text texture is half its pixel size wide
/// per character and its pixel size high.
class RecordingRenderDevice final : public engine::RenderDevice {
 public:
  struct Draw {
    std::string what;  ///< sprite name, the text, "" for a solid quad
    bool filled = false;
    engine::QuadDraw quad;
    engine::FillDraw fill;
    std::optional<engine::PixelRect> clip;
  };

  explicit RecordingRenderDevice(engine::PixelSize size = {1920, 1080}) : size_(size) {}

  void setOutputSize(engine::PixelSize size) { size_ = size; }
  /// The sprite `name`'s textures have fully opaque rows from `top` to `bottom` (shares of its height).
  void setOpaqueRows(const std::string& name, float top, float bottom) { opaqueRows_[name] = {top, bottom}; }
  engine::PixelSize outputSize() const override { return size_; }

  engine::TextureInfo sprite(std::string_view name, int width, int height) override {
    if (name.starts_with("missing")) return {};
    engine::TextureInfo texture = remember(std::string(name), width, height);
    if (const auto rows = opaqueRows_.find(std::string(name)); rows != opaqueRows_.end()) {
      texture.opaqueTop = static_cast<int>(rows->second.first * static_cast<float>(height));
      texture.opaqueBottom = static_cast<int>(rows->second.second * static_cast<float>(height));
    }
    return texture;
  }
  std::optional<engine::PixelSize> spriteNativeSize(std::string_view name) override {
    if (name.starts_with("missing")) return std::nullopt;
    return engine::PixelSize{64, 64};
  }
  void prepareSprite(std::string_view name, int width, int height) override {
    prepared.push_back({std::string(name), {width, height}});
  }
  engine::TextureInfo text(std::string_view text, const engine::TextStyle& style) override {
    if (text.empty()) return {};
    lastTextStyle = style;
    const engine::PixelSize size = measureText(text, style);
    return remember(std::string(text), size.width, size.height);
  }
  engine::PixelSize measureText(std::string_view text, const engine::TextStyle& style) override {
    return {static_cast<int>(text.size()) * style.pixelSize / 2, style.pixelSize};
  }

  void beginFrame(engine::Color color) override {
    draws.clear();
    clip_.reset();
    clearColor = color;
    cleared = true;
  }
  void beginCoveredFrame() override {
    beginFrame(engine::Color::black());
    cleared = false;
  }
  void drawQuad(const engine::QuadDraw& quad) override { draws.push_back({nameOf(quad.texture.id), false, quad, {}, clip_}); }
  void drawFilled(const engine::FillDraw& fill) override { draws.push_back({nameOf(fill.texture.id), true, {}, fill, clip_}); }
  void setClipRect(std::optional<engine::PixelRect> rect) override { clip_ = rect; }
  bool screenshot(const std::filesystem::path& file) override {
    screenshots.push_back(file);
    screenshotDrawCount = draws.size();
    return true;
  }
  void present() override { ++presents; }

  /// The draws of one sprite or text in drawing order.
  std::vector<Draw> drawsOf(const std::string& what) const {
    std::vector<Draw> found;
    for (const auto& d : draws) {
      if (d.what == what) found.push_back(d);
    }
    return found;
  }
  /// Position of the first draw of `what` in the drawing order; -1 when not drawn.
  int orderOf(const std::string& what) const {
    for (std::size_t i = 0; i < draws.size(); ++i) {
      if (draws[i].what == what) return static_cast<int>(i);
    }
    return -1;
  }

  std::vector<Draw> draws;
  /// Every prepareSprite call: the sprite and the pixel size.
  std::vector<std::pair<std::string, engine::PixelSize>> prepared;
  engine::Color clearColor;
  /// False when the last frame began as covered by opaque quads (no clear).
  bool cleared = true;
  std::vector<std::filesystem::path> screenshots;
  std::size_t screenshotDrawCount = 0;
  int presents = 0;
  engine::TextStyle lastTextStyle;

 private:
  engine::TextureInfo remember(std::string name, int width, int height) {
    auto key = std::make_tuple(name, width, height);
    auto it = ids_.find(key);
    if (it == ids_.end()) {
      it = ids_.emplace(key, static_cast<std::uint32_t>(names_.size() + 1)).first;
      names_.push_back(name);
    }
    return {it->second, width, height};
  }
  std::string nameOf(std::uint32_t id) const { return id == 0 ? "" : names_[id - 1]; }

  engine::PixelSize size_;
  std::optional<engine::PixelRect> clip_;
  std::map<std::tuple<std::string, int, int>, std::uint32_t> ids_;
  std::vector<std::string> names_;
  std::map<std::string, std::pair<float, float>> opaqueRows_;
};

}  // namespace petrun::test
