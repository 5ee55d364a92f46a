# petrun_add_test(NAME SOURCES a.cpp b.cpp LIBS lib...)
# One executable per module, registered with CTest under its module name. Every test sees the
# helpers of tests/shared/support (no game, no service); the game's tests also see tests/support.
function(petrun_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  petrun_warnings(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/shared)
  target_compile_definitions(${name} PRIVATE PETRUN_RESOURCE_DIR="${PETRUN_RESOURCE_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;ALSOFT_DRIVERS=null"
    TIMEOUT 600)
endfunction()
