// The preferences file as it lies in the data folder: any content loads (a damaged file is moved
// aside) and every getter answers.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzInput.h"
#include "engine/services/Log.h"
#include "engine/services/Preferences.h"

namespace {
const std::filesystem::path& scratch() {
  static const std::filesystem::path dir = [] {
    auto path = std::filesystem::temp_directory_path() / ("petrun-fuzz-preferences-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto file = scratch() / "preferences.json";
  std::filesystem::remove(std::filesystem::path(file.string() + ".damaged"));
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  petrun::engine::Log log;
  petrun::engine::Preferences preferences(file, &log);
  for (const char* key : {"SoundTogglePrefKey5", "vibrationKey", "notificationKey", "version", ""}) {
    (void)preferences.getInt(key);
    (void)preferences.getFloat(key);
    (void)preferences.getString(key);
  }
  return 0;
}
