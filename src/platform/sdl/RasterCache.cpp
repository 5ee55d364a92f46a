/*
 * Caches rasterised SVGs on disk so that they need not be drawn again. The file name and header
 * both derive from the SVG's content, the SDL_image version and the asked size, so a change in any
 * of them leads to another file. store() writes header, pixels and checksum, then trims the
 * folder; load() checks all of these and answers any mismatch with null, a plain cache miss. Files
 * hold raw memory in the machine's own byte order.
 */
#include "platform/sdl/RasterCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>


namespace petrun::platform {
namespace {

constexpr char kMagic[8] = {'P', 'R', 'R', 'A', 'S', 'T', 'E', 'R'};
// Has to be raised when the header layout, the pixel layout or hash64 changes, so that older files
// are rejected.
constexpr std::uint32_t kFormatVersion = 1;
constexpr const char* kExtension = ".raster";

/// A 64-bit hash of `bytes`, eight bytes a step (megabytes of pixels in well under a millisecond).
std::uint64_t hash64(std::string_view bytes, std::uint64_t seed = 0x9e3779b97f4a7c15ull) {
  constexpr std::uint64_t kPrime = 0x100000001b3ull;
  std::uint64_t h = seed ^ bytes.size();
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word = 0;
    // memcpy reads the word without requiring aligned data.
    std::memcpy(&word, bytes.data() + i, 8);
    h = (h ^ word) * kPrime;
    h ^= h >> 29;
  }
  // The last one to seven bytes are mixed in singly: of 19 bytes, 16 go through the loop above and
  // 3 through this one.
  for (; i < bytes.size(); ++i) h = (h ^ static_cast<unsigned char>(bytes[i])) * kPrime;
  return h ^ (h >> 32);
}

/// What a stored rasterisation must match: the SVG's content and the rasteriser that drew it.
std::uint64_t contentKey(std::string_view svg) {
  // The version comes from the library loaded at run time, so updating SDL_image alone retires the
  // stored files.
  const SDL_version* image = IMG_Linked_Version();
  const std::string version = std::to_string(image->major) + "." + std::to_string(image->minor) + "." +
                              std::to_string(image->patch);
  // One hash seeds the next, which chains two inputs without joining them in memory. The checksum
  // is built the same way from header and pixels.
  return hash64(svg, hash64(version));
}

// Written and hashed as raw bytes. The fields fill 40 bytes with no padding between them, and a
// new field should keep it so. The asked size is the request, while width and height are those of
// the surface actually drawn.
struct Header {
  char magic[8];
  std::uint32_t version;
  std::uint32_t pixelFormat;
  std::uint64_t key;
  std::int32_t askedWidth, askedHeight;
  std::int32_t width, height;
};

}  // namespace

std::filesystem::path RasterCache::fileFor(std::string_view svg, engine::PixelSize size) const {
  char name[64];
  std::snprintf(name, sizeof name, "%016llx-%dx%d", static_cast<unsigned long long>(contentKey(svg)), size.width,
                size.height);
  return folder_ / (std::string(name) + kExtension);
}

