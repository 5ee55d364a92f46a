#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace petrun::game {

/// One parameter value of a service request: text, an integer, a float or a boolean.
using RequestValue = std::variant<std::string, int64_t, float, bool>;

/// Request parameters in the order they are sent (form fields or query pairs).
using RequestParameters = std::vector<std::pair<std::string, RequestValue>>;

/// The text a value is sent as: text as is, integers in decimal, floats in their shortest
/// decimal form with ".", booleans as "True" or "False".
std::string requestValueText(const RequestValue& value);

}  // namespace petrun::game
