# The browser build compiles every source with Emscripten's clang, whose time goes mostly to
# reading the same standard and JSON headers again for each file: each library reads them once,
# as a precompiled header.
set(PETRUN_WEB_COMMON_HEADERS <string> <string_view> <vector> <optional> <functional> <memory> <algorithm>
    <cmath> <cstdint> <filesystem> <stdexcept> <utility> <array> <chrono> <map> <unordered_map>)
foreach(target petrun_common petrun_engine petrun_platform)
  target_precompile_headers(${target} PRIVATE ${PETRUN_WEB_COMMON_HEADERS})
endforeach()
foreach(target petrun_protocol petrun_game petrun_app)
  target_precompile_headers(${target} PRIVATE ${PETRUN_WEB_COMMON_HEADERS} <nlohmann/json.hpp>)
endforeach()
target_precompile_headers(petrun_game PRIVATE "${CMAKE_SOURCE_DIR}/src/engine/core/Engine.h"
                          "${CMAKE_SOURCE_DIR}/src/engine/core/GameObject.h" "${CMAKE_SOURCE_DIR}/src/engine/core/Component.h")
