#include "app/game_main.h"

#include <cstdio>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/options.h"

namespace app {

// Both builds; Run() is the desktop's (desktop_main.cpp) or the page's (browser_main.cpp).
int Main(int argc, const char* const* argv) {
#if defined(__GLIBC__)
  // Picture buffers (a few MB each, made on worker threads and freed on the main one) are mapped
  // and given back when freed, instead of staying in the heap of the thread that made them.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  CommandLine command = ParseCommandLine(argc, argv);
  if (!command.options) {
    std::fputs(command.output.c_str(), command.exitCode == 0 ? stdout : stderr);
    return command.exitCode == 0 ? 0 : 2;
  }
  return Run(*command.options);
}

}  // namespace app
