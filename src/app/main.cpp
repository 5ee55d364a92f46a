// petrun: the game's entry point.
#include <iostream>

#include "app/App.h"
#include "app/CommandLine.h"

int main(int argc, char** argv) {
  petrun::app::configureAllocator();
  const auto parsed = petrun::app::parseCommandLine(argc, argv);
  if (!parsed.options) return parsed.exitCode;
  // Covers construction as well as the run: an exception from either becomes a console message and
  // exit code 1.
  try {
    petrun::app::App app(*parsed.options);
    return app.run();
  } catch (const std::exception& error) {
    std::cerr << "petrun: " << error.what() << '\n';
    return 1;
  }
}
