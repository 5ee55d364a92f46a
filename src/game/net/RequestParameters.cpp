/*
 * Gives each kind of parameter value its text form by visiting the variant.
 */
#include "game/net/RequestParameters.h"

#include "protocol/PlayerJson.h"

namespace petrun::game {

namespace {
// One exact overload for each type of RequestValue, so nothing is converted on the way: true
// becomes "True", not 1.
struct ValueText {
  std::string operator()(const std::string& text) const { return text; }
  std::string operator()(int64_t number) const { return std::to_string(number); }
  std::string operator()(float number) const { return protocol::player_json::formatFloat(number); }
  std::string operator()(bool flag) const { return flag ? "True" : "False"; }
};
}  // namespace

std::string requestValueText(const RequestValue& value) { return std::visit(ValueText{}, value); }

}  // namespace petrun::game
