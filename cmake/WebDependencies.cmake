# The browser build's libraries: SDL2, SDL2_image, SDL2_ttf, FreeType and Box2D, built from
# Debian's source packages into the sysroot that scripts/web hands over as CMAKE_PREFIX_PATH;
# Emscripten's own OpenAL; the header-only JSON and command-line libraries of Debian's packages.
find_package(Threads REQUIRED)
find_package(SDL2 REQUIRED CONFIG)
# SDL2_image reads PNG and JPEG with its built-in stb_image, yet its package file still looks for
# the libpng and libjpeg it does not link: empty stand-ins satisfy it.
add_library(PNG::PNG INTERFACE IMPORTED)
add_library(JPEG::JPEG INTERFACE IMPORTED)
find_package(SDL2_image REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(box2d REQUIRED CONFIG)
foreach(library SDL2_image SDL2_ttf)
  if(NOT TARGET ${library}::${library})
    add_library(${library}::${library} ALIAS ${library}::${library}-static)
  endif()
endforeach()

add_library(OpenAL::OpenAL INTERFACE IMPORTED)
target_link_libraries(OpenAL::OpenAL INTERFACE openal)

# Only these two header folders of the system, never /usr/include itself (its C library is not
# Emscripten's).
set(PETRUN_SYSTEM_HEADERS "${CMAKE_BINARY_DIR}/system-headers")
file(MAKE_DIRECTORY "${PETRUN_SYSTEM_HEADERS}")
foreach(folder nlohmann CLI)
  if(NOT EXISTS "/usr/include/${folder}")
    message(FATAL_ERROR "/usr/include/${folder} is missing: run scripts/install-deps")
  endif()
  file(CREATE_LINK "/usr/include/${folder}" "${PETRUN_SYSTEM_HEADERS}/${folder}" SYMBOLIC)
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${PETRUN_SYSTEM_HEADERS}")
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 INTERFACE "${PETRUN_SYSTEM_HEADERS}")

# The game's threads (the sound bank's worker) run as the page's workers over shared memory;
# every object of the link is compiled for it, and exceptions are caught as on the desktop.
add_compile_options(-pthread -fexceptions)
add_link_options(-pthread -fexceptions)

# What Emscripten 3.1.6's C++ library lacks: <coroutine> (only its experimental form is there) and
# the floating-point std::to_chars and std::from_chars, given to every C++ source of the build.
set(PETRUN_WEB_COMPAT "${CMAKE_SOURCE_DIR}/src/platform/web/compat")
include_directories(BEFORE SYSTEM "${PETRUN_WEB_COMPAT}")
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${PETRUN_WEB_COMPAT}/FloatCharconv.h>")
add_library(petrun_web_compat STATIC "${PETRUN_WEB_COMPAT}/FloatCharconv.cpp" "${PETRUN_WEB_COMPAT}/FloatText.cpp")
target_include_directories(petrun_web_compat PRIVATE "${CMAKE_SOURCE_DIR}/src")
link_libraries(petrun_web_compat)
