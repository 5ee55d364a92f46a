// petrun: command line, settings and the wiring of backends.
#include "app/CommandLine.h"

int main(int argc, char** argv) {
  const auto parsed = petrun::app::parseCommandLine(argc, argv);
  return parsed.options ? 0 : parsed.exitCode;
}
