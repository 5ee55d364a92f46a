#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ApiReply.h"
#include "storage/Records.h"

namespace petrun::service {

/// Reads typed fields from a request form and keeps the first problem it meets.
///
/// Responsible for: turning outside text into checked values. A field given twice, a value of
/// the wrong form or out of range gives ERR_FIELD; a required field that is missing gives
/// ERR_MISSING_FIELD; both name the field.
class FormReader {
 public:
  explicit FormReader(const Form& form) : form_(form) {}

  std::optional<std::string> text(const char* key, std::size_t maxLength, bool required);
  std::optional<int64_t> integer(const char* key, int64_t min, int64_t max, bool required);
  std::optional<double> number(const char* key, double min, double max, bool required);
  /// "True"/"False" as the game writes booleans, also "true"/"false", "1"/"0".
  std::optional<bool> boolean(const char* key, bool required);
  /// A decimal coin amount turned into hundredths of a coin; refused when it holds a fraction of
  /// a hundredth ("0.005").
  std::optional<int64_t> cents(const char* key, double maxCoins, bool required);
  /// {"magnet":n,"snail":n,"shield":n} with all three counts.
  std::optional<PowerUps> powerUps(const char* key, bool required);

  const std::optional<Refusal>& problem() const { return problem_; }
  /// Records a problem of the caller's own (the first one wins).
  void refuse(const char* code, const char* key);

 private:
  std::optional<std::string> raw(const char* key, bool required);

  const Form& form_;
  std::optional<Refusal> problem_;
};

}  // namespace petrun::service
