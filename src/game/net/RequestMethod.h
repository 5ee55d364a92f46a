#pragma once

namespace petrun::game {

/// The method of a service request. Not spelt in capitals: system headers define DELETE as a macro.
enum class RequestMethod { Get = 0, Post = 1, Delete = 2 };

}  // namespace petrun::game
