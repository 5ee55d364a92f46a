#include "platform/sdl/SpriteCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <bit>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/services/FileIO.h"
#include "engine/services/Log.h"

namespace petrun::platform {

SpriteCache::SpriteCache(SDL_Renderer* renderer, TextureTable& table, std::vector<std::filesystem::path> folders,
                         engine::Log* log, std::optional<RasterCache> rasters)
    : renderer_(renderer), table_(table), folders_(std::move(folders)), log_(log), rasters_(std::move(rasters)) {}

SpriteCache::~SpriteCache() {
  for (auto& [name, e] : entries_) {
    for (auto& s : e.sizes) table_.remove(s.texture.id);
  }
}

std::optional<engine::PixelRect> SpriteCache::visiblePart(SDL_Surface& surface) {
  if (surface.format->Amask == 0 || surface.format->BytesPerPixel != 4 || SDL_LockSurface(&surface) != 0) return std::nullopt;
  const Uint32 alpha = surface.format->Amask;
  int left = surface.w;
  int right = -1;
  int top = surface.h;
  int bottom = -1;
  for (int y = 0; y < surface.h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface.pixels) + y * surface.pitch);
    int first = 0;
    while (first < surface.w && (row[first] & alpha) == 0) ++first;
    if (first == surface.w) continue;
    int last = surface.w - 1;
    while ((row[last] & alpha) == 0) --last;
    left = std::min(left, first);
    right = std::max(right, last);
    top = std::min(top, y);
    bottom = y;
  }
  SDL_UnlockSurface(&surface);
  if (right < 0) return engine::PixelRect{};
  return engine::PixelRect{static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left + 1),
                           static_cast<float>(bottom - top + 1)};
}

namespace {

/// The longest run of fully opaque rows of a picture whose rows are fed top to bottom, in one
/// surface or in bands.
class OpaqueRowRun {
 public:
  /// Feeds the rows of `surface` as the picture's rows from `top` on; false (nothing fed) when
  /// its alpha cannot be read.
  bool add(SDL_Surface& surface, int top) {
    if (surface.format->Amask == 0 || surface.format->BytesPerPixel != 4 || SDL_LockSurface(&surface) != 0) return false;
    const Uint32 alpha = surface.format->Amask;
    for (int y = 0; y < surface.h; ++y) {
      const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface.pixels) + y * surface.pitch);
      bool opaque = true;
      for (int x = 0; x < surface.w && opaque; ++x) opaque = (row[x] & alpha) == alpha;
      if (!opaque) endRun(top + y);
    }
    SDL_UnlockSurface(&surface);
    return true;
  }
  /// [first, end) of the longest run among the `height` rows fed.
  std::pair<int, int> finish(int height) {
    endRun(height);
    return best_;
  }

 private:
  void endRun(int y) {
    if (y - runStart_ > best_.second - best_.first) best_ = {runStart_, y};
    runStart_ = y + 1;
  }
  std::pair<int, int> best_{0, 0};
  int runStart_ = 0;
};

}  // namespace

std::pair<int, int> SpriteCache::opaqueRows(SDL_Surface& surface) {
  OpaqueRowRun run;
  if (!run.add(surface, 0)) return {0, 0};
  return run.finish(surface.h);
}

int SpriteCache::ladderSize(int pixels) {
  if (pixels <= 16) return std::max(4, (pixels + 3) / 4 * 4);
  const int step = static_cast<int>(std::bit_floor(static_cast<unsigned>(pixels))) / 8;
  return (pixels + step - 1) / step * step;
}

engine::TextureInfo SpriteCache::get(std::string_view name, int width, int height, std::uint64_t frame) {
  if (frame != placeFrame_) {
    placeFrame_ = frame;
    place_ = 0;
  }
  ++place_;
  Entry& e = entry(name);
  if (e.missing || width <= 0 || height <= 0) return {};
  Sized* sized = nullptr;
  if (!e.svg) {
    sized = cached(e, e.native);
    if (sized == nullptr) sized = rasterise(e, e.native, frame);
  } else {
    const engine::PixelSize exact{width, height};
    const engine::PixelSize ladder{ladderSize(width), ladderSize(height)};
    sized = cached(e, exact);
    // A sprite with no texture alive is most likely drawn at this size from now on.
    if (sized == nullptr && e.sizes.empty()) {
      sized = rasterise(e, exact, frame);
      if (sized == nullptr) return {};
    }
    if (sized == nullptr && settled(e, exact, frame)) {
      // The rounded-up texture that served this size goes unless something else drew it this frame.
      if (ladder != exact) {
        std::erase_if(e.sizes, [&](const Sized& s) {
          if (s.size != ladder || s.lastUsed >= frame) return false;
          table_.remove(s.texture.id);
          return true;
        });
      }
      sized = rasterise(e, exact, frame);
    }
    if (sized == nullptr) {
      sized = cached(e, ladder);
      if (sized == nullptr) sized = rasterise(e, ladder, frame);
    }
  }
  if (sized == nullptr) return {};
  if (sized->lastUsed != frame) sized->firstPlace = place_;
  sized->lastUsed = frame;
  return sized->texture;
}

