# Every third-party library comes from Debian's packages (scripts/install-deps).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(CLI11 REQUIRED)
if(PETRUN_BUILD_GAME)
  find_package(box2d REQUIRED)
  find_package(SDL2 REQUIRED)
  find_package(SDL2_image REQUIRED)   # no version argument: Debian's version file is broken
  find_package(SDL2_ttf REQUIRED)
  find_package(OpenAL REQUIRED)
endif()
find_package(CURL REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(Boost 1.74 REQUIRED)   # header-only Asio and Beast: the service's HTTPS server
# cpp-httplib (the tests' loopback servers and clients) must be linked through pkg-config: its
# defines change class layouts.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(PQXX REQUIRED IMPORTED_TARGET libpqxx)
if(PETRUN_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(PETRUN_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
