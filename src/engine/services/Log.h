#pragma once

#include "common/Log.h"

namespace petrun::engine {

using common::LogLevel;

/// The developer log as the engine's facilities and components know it: the common log shared
/// with the service, under the engine's name so headers can declare it ahead.
class Log final : public common::Log {};

}  // namespace petrun::engine
