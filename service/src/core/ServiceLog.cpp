/*
 * Turns text into single log lines and sends them along two paths. Request lines go to AccessLog
 * and come back in batches through writeBatch(); warnings and errors first flush those batches,
 * then go out directly through write(). Both paths meet under mutex_, which keeps their use of
 * log_ and file_ apart. Each line is escaped once on its way, in access(), heldBackLines() or
 * write(), so writeBatch() passes on what it gets unchanged.
 */
#include "core/ServiceLog.h"

namespace petrun::service {

namespace {
// UTF-8 marks every byte of a character after its first as 10xxxxxx, which the mask 0xC0 reduces
// to 0x80.
bool continuesCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

/// The longest start of `text` within `max` bytes that does not cut a UTF-8 character in two.
std::string_view wholeCharacters(std::string_view text, std::size_t max) {
  if (text.size() <= max) return text;
  // The text is longer than `max` here, so text[max] exists. With `max` 256 and a three-byte
  // character starting at byte 255, text[256] continues it, `end` steps back to 255 and the whole
  // character is left out.
  std::size_t end = max;
  while (end > 0 && continuesCharacter(text[end])) --end;
  return text.substr(0, end);
}
}  // namespace

ServiceLog::ServiceLog(RepeatFilter::Def clientErrors)
    : clientErrors_(clientErrors),
      access_([this](const std::vector<std::string>& lines) { writeBatch(lines); },
              [this](std::vector<std::string>& batch) {
                for (std::string& line : heldBackLines(false)) batch.push_back(std::move(line));
              }) {
  log_.setUtcTimestamps(true);
}

ServiceLog::~ServiceLog() { flush(); }

void ServiceLog::flush() {
  // These lines are escaped already, so they go to record() and not to access(), which would
  // double their backslashes.
  for (std::string& line : heldBackLines(true)) access_.record(std::move(line));
  access_.flush();
}

std::vector<std::string> ServiceLog::heldBackLines(bool all) {
  std::vector<std::string> lines;
  for (const auto& [client, count] : clientErrors_.takeDropped(all)) {
    lines.push_back(escaped(std::to_string(count) + " more client-error lines from " + client + " not written"));
  }
  return lines;
}

bool ServiceLog::writeToFile(const std::filesystem::path& path, std::uintmax_t maxBytes, int keep) {
  auto file = std::make_unique<RotatingFile>(path, maxBytes, keep);
  if (!file->open()) return false;
  const std::lock_guard lock(mutex_);
  file_ = std::move(file);
  log_.addSink([this](common::LogLevel, std::string_view line) { file_->write(line); });
  return true;
}

void ServiceLog::clientError(const std::string& client, std::string_view text) {
  if (clientErrors_.admit(client)) access(text);
}

void ServiceLog::warning(std::string_view text) {
  // Comes before write() takes mutex_, since writeBatch() locks the same mutex and std::mutex is
  // not recursive.
  access_.flush();
  write(common::LogLevel::Warning, text);
}

void ServiceLog::error(std::string_view text) {
  access_.flush();
  write(common::LogLevel::Error, text);
}

void ServiceLog::write(common::LogLevel level, std::string_view text) {
  const std::string line = escaped(text);
  const std::lock_guard lock(mutex_);
  log_.write(level, line);
  if (file_) file_->flush();
}

void ServiceLog::writeBatch(const std::vector<std::string>& lines) {
  const std::lock_guard lock(mutex_);
  for (const std::string& line : lines) log_.write(common::LogLevel::Info, line);
  if (file_) file_->flush();
}

std::string ServiceLog::clipped(std::string_view value, std::size_t max) {
  if (value.size() <= max) return std::string(value);
  const std::string_view kept = wholeCharacters(value, max);
  return std::string(kept) + "...(" + std::to_string(value.size() - kept.size()) + " more bytes)";
}

std::string ServiceLog::escaped(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(std::min(text.size(), kLineBytes));
  std::size_t at = 0;
  // The size is tested before a byte is added, so an escape begun at 4095 bytes still goes in
  // whole and ends at 4099.
  for (; at < text.size() && out.size() < kLineBytes; ++at) {
    const char c = text[at];
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (byte < 0x20 || byte == 0x7f) {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    } else {
      out += c;
    }
  }
  if (at < text.size()) {
    // The cut may fall inside a character: step back to its first byte. Bytes of a multi-byte
    // character are 0x80 or above and were copied one for one, so one pop_back() undoes one step.
    while (at > 0 && continuesCharacter(text[at])) {
      --at;
      out.pop_back();
    }
    out += "...(line cut, " + std::to_string(text.size() - at) + " more bytes)";
  }
  return out;
}

}  // namespace petrun::service
