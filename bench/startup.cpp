// Start-up of the headless game to its first rendered frame.
//
// BM_ProcessToFirstFrame runs the built program (`onestroke --headless --frames 1`) as a player's
// shell would: loading, SDL start-up, the first scene, one frame drawn, and exit. The in-process
// variant leaves out loading the program and its libraries.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/game_main.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The game is built beside the bench folder: <build>/onestroke, <build>/bench/bench_startup.
fs::path GameBinary() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return self.parent_path().parent_path() / "onestroke";
}

fs::path DataDir() {
  fs::path dir = fs::temp_directory_path() / ("bench_startup_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return dir;
}

void BM_ProcessToFirstFrame(benchmark::State& state) {
  fs::path game = GameBinary();
  if (!fs::exists(game)) {
    state.SkipWithError(("the game is not built: " + game.string()).c_str());
    return;
  }
  fs::path data = DataDir();
  std::vector<std::string> args{game.string(), "--headless", "--frames",
                                "1",           "--data-dir", data.string()};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("cannot start the game");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the game failed");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&quiet);
  fs::remove_all(data);
}
BENCHMARK(BM_ProcessToFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

void BM_InProcessToFirstFrame(benchmark::State& state) {
  fs::path data = DataDir();
  std::vector<std::string> args{"onestroke", "--headless", "--frames",
                                "1",         "--data-dir", data.string()};
  std::vector<const char*> argv;
  for (auto& a : args) argv.push_back(a.c_str());
  // The game's log lines would drown the report.
  int savedStderr = dup(STDERR_FILENO);
  int devNull = open("/dev/null", O_WRONLY);
  dup2(devNull, STDERR_FILENO);
  bool failed = false;
  for (auto _ : state) {
    if (app::Main(int(argv.size()), argv.data()) != 0) {
      failed = true;
      break;
    }
  }
  dup2(savedStderr, STDERR_FILENO);
  close(devNull);
  close(savedStderr);
  if (failed) state.SkipWithError("the game failed");
  fs::remove_all(data);
}
BENCHMARK(BM_InProcessToFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

}  // namespace