SpriteCache::Sized* SpriteCache::cached(Entry& e, engine::PixelSize size) {
  auto found = std::find_if(e.sizes.begin(), e.sizes.end(), [&](const Sized& s) { return s.size == size; });
  return found != e.sizes.end() ? &*found : nullptr;
}

bool SpriteCache::settled(Entry& e, engine::PixelSize size, std::uint64_t frame) {
  std::erase_if(e.candidates, [&](const Candidate& c) { return c.lastFrame + 1 < frame; });
  auto found = std::find_if(e.candidates.begin(), e.candidates.end(), [&](const Candidate& c) { return c.size == size; });
  if (found == e.candidates.end()) {
    e.candidates.push_back({size, frame, 1});
    return kSettleFrames <= 1;
  }
  if (found->lastFrame + 1 == frame) {
    found->lastFrame = frame;
    ++found->frames;
  }
  if (found->frames < kSettleFrames) return false;
  e.candidates.erase(found);
  return true;
}

std::optional<engine::PixelSize> SpriteCache::svgStatedSize(std::string_view svg) {
  const std::size_t open = svg.find("<svg");
  if (open == std::string_view::npos) return std::nullopt;
  const std::size_t close = svg.find('>', open);
  if (close == std::string_view::npos) return std::nullopt;
  const std::string_view tag = svg.substr(open, close - open);
  const auto attribute = [&](std::string_view name) -> std::optional<int> {
    // The name must start an attribute: " width=" but not " stroke-width=".
    const std::string key = " " + std::string(name) + "=\"";
    const std::size_t at = tag.find(key);
    if (at == std::string_view::npos) return std::nullopt;
    const std::size_t start = at + key.size();
    const std::size_t end = tag.find('"', start);
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view value = tag.substr(start, end - start);
    if (value.ends_with("px")) value.remove_suffix(2);
    int pixels = 0;
    const auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), pixels);
    if (error != std::errc() || rest != value.data() + value.size() || pixels <= 0) return std::nullopt;
    return pixels;
  };
  const std::optional<int> width = attribute("width");
  const std::optional<int> height = attribute("height");
  if (!width || !height) return std::nullopt;
  return engine::PixelSize{*width, *height};
}

std::optional<engine::PixelSize> SpriteCache::nativeSize(std::string_view name) {
  const Entry& e = entry(name);
  if (e.missing) return std::nullopt;
  return e.native;
}

void SpriteCache::evictUnusedBefore(std::uint64_t oldestFrameKept) {
  for (auto& [name, e] : entries_) {
    std::erase_if(e.sizes, [&](const Sized& s) {
      if (s.lastUsed >= oldestFrameKept) return false;
      table_.remove(s.texture.id);
      return true;
    });
  }
}

std::size_t SpriteCache::textureCount() const {
  std::size_t count = 0;
  for (const auto& [name, e] : entries_) count += e.sizes.size();
  return count;
}

SpriteCache::Entry& SpriteCache::entry(std::string_view name) {
  auto it = entries_.find(name);
  if (it != entries_.end()) return it->second;
  Entry& e = entries_[std::string(name)];
  load(name, e);
  return e;
}

void SpriteCache::load(std::string_view name, Entry& e) {
  e.missing = true;
  for (const auto& folder : folders_) {
    for (const char* extension : {".svg", ".png"}) {
      const auto path = folder / (std::string(name) + extension);
      auto bytes = engine::readTextFile(path);
      if (!bytes) continue;
      e.bytes = std::move(*bytes);
      e.svg = std::string_view(extension) == ".svg";
      // Most SVGs state their size: no full-size rasterisation just to learn it.
      if (const auto stated = e.svg ? svgStatedSize(e.bytes) : std::nullopt) {
        e.native = *stated;
        e.missing = false;
        return;
      }
      SDL_RWops* rw = SDL_RWFromConstMem(e.bytes.data(), static_cast<int>(e.bytes.size()));
      SurfacePtr natural(IMG_Load_RW(rw, 1));
      if (!natural) {
        if (log_) log_->error("Sprite " + path.filename().string() + " cannot be read: " + IMG_GetError());
        return;
      }
      e.native = {natural->w, natural->h};
      e.missing = false;
      return;
    }
  }
  if (log_) log_->warning("Sprite not found: " + std::string(name));
}

namespace {
std::size_t textureBytes(engine::PixelSize size) {
  return static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * 4;
}
}  // namespace

