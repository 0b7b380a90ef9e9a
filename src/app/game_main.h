#pragma once
// The program: parses the command line, chooses the backends, builds the world and runs it.

namespace app {

struct Options;

// The whole program; returns its exit code (0 success, 1 a failed run, 2 a bad command line).
int Main(int argc, const char* const* argv);
// A run with parsed options.
int Run(const Options& options);

}  // namespace app
