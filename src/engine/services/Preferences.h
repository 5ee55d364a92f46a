#pragma once

#include <filesystem>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

namespace petrun::engine {

class Log;

/// Key-value preferences (int, float, text) kept in one JSON file in the data folder.
///
/// Responsible for: typed access with a default for missing keys, and writing the whole file
/// (atomically) after every change, so a preference set is never lost; a file that cannot be
/// written (a full or read-only folder) is logged and the values live on in memory. A damaged file is moved
/// aside with a ".damaged" suffix and the preferences start empty. A key holds one type at a time;
/// reading it as another type yields the default.
class Preferences {
 public:
  /// Loads the file if it exists. `log` may be null.
  explicit Preferences(std::filesystem::path file, Log* log = nullptr);

  int getInt(const std::string& key, int defaultValue = 0) const;
  float getFloat(const std::string& key, float defaultValue = 0.0f) const;
  std::string getString(const std::string& key, const std::string& defaultValue = "") const;
  bool hasKey(const std::string& key) const;

  void setInt(const std::string& key, int value);
  void setFloat(const std::string& key, float value);
  void setString(const std::string& key, const std::string& value);
  void deleteKey(const std::string& key);
  void deleteAll();

  const std::filesystem::path& file() const { return file_; }

 private:
  void load();
  void save() const;

  std::filesystem::path file_;
  Log* log_;
  // Stored as {"key": {"int": 1}} / {"float": 0.5} / {"text": "..."} so the type survives a reload.
  nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace petrun::engine