void SpriteCache::makeRoom(Entry& e, engine::PixelSize size, std::uint64_t frame) {
  std::erase_if(e.sizes, [&](const Sized& s) {
    if (s.lastUsed + 1 >= frame) return false;
    table_.remove(s.texture.id);
    return true;
  });
  if (e.freedEarly != 0 && e.freedEarly + kEarlyFreeRegretFrames >= frame) e.keepLarge = true;
  if (textureBytes(size) < kLargeBytes) return;
  for (auto& entry : entries_) {
    Entry& other = entry.second;
    if (&other == &e || other.keepLarge) continue;
    std::erase_if(other.sizes, [&](const Sized& s) {
      const bool stillToDraw = s.lastUsed >= frame || (s.lastUsed + 1 == frame && s.firstPlace > place_);
      if (textureBytes(s.size) < kLargeBytes || stillToDraw) return false;
      table_.remove(s.texture.id);
      other.freedEarly = frame;
      return true;
    });
  }
}

namespace {

/// The root element's tag, "<svg ...", without its closing '>'.
std::optional<std::pair<std::size_t, std::size_t>> rootTag(std::string_view svg) {
  const std::size_t open = svg.find("<svg");
  if (open == std::string_view::npos) return std::nullopt;
  const std::size_t close = svg.find('>', open);
  if (close == std::string_view::npos) return std::nullopt;
  return std::make_pair(open, close);
}

/// Where the value of the root's attribute `name` lies in `svg` (start, length).
std::optional<std::pair<std::size_t, std::size_t>> attributeValue(std::string_view svg, std::string_view name) {
  const auto tag = rootTag(svg);
  if (!tag) return std::nullopt;
  const std::string key = " " + std::string(name) + "=\"";
  const std::size_t at = svg.substr(0, tag->second).find(key, tag->first);
  if (at == std::string_view::npos) return std::nullopt;
  const std::size_t start = at + key.size();
  const std::size_t end = svg.find('"', start);
  if (end == std::string_view::npos || end > tag->second) return std::nullopt;
  return std::make_pair(start, end - start);
}

/// The root's viewBox as four numbers (x, y, width, height).
std::optional<std::array<double, 4>> viewBox(std::string_view svg) {
  const auto value = attributeValue(svg, "viewBox");
  if (!value) return std::nullopt;
  std::string text(svg.substr(value->first, value->second));
  std::replace(text.begin(), text.end(), ',', ' ');
  std::array<double, 4> box{};
  const char* at = text.c_str();
  for (double& number : box) {
    char* end = nullptr;
    number = std::strtod(at, &end);
    if (end == at) return std::nullopt;
    at = end;
  }
  if (box[2] <= 0.0 || box[3] <= 0.0) return std::nullopt;
  return box;
}

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

}  // namespace

engine::PixelSize SpriteCache::fittedSize(engine::PixelSize stated, engine::PixelSize size) {
  const float scale = std::min(static_cast<float>(size.width) / static_cast<float>(stated.width),
                               static_cast<float>(size.height) / static_cast<float>(stated.height));
  return {static_cast<int>(std::ceil(static_cast<float>(stated.width) * scale)),
          static_cast<int>(std::ceil(static_cast<float>(stated.height) * scale))};
}

SurfacePtr SpriteCache::rasteriseRows(std::string_view svg, engine::PixelSize size, int top, int rows) {
  const auto box = viewBox(svg);
  const auto stated = svgStatedSize(svg);
  if (!box || !stated || rows <= 0 || static_cast<double>(stated->width) != (*box)[2] ||
      static_cast<double>(stated->height) != (*box)[3]) {
    return nullptr;
  }
  // The band is the same picture with its height and view box narrowed to the band's rows. The
  // loader scales by min(width / stated width, height / stated height) in floats: the band's height
  // in units is chosen so that this gives exactly the whole picture's scale.
  const float scale = std::min(static_cast<float>(size.width) / static_cast<float>(stated->width),
                               static_cast<float>(size.height) / static_cast<float>(stated->height));
  const bool widthLimited = static_cast<float>(size.width) / static_cast<float>(stated->width) == scale;
  const auto fits = [&](float units) {
    const float bandScale = static_cast<float>(rows) / units;
    return widthLimited ? bandScale >= scale : bandScale == scale;
  };
  float units = static_cast<float>(rows) / scale;
  for (int step = 0; step < 8 && !fits(units); ++step) {
    units = std::nextafter(units, static_cast<float>(rows) / units > scale ? units * 2.0f : 0.0f);
  }
  if (!fits(units)) return nullptr;
  std::string band(svg);
  const auto viewValue = attributeValue(band, "viewBox");
  band.replace(viewValue->first, viewValue->second,
               number((*box)[0]) + " " + number((*box)[1] + static_cast<double>(top) / static_cast<double>(scale)) + " " +
                   number((*box)[2]) + " " + number(units));
  const auto heightValue = attributeValue(band, "height");
  if (!heightValue) return nullptr;
  band.replace(heightValue->first, heightValue->second, number(units));
  SDL_RWops* rw = SDL_RWFromConstMem(band.data(), static_cast<int>(band.size()));
  SurfacePtr surface(IMG_LoadSizedSVG_RW(rw, size.width, rows));
  SDL_RWclose(rw);
  return surface;
}

