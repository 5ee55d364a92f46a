/*
 * Keeps typed key-value pairs in one in-memory JSON object that mirrors a file. The constructor
 * loads it once, getters read only memory, and every change rewrites the whole file through
 * save(). Each value is wrapped in an object naming its type, which getters check before
 * converting.
 */
#include "engine/services/Preferences.h"

#include "common/JsonText.h"
#include "engine/services/FileIO.h"
#include "engine/services/Log.h"

namespace petrun::engine {

namespace {
constexpr const char* kInt = "int";
constexpr const char* kFloat = "float";
constexpr const char* kText = "text";

// Falls back at each level: no such key, an entry that is not an object, another type name, or a
// JSON value of the wrong sort. With {"coins": {"int": 5}}, getInt gives 5 and getFloat gives its
// default.
template <typename T>
T typedValue(const nlohmann::json& values, const std::string& key, const char* type, T fallback) {
  const auto entry = values.find(key);
  if (entry == values.end() || !entry->is_object()) return fallback;
  const auto value = entry->find(type);
  if (value == entry->end()) return fallback;
  if constexpr (std::is_same_v<T, std::string>) {
    return value->is_string() ? value->get<std::string>() : fallback;
  } else {
    return value->is_number() ? value->get<T>() : fallback;
  }
}
}  // namespace

Preferences::Preferences(std::filesystem::path file, Log* log) : file_(std::move(file)), log_(log) { load(); }

void Preferences::load() {
  const auto text = readTextFile(file_);
  if (!text) return;
  auto parsed = common::parseJson(*text);
  if (!parsed.is_discarded() && parsed.is_object()) {
    values_ = std::move(parsed);
    return;
  }
  // Moved aside before any save() can overwrite it. If the rename fails, values_ is still empty
  // and the next successful save replaces the damaged file.
  std::error_code ignored;
  std::filesystem::rename(file_, std::filesystem::path(file_.string() + ".damaged"), ignored);
  if (log_) log_->error("preferences file is damaged, moved aside: " + file_.string());
}

void Preferences::save() const {
  try {
    writeFileAtomically(file_, values_.dump());
  } catch (const std::exception& error) {
    // A full or read-only folder: the values stay in memory for this app run.
    if (log_) log_->error(std::string("preferences not written: ") + error.what());
  }
}

int Preferences::getInt(const std::string& key, int defaultValue) const {
  return typedValue(values_, key, kInt, defaultValue);
}
float Preferences::getFloat(const std::string& key, float defaultValue) const {
  return typedValue(values_, key, kFloat, defaultValue);
}
std::string Preferences::getString(const std::string& key, const std::string& defaultValue) const {
  return typedValue(values_, key, kText, defaultValue);
}
bool Preferences::hasKey(const std::string& key) const { return values_.contains(key); }

// Assigning the whole entry drops a value stored under another type, so a key never carries two.
void Preferences::setInt(const std::string& key, int value) {
  values_[key] = {{kInt, value}};
  save();
}
void Preferences::setFloat(const std::string& key, float value) {
  values_[key] = {{kFloat, value}};
  save();
}
void Preferences::setString(const std::string& key, const std::string& value) {
  values_[key] = {{kText, value}};
  save();
}
// Removing an absent key changes nothing and so skips the write.
void Preferences::deleteKey(const std::string& key) {
  if (values_.erase(key) > 0) save();
}
void Preferences::deleteAll() {
  values_ = nlohmann::json::object();
  save();
}

}  // namespace petrun::engine
