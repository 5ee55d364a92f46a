#include "common/Log.h"

#include <algorithm>
#include <iostream>

namespace petrun::common {

namespace {
std::string formatLine(LogLevel level, std::string_view text) {
  switch (level) {
    case LogLevel::Error: return "[E] " + std::string(text);
    case LogLevel::Warning: return "[W] " + std::string(text);
    case LogLevel::Info: break;
  }
  return std::string(text);
}
}  // namespace

bool Log::openFile(const std::filesystem::path& path) {
  if (path.empty()) return true;
  file_.open(path, std::ios::app);
  return file_.is_open();
}

int Log::addSink(Sink sink) {
  sinks_.emplace_back(nextSinkId_, std::move(sink));
  return nextSinkId_++;
}

void Log::removeSink(int id) {
  std::erase_if(sinks_, [id](const auto& entry) { return entry.first == id; });
}

void Log::write(LogLevel level, std::string_view text) {
  const std::string line = formatLine(level, text);
  if (file_.is_open()) file_ << line << '\n' << std::flush;
  if (echoToStderr_) std::cerr << line << '\n';
  for (const auto& [id, sink] : sinks_) sink(level, line);
}

}  // namespace petrun::common