TexturePtr SpriteCache::rasteriseInBands(const Entry& e, engine::PixelSize size, std::optional<engine::PixelRect>& visible,
                                         engine::PixelSize& made, std::pair<int, int>& opaque) {
  const auto stated = svgStatedSize(e.bytes);
  if (!stated) return nullptr;
  made = fittedSize(*stated, size);
  TexturePtr texture;
  visible.reset();
  engine::PixelRect seen{};
  OpaqueRowRun opaqueRun;
  bool alphaRead = true;
  for (int top = 0; top < made.height; top += kBandRows) {
    const int rows = std::min(kBandRows, made.height - top);
    SurfacePtr band = rasteriseRows(e.bytes, size, top, rows);
    if (!band || band->w != made.width || band->h < rows) return nullptr;
    if (!texture) {
      texture.reset(SDL_CreateTexture(renderer_, band->format->format, SDL_TEXTUREACCESS_STATIC, made.width, made.height));
      if (!texture) return nullptr;
    }
    const SDL_Rect at{0, top, made.width, rows};
    if (SDL_UpdateTexture(texture.get(), &at, band->pixels, band->pitch) != 0) return nullptr;
    // The band's own rows only (the rasteriser may round a row more).
    SurfacePtr own(SDL_CreateRGBSurfaceWithFormatFrom(band->pixels, band->w, rows, 32, band->pitch, band->format->format));
    if (!own) return nullptr;
    alphaRead = alphaRead && opaqueRun.add(*own, top);
    if (const auto part = visiblePart(*own); part && part->w > 0.0f) {
      const engine::PixelRect placed{part->x, part->y + static_cast<float>(top), part->w, part->h};
      if (seen.w <= 0.0f) {
        seen = placed;
      } else {
        const float left = std::min(seen.x, placed.x);
        const float right = std::max(seen.right(), placed.right());
        seen = {left, seen.y, right - left, placed.bottom() - seen.y};
      }
    }
  }
  visible = seen;
  opaque = alphaRead ? opaqueRun.finish(made.height) : std::pair<int, int>{0, 0};
  return texture;
}

SurfacePtr SpriteCache::surfaceOf(Entry& e, engine::PixelSize size, bool cached) {
  if (cached) {
    if (SurfacePtr kept = rasters_->load(e.bytes, size)) return kept;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(e.bytes.data(), static_cast<int>(e.bytes.size()));
  SurfacePtr surface(e.svg ? IMG_LoadSizedSVG_RW(rw, size.width, size.height) : IMG_Load_RW(rw, 0));
  SDL_RWclose(rw);
  if (surface && cached && !rasters_->store(e.bytes, size, *surface) && log_) {
    log_->warning("The rasterised sprite cannot be kept for the next start");
  }
  return surface;
}

SpriteCache::Sized* SpriteCache::rasterise(Entry& e, engine::PixelSize size, std::uint64_t frame) {
  makeRoom(e, size, frame);
  const bool cached = rasters_ && e.svg && frame <= 1 && size.width * size.height >= kCachedPixels;
  if (!cached && e.svg && textureBytes(size) >= kLargeBytes) {
    std::optional<engine::PixelRect> visible;
    engine::PixelSize made;
    std::pair<int, int> opaque;
    if (TexturePtr texture = rasteriseInBands(e, size, visible, made, opaque)) {
      SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
      Sized sized;
      sized.size = size;
      sized.texture = {table_.add(texture.get(), visible), made.width, made.height, opaque.first, opaque.second};
      sized.sdl = std::move(texture);
      e.sizes.push_back(std::move(sized));
      return &e.sizes.back();
    }
  }
  SurfacePtr surface = surfaceOf(e, size, cached);
  if (!surface) {
    // Refused once, not again every frame.
    if (log_) log_->error("Sprite cannot be read: " + std::string(IMG_GetError()));
    e.missing = true;
    return nullptr;
  }
  TexturePtr texture(SDL_CreateTextureFromSurface(renderer_, surface.get()));
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  Sized sized;
  sized.size = size;
  const auto [opaqueTop, opaqueBottom] = opaqueRows(*surface);
  sized.texture = {table_.add(texture.get(), visiblePart(*surface)), surface->w, surface->h, opaqueTop, opaqueBottom};
  sized.sdl = std::move(texture);
  e.sizes.push_back(std::move(sized));
  return &e.sizes.back();
}

}  // namespace petrun::platform
