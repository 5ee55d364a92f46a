#pragma once

#include "common/FileIO.h"

namespace petrun::engine {

/// Whole-file reads and atomic writes come from the common library shared with the service.
using common::FileAccess;
using common::readTextFile;
using common::writeFileAtomically;

}  // namespace petrun::engine