SurfacePtr RasterCache::load(std::string_view svg, engine::PixelSize size) const {
  const std::filesystem::path file = fileFor(svg, size);
  std::ifstream in(file, std::ios::binary);
  Header header{};
  if (!in.read(reinterpret_cast<char*>(&header), sizeof header)) return nullptr;
  // The size limits are checked before anything is computed from them or allocated, so a damaged
  // header cannot ask for a huge surface.
  if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.version != kFormatVersion ||
      header.key != contentKey(svg) || header.askedWidth != size.width || header.askedHeight != size.height ||
      header.width <= 0 || header.height <= 0 || header.width > 16384 || header.height > 16384 ||
      SDL_BYTESPERPIXEL(header.pixelFormat) != 4) {
    return nullptr;
  }
  const std::size_t rowBytes = static_cast<std::size_t>(header.width) * 4;
  const std::size_t pixelBytes = rowBytes * static_cast<std::size_t>(header.height);
  std::error_code error;
  // The length must match exactly: a 2x2 image takes 40 + 16 + 8 = 64 bytes. A shorter or longer
  // file is dropped before a surface is made.
  if (std::filesystem::file_size(file, error) != sizeof header + pixelBytes + sizeof(std::uint64_t) || error) return nullptr;
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, header.width, header.height, 32, header.pixelFormat));
  // The pixels are read in one piece, which works only if the surface has no gap between its rows.
  if (!surface || static_cast<std::size_t>(surface->pitch) != rowBytes) return nullptr;
  // The pixels go straight into the surface; the checksum covers the header and the pixels.
  auto* pixels = static_cast<char*>(surface->pixels);
  std::uint64_t checksum = 0;
  if (!in.read(pixels, static_cast<std::streamsize>(pixelBytes)) ||
      !in.read(reinterpret_cast<char*>(&checksum), sizeof checksum)) {
    return nullptr;
  }
  const std::string_view head(reinterpret_cast<const char*>(&header), sizeof header);
  if (checksum != hash64(std::string_view(pixels, pixelBytes), hash64(head))) return nullptr;
  return surface;
}

// Returns false when nothing was stored. The surface is unlocked again before any file work
// starts.
bool RasterCache::store(std::string_view svg, engine::PixelSize size, SDL_Surface& surface) const {
  if (surface.format->BytesPerPixel != 4 || SDL_LockSurface(&surface) != 0) return false;
  Header header{};
  std::memcpy(header.magic, kMagic, sizeof kMagic);
  header.version = kFormatVersion;
  header.pixelFormat = surface.format->format;
  header.key = contentKey(svg);
  header.askedWidth = size.width;
  header.askedHeight = size.height;
  header.width = surface.w;
  header.height = surface.h;
  const std::size_t rowBytes = static_cast<std::size_t>(surface.w) * 4;
  std::string out(reinterpret_cast<const char*>(&header), sizeof header);
  out.reserve(sizeof header + rowBytes * static_cast<std::size_t>(surface.h) + sizeof(std::uint64_t));
  for (int y = 0; y < surface.h; ++y) {
    // Rows are copied one by one because the surface's pitch may be wider than its pixels; the
    // file holds them tightly packed, as load() expects.
    out.append(static_cast<const char*>(surface.pixels) + static_cast<std::ptrdiff_t>(y) * surface.pitch, rowBytes);
  }
  SDL_UnlockSurface(&surface);
  const std::uint64_t checksum = hash64(std::string_view(out).substr(sizeof header), hash64(std::string_view(out).substr(0, sizeof header)));
  out.append(reinterpret_cast<const char*>(&checksum), sizeof checksum);

  // A cache needs no flush to disk: a file cut short by a crash fails its checksum.
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  const std::filesystem::path file = fileFor(svg, size);
  // Written beside the target and then renamed over it, so that a reader finds either the old file
  // or the complete new one. The inner scope closes the stream before the rename.
  const std::filesystem::path temporary = file.string() + ".tmp";
  {
    std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
    if (!stream.write(out.data(), static_cast<std::streamsize>(out.size())) || !stream.flush()) {
      std::filesystem::remove(temporary, error);
      return false;
    }
  }
  std::filesystem::rename(temporary, file, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    return false;
  }
  trim();
  return true;
}

// Deletes the files with the oldest write time until kMaxFiles remain. load() does not touch that
// time, so age counts from storing, not from last use. Temporary files end in ".tmp" and are not
// counted.
void RasterCache::trim() const {
  std::error_code error;
  std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
    if (entry.path().extension() == kExtension) files.emplace_back(entry.last_write_time(error), entry.path());
  }
  if (files.size() <= kMaxFiles) return;
  std::sort(files.begin(), files.end());
  for (std::size_t i = 0; i + kMaxFiles < files.size(); ++i) std::filesystem::remove(files[i].second, error);
}

}  // namespace petrun::platform
