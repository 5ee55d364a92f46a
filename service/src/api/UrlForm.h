#pragma once

#include <string>
#include <string_view>

#include "api/ApiReply.h"

namespace petrun::service::url {

/// Decodes %XX escapes; with `plusIsSpace` also "+" (form encoding). A "%" not followed by two
/// hex digits stays as it is.
std::string decode(std::string_view text, bool plusIsSpace);

/// Adds the pairs of "a=1&b=2" (form encoding: keys and values decoded, "+" is a space) to
/// `form`. A pair without "=" is a key with an empty value; empty pairs are skipped.
void parseForm(std::string_view text, Form& form);

}  // namespace petrun::service::url
