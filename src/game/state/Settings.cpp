/*
 * Lays JSON text over a settings object by key name, and separately judges whether the result may
 * be run with. A table maps each key to a pointer to member, so overlay finds the field by name
 * and assign checks the JSON type against the field's type before storing. overlay does not call
 * check, so a caller can stack several overlays and check the final values once.
 */
#include "game/state/Settings.h"

#include <cstdint>
#include <map>
#include <stdexcept>
#include <variant>

#include <nlohmann/json.hpp>

#include "common/JsonText.h"

namespace petrun::game {

namespace {
using Member = std::variant<std::string Settings::*, bool Settings::*, int Settings::*>;

// A new field needs an entry here, otherwise overlay refuses its key as unknown. The table is
// built on the first call and then shared.
const std::map<std::string, Member, std::less<>>& members() {
  static const std::map<std::string, Member, std::less<>> table = {
      {"appVersion", &Settings::appVersion},
      {"platform", &Settings::platform},
      {"baseURLGS", &Settings::baseURLGS},
      {"baseURLAuth", &Settings::baseURLAuth},
      {"baseURLWithoutAuth", &Settings::baseURLWithoutAuth},
      {"clientSecret", &Settings::clientSecret},
      {"pinnedPublicKey", &Settings::pinnedPublicKey},
      {"sslPinning", &Settings::sslPinning},
      {"debug", &Settings::debug},
      {"howToPlayURL", &Settings::howToPlayURL},
      {"privacyPolicyURL", &Settings::privacyPolicyURL},
      {"websiteURL", &Settings::websiteURL},
      {"storePageURL", &Settings::storePageURL},
      {"storeLinkURL", &Settings::storeLinkURL},
      {"requestTimeoutMs", &Settings::requestTimeoutMs},
  };
  return table;
}

// The alternative held by the variant picks the JSON type that is accepted; nothing is converted,
// so "true" in quotes is refused for a bool.
void assign(Settings& settings, const std::string& key, const Member& member, const nlohmann::json& value) {
  if (const auto* text = std::get_if<std::string Settings::*>(&member)) {
    if (!value.is_string()) throw std::invalid_argument("setting \"" + key + "\" must be text");
    settings.*(*text) = value.get<std::string>();
  } else if (const auto* flag = std::get_if<bool Settings::*>(&member)) {
    if (!value.is_boolean()) throw std::invalid_argument("setting \"" + key + "\" must be true or false");
    settings.*(*flag) = value.get<bool>();
  } else {
    // The integer test comes first, so 1.5 is refused rather than cut to 1. The range then admits
    // 1 and 600000 but not 0 or 600001, and anything admitted fits an int.
    if (!value.is_number_integer() || value.get<int64_t>() < 1 || value.get<int64_t>() > 600'000) {
      throw std::invalid_argument("setting \"" + key + "\" must be a whole number from 1 to 600000");
    }
    settings.*std::get<int Settings::*>(member) = value.get<int>();
  }
}
}  // namespace

void Settings::check() const {
  // With pinning off, neither the addresses nor the pin are looked at.
  if (!sslPinning) return;
  for (const auto& [key, address] : {std::pair<const char*, const std::string*>{"baseURLGS", &baseURLGS},
                                     {"baseURLAuth", &baseURLAuth},
                                     {"baseURLWithoutAuth", &baseURLWithoutAuth}}) {
    if (!address->empty() && !address->starts_with("https://")) {
      throw std::invalid_argument("setting \"" + std::string(key) + "\" is \"" + *address +
                                  "\": with \"sslPinning\" on every service address must start with https://");
    }
  }
  const bool hex = pinnedPublicKey.find_first_not_of("0123456789ABCDEF") == std::string::npos;
  // Two hex digits make a byte, hence the even length, and a DER sequence starts with the byte 30.
  if (!pinnedPublicKey.empty() && (!hex || pinnedPublicKey.size() % 2 != 0 || !pinnedPublicKey.starts_with("30"))) {
    throw std::invalid_argument(
        "setting \"pinnedPublicKey\" must be the upper-case hex of the service's DER RSA public key "
        "(scripts/dev-cert --pin prints it)");
  }
}

void Settings::overlay(std::string_view jsonText) {
  const auto parsed = common::parseJson(jsonText);
  if (parsed.is_discarded() || !parsed.is_object()) throw std::invalid_argument("settings are not a JSON object");
  // All changes go to a copy, so a throw on the third key also discards the first two.
  Settings updated = *this;
  for (const auto& [key, value] : parsed.items()) {
    const auto member = members().find(key);
    if (member == members().end()) throw std::invalid_argument("unknown setting \"" + key + "\"");
    assign(updated, key, member->second, value);
  }
  *this = std::move(updated);
}

}  // namespace petrun::game
