/*
 * Turns sprite files into textures at the sizes they are drawn and decides how long each lives. A
 * get finds or loads the entry, picks a size and goes through make, which takes a prepared
 * picture, rasterises on the spot or lends the nearest texture while a large SVG is queued.
 * advancePreparation works through that queue step by step: the worker rasterises, then uploadRows
 * copies slices into a texture. Frame numbers kept with the textures steer the freeing in makeRoom
 * and evictUnusedBefore. A texture held by an entry has an id in the table, and the two go
 * together.
 */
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

// Takes the ids out while the textures still exist, so the table must outlive this cache.
SpriteCache::~SpriteCache() {
  for (auto& [name, e] : entries_) {
    for (auto& s : e.sizes) table_.remove(s.texture.id);
  }
}

// Finds the box around all pixels that are not fully transparent. An empty optional means the
// alpha cannot be read; a zero-size rectangle means nothing is visible.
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
  // Both edges are inclusive, hence the + 1: visible columns 2 to 5 give x 2 and width 4.
  return engine::PixelRect{static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left + 1),
                           static_cast<float>(bottom - top + 1)};
}

namespace {

std::size_t textureBytes(engine::PixelSize size) {
  return static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * 4;
}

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
  // Closes the run ending just before row y, which is see-through or one past the last row. With
  // rows 3 and 8 of 10 not opaque the runs are [0, 3), [4, 8) and [9, 10), so [4, 8) wins; on a
  // tie the upper run stays. runStart_ survives between calls to add, so a run can cross bands.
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

// Rounds a side up so that a size changing every frame reuses few textures. Up to 16 the step is
// 4; above that it is an eighth of the largest power of two not above the side. 10 becomes 12, 50
// becomes 52 and 100 becomes 104.
int SpriteCache::ladderSize(int pixels) {
  if (pixels <= 16) return std::max(4, (pixels + 3) / 4 * 4);
  const int step = static_cast<int>(std::bit_floor(static_cast<unsigned>(pixels))) / 8;
  return (pixels + step - 1) / step * step;
}

// Returns an empty info when the sprite is missing, a side is not positive or no texture can be
// made. An SVG gets its exact size if that exists or no other size does, and otherwise its ladder
// size until the exact one has settled: a new 100 x 50 is first drawn from 104 x 52.
engine::TextureInfo SpriteCache::get(std::string_view name, int width, int height, std::uint64_t frame) {
  if (frame != placeFrame_) {
    placeFrame_ = frame;
    place_ = 0;
  }
  // Counts the calls of this frame, so makeRoom can compare them with the place a texture had in
  // the last one.
  ++place_;
  Entry& e = entry(name);
  if (e.missing || width <= 0 || height <= 0) return {};
  Sized* sized = nullptr;
  // Anything but an SVG has a single texture at its native size, whatever size is asked for.
  if (!e.svg) {
    sized = cached(e, e.native);
    if (sized == nullptr) sized = make(e, e.native, frame);
  } else {
    const engine::PixelSize exact{width, height};
    const engine::PixelSize ladder{ladderSize(width), ladderSize(height)};
    sized = cached(e, exact);
    // A sprite with no texture alive is most likely drawn at this size from now on.
    if (sized == nullptr && e.sizes.empty()) {
      sized = make(e, exact, frame);
      if (sized == nullptr) return {};
    }
    if (sized == nullptr && settled(e, exact, frame)) {
      // The rounded-up texture that served this size goes unless something else drew it this
      // frame, or it still serves while the exact one is made on the worker.
      if (ladder != exact && !(e.svg && textureBytes(exact) >= kLargeBytes)) {
        std::erase_if(e.sizes, [&](const Sized& s) {
          if (s.size != ladder || s.lastUsed >= frame || s.keptUntil > frame) return false;
          table_.remove(s.texture.id);
          return true;
        });
      }
      sized = make(e, exact, frame);
    }
    if (sized == nullptr) {
      sized = cached(e, ladder);
      if (sized == nullptr) sized = make(e, ladder, frame);
    }
  }
  if (sized == nullptr) return {};
  // Only the first use in a frame sets the place, since makeRoom asks whether that use is still
  // ahead.
  if (sized->lastUsed != frame) sized->firstPlace = place_;
  sized->lastUsed = frame;
  sized->keptUntil = 0;
  return sized->texture;
}

// The pointer leads into e.sizes and holds only until that vector changes.
SpriteCache::Sized* SpriteCache::cached(Entry& e, engine::PixelSize size) {
  auto found = std::find_if(e.sizes.begin(), e.sizes.end(), [&](const Sized& s) { return s.size == size; });
  return found != e.sizes.end() ? &*found : nullptr;
}

// True once a size was asked for in kSettleFrames frames in a row; the candidate is then
// forgotten. Several draws in one frame count once, and a skipped frame restarts the count: asked
// for in frames 7 and 9, a size stands at 1 again in frame 9.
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

// Accepts only whole positive numbers, with or without px: "24px" gives 24, while "100%" and
// "24.5" give nothing. Unless both sides are found, load decodes the picture to learn its size.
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

// The entry and its file bytes stay, so a later get makes the texture again without reading the
// file.
void SpriteCache::evictUnusedBefore(std::uint64_t oldestFrameKept) {
  for (auto& [name, e] : entries_) {
    std::erase_if(e.sizes, [&](const Sized& s) {
      if (s.lastUsed >= oldestFrameKept || s.keptUntil >= oldestFrameKept) return false;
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

// A missing sprite keeps its entry too, so the folders are searched once per name. Requests point
// at entries, so an entry must keep its address.
SpriteCache::Entry& SpriteCache::entry(std::string_view name) {
  auto it = entries_.find(name);
  if (it != entries_.end()) return it->second;
  Entry& e = entries_[std::string(name)];
  load(name, e);
  return e;
}

// The first file found decides, with the SVG before the PNG in each folder; one that cannot be
// decoded ends the search. missing is set up front and cleared only once a native size is known,
// so each failing way out leaves it set.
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
      // SDL reads straight from e.bytes without a copy; the 1 in the next call has SDL_image close
      // the reader.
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


// Frees the entry's own sizes that neither this frame nor the previous one used and, if the new
// texture is large, also large ones of other entries. Pointers into the trimmed lists become
// invalid, so it runs before the new texture is added.
void SpriteCache::makeRoom(Entry& e, engine::PixelSize size, std::uint64_t frame) {
  std::erase_if(e.sizes, [&](const Sized& s) {
    if (s.lastUsed + 1 >= frame || s.keptUntil > frame) return false;
    table_.remove(s.texture.id);
    return true;
  });
  // The entry lost a large texture to another one and needs a new texture soon after, so others
  // leave its large ones alone from here on.
  if (e.freedEarly != 0 && e.freedEarly + kEarlyFreeRegretFrames >= frame) e.keepLarge = true;
  if (textureBytes(size) < kLargeBytes) return;
  for (auto& [name, other] : entries_) {
    if (&other == &e || other.keepLarge) continue;
    std::erase_if(other.sizes, [&](const Sized& s) {
      // A texture used last frame at a place not yet reached in this one is probably still to be
      // drawn. First used as call 5, it is kept at call 3 and may go at call 7.
      const bool stillToDraw = s.lastUsed >= frame || (s.lastUsed + 1 == frame && s.firstPlace > place_);
      if (textureBytes(s.size) < kLargeBytes || stillToDraw || s.keptUntil > frame) return false;
      table_.remove(s.texture.id);
      other.freedEarly = frame;
      return true;
    });
  }
}

// cached may be true only when rasters_ holds a cache, which rasterise checks. A failed store
// costs a warning; the picture is still returned.
SurfacePtr SpriteCache::surfaceOf(Entry& e, engine::PixelSize size, bool cached) {
  if (cached) {
    if (SurfacePtr kept = rasters_->load(e.bytes, size)) return kept;
  }
  SurfacePtr surface = rasteriseSprite(e.bytes, e.svg, size);
  if (surface && cached && !rasters_->store(e.bytes, size, *surface) && log_) {
    log_->warning("The rasterised sprite cannot be kept for the next start");
  }
  return surface;
}

// Makes the texture while the frame waits. An unreadable picture marks the whole entry missing,
// but a failed texture creation does not, so a later get tries that again.
SpriteCache::Sized* SpriteCache::rasterise(Entry& e, engine::PixelSize size, std::uint64_t frame) {
  makeRoom(e, size, frame);
  // What a frame waits for is kept for the next start: its first frame's art, and large pictures.
  const bool cached = rasters_ && e.svg && size.width * size.height >= kCachedPixels &&
                      (frame <= 1 || textureBytes(size) >= kLargeBytes);
  SurfacePtr surface = surfaceOf(e, size, cached);
  if (!surface) {
    // Refused once, not again every frame.
    if (log_) log_->error("Sprite cannot be read: " + std::string(IMG_GetError()));
    e.missing = true;
    return nullptr;
  }
  TexturePtr texture(SDL_CreateTextureFromSurface(renderer_, surface.get()));
  if (!texture) return nullptr;
  const auto [opaqueTop, opaqueBottom] = opaqueRows(*surface);
  const std::optional<engine::PixelRect> visible = visiblePart(*surface);
  return add(e, size, std::move(texture), {0, surface->w, surface->h, opaqueTop, opaqueBottom}, visible);
}

// The table is handed a bare pointer while Sized owns the texture, so code that erases a Sized
// must remove its id as well.
SpriteCache::Sized* SpriteCache::add(Entry& e, engine::PixelSize size, TexturePtr texture, engine::TextureInfo info,
                                     std::optional<engine::PixelRect> visible) {
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  Sized sized;
  sized.size = size;
  sized.texture = info;
  sized.texture.id = table_.add(texture.get(), visible);
  sized.sdl = std::move(texture);
  e.sizes.push_back(std::move(sized));
  return &e.sizes.back();
}

/// The texture being made a slice a frame from the worker's picture, with what is learnt of its
/// pixels as the slices go in.
struct SpriteCache::Upload {
  Upload(Request made, SurfacePtr pixels) : request(made), surface(std::move(pixels)) {}
  Request request;
  SurfacePtr surface;
  TexturePtr texture;
  int nextRow = 0;
  OpaqueRowRun opaque;
  bool alphaRead = true;
  engine::PixelRect seen{};
};

// A large SVG is queued only if another size is alive to stand in for it; otherwise the frame
// waits in rasterise.
SpriteCache::Sized* SpriteCache::make(Entry& e, engine::PixelSize size, std::uint64_t frame) {
  if (Sized* prepared = takePrepared(e, size, frame)) return prepared;
  if (e.svg && textureBytes(size) >= kLargeBytes && !e.sizes.empty()) {
    request({&e, size, true});
    return nearest(e, size);
  }
  return rasterise(e, size, frame);
}

// Distance is the width difference plus the height difference: from 100 x 50, a 104 x 52 texture
// is 6 away. On a tie the earlier one wins, and null comes back only for an empty list.
SpriteCache::Sized* SpriteCache::nearest(Entry& e, engine::PixelSize size) {
  Sized* best = nullptr;
  int bestDistance = 0;
  for (Sized& s : e.sizes) {
    const int distance = std::abs(s.size.width - size.width) + std::abs(s.size.height - size.height);
    if (best == nullptr || distance < bestDistance) {
      best = &s;
      bestDistance = distance;
    }
  }
  return best;
}

void SpriteCache::prepare(std::string_view name, int width, int height) {
  Entry& e = entry(name);
  if (e.missing || width <= 0 || height <= 0) return;
  // takePrepared compares sizes exactly, so this must be the size get will ask make for, without
  // ladder rounding.
  const engine::PixelSize size = e.svg ? engine::PixelSize{width, height} : e.native;
  if (cached(e, size) == nullptr) request({&e, size, false});
}

bool SpriteCache::making(const Entry& e, engine::PixelSize size) const {
  const auto same = [&](const Request& r) { return r.entry == &e && r.size == size; };
  return (working_ && same(*working_)) || (upload_ && same(upload_->request));
}

void SpriteCache::request(Request wanted) {
  if (making(*wanted.entry, wanted.size)) return;
  for (Request& queued : requests_) {
    if (queued.entry != wanted.entry) continue;
    if (queued.size == wanted.size) return;
    if (wanted.standIn && queued.standIn) {
      queued.size = wanted.size;
      return;
    }
  }
  if (wanted.standIn) {
    requests_.push_front(wanted);
  } else {
    requests_.push_back(wanted);
  }
}

std::size_t SpriteCache::preparing() const {
  return requests_.size() + (working_ ? 1 : 0) + (upload_ ? 1 : 0);
}

// Finishes a prepared size at once because a frame needs it: waits for the worker if it has this
// picture, then uploads all rows still left. Null means the size was not under way or failed, and
// make carries on without it.
SpriteCache::Sized* SpriteCache::takePrepared(Entry& e, engine::PixelSize size, std::uint64_t frame) {
  const auto same = [&](const Request& r) { return r.entry == &e && r.size == size; };
  std::erase_if(requests_, same);
  if (working_ && same(*working_)) {
    std::optional<SurfacePtr> surface = worker_.wait();
    working_.reset();
    if (!surface || !*surface) return nullptr;
    upload_ = std::make_unique<Upload>(Request{&e, size, false}, std::move(*surface));
  }
  if (!upload_ || !same(upload_->request)) return nullptr;
  return uploadRows(upload_->surface->h, frame);
}

// Takes one step per call: the next slice of an upload, or the worker's finished picture with its
// first slice, or the start of a queued request. A request starts only when worker and upload are
// both idle, so one picture at a time is in the works.
void SpriteCache::advancePreparation(std::uint64_t frame) {
  if (upload_) {
    uploadRows(kSliceRows, frame);
    return;
  }
  if (working_) {
    std::optional<SurfacePtr> surface = worker_.take();
    if (!surface) return;
    const Request made = *working_;
    working_.reset();
    if (*surface && cached(*made.entry, made.size) == nullptr) {
      upload_ = std::make_unique<Upload>(made, std::move(*surface));
      uploadRows(kSliceRows, frame);
    }
    return;
  }
  while (!requests_.empty()) {
    const Request next = requests_.front();
    requests_.pop_front();
    if (cached(*next.entry, next.size) != nullptr) continue;
    working_ = next;
    worker_.start(next.entry->bytes, next.entry->svg, next.size);
    return;
  }
}

// Needs upload_ to be set. Returns null until the last row is in, and only then does the texture
// join its entry; an SDL failure also returns null but drops the upload.
SpriteCache::Sized* SpriteCache::uploadRows(int rows, std::uint64_t frame) {
  Upload& up = *upload_;
  SDL_Surface& surface = *up.surface;
  if (!up.texture) {
    up.texture.reset(SDL_CreateTexture(renderer_, surface.format->format, SDL_TEXTUREACCESS_STATIC, surface.w, surface.h));
    if (!up.texture) {
      upload_.reset();
      return nullptr;
    }
  }
  const int top = up.nextRow;
  const int count = std::min(rows, surface.h - top);
  const SDL_Rect at{0, top, surface.w, count};
  auto* pixels = static_cast<Uint8*>(surface.pixels) + static_cast<std::ptrdiff_t>(top) * surface.pitch;
  if (SDL_UpdateTexture(up.texture.get(), &at, pixels, surface.pitch) != 0) {
    upload_.reset();
    return nullptr;
  }
  // What these rows show: their opaque rows and the part of them that is not fully transparent.
  SurfacePtr slice(SDL_CreateRGBSurfaceWithFormatFrom(pixels, surface.w, count, 32, surface.pitch, surface.format->format));
  // One unreadable slice leaves the alpha of the whole picture unknown, so this stays false once
  // it is false.
  up.alphaRead = up.alphaRead && slice && up.opaque.add(*slice, top);
  if (const auto part = slice ? visiblePart(*slice) : std::nullopt; part && part->w > 0.0f) {
    // Rows in part count from the top of the slice: row 10 of a slice starting at 200 is row 210
    // of the picture.
    const engine::PixelRect placed{part->x, part->y + static_cast<float>(top), part->w, part->h};
    if (up.seen.w <= 0.0f) {
      up.seen = placed;
    } else {
      const float left = std::min(up.seen.x, placed.x);
      const float right = std::max(up.seen.right(), placed.right());
      // Slices come top to bottom, so the first visible one fixes the top edge and later ones move
      // only the sides and the bottom.
      up.seen = {left, up.seen.y, right - left, placed.bottom() - up.seen.y};
    }
  }
  up.nextRow = top + count;
  if (up.nextRow < surface.h) return nullptr;

  // Frees upload_ for the next picture while done keeps the surface alive, which is still read
  // below.
  const std::unique_ptr<Upload> done = std::move(upload_);
  Entry& e = *done->request.entry;
  makeRoom(e, done->request.size, frame);
  const auto opaque = done->alphaRead ? done->opaque.finish(surface.h) : std::pair<int, int>{0, 0};
  Sized* sized = add(e, done->request.size, std::move(done->texture), {0, surface.w, surface.h, opaque.first, opaque.second},
                     done->alphaRead ? std::optional<engine::PixelRect>(done->seen) : std::nullopt);
  // No get has drawn this texture yet, so keptUntil rather than lastUsed holds off makeRoom and
  // eviction; the first get that draws it clears the mark.
  sized->keptUntil = frame + kPreparedFramesKept;
  return sized;
}

}  // namespace petrun::platform
