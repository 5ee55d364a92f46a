// petrun: the game's entry point.
#include <iostream>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/App.h"
#include "app/CommandLine.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // Textures, text images and sound copies of 128 KiB and more get their own mapping, given back
  // to the system when freed. Left to itself the allocator raises that threshold after each such
  // free, and freed textures then stay resident in the heap as free space.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
  const auto parsed = petrun::app::parseCommandLine(argc, argv);
  if (!parsed.options) return parsed.exitCode;
  try {
    petrun::app::App app(*parsed.options);
    return app.run();
  } catch (const std::exception& error) {
    std::cerr << "petrun: " << error.what() << '\n';
    return 1;
  }
}
