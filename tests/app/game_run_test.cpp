// Whole runs of the game: headless in this process (options, scripts, screenshots, data folder,
// exit codes), the built program's command line, and the window build under Xvfb.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/game_main.h"
#include "engine/core/log.h"
#include "support/offscreen.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testing_app::Near;
using testing_app::Picture;
using testing_app::Rgb;

// The first run opens level 1: the in-game panel's title bar at the top, its dark ink.
const Rgb kTitleBar{255, 233, 199};

int RunGame(std::vector<std::string> args) {
  std::vector<const char*> argv{"game"};
  for (const auto& a : args) argv.push_back(a.c_str());
  return app::Main(static_cast<int>(argv.size()), argv.data());
}

// A PNG file's pixels, with SDL running for the read.
Picture ReadPng(const fs::path& file) {
  backends::sdl::SdlSystem sdl(backends::sdl::VideoMode::Offscreen);
  if (!sdl.ok()) return {};
  return testing_app::ReadPng(file.string());
}

int DarkPixels(const Picture& p, int fromRow, int toRow) {
  int dark = 0;
  for (int y = fromRow; y < toRow && y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      Rgb c = p.at(x, y);
      if (c.r < 90 && c.g < 90 && c.b < 110) ++dark;
    }
  return dark;
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs a shell command, returning its exit status and its output (stdout and stderr).
int Shell(const std::string& command, std::string& output) {
  output.clear();
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  std::array<char, 4096> buffer;
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
  int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class GameRunTest : public ::testing::Test {
 protected:
  const test::TempFolder temp_{"game_run_test"};
  const fs::path dir_ = temp_.path();
};

TEST_F(GameRunTest, HeadlessRunDrawsTheFirstScreenAndWritesTheScreenshot) {
  fs::path shot = dir_ / "first.png";
  fs::path data = dir_ / "data";
  ASSERT_EQ(RunGame({"--headless", "--frames", "10", "--screenshot", "t=0.1:" + shot.string(),
                     "--data-dir", data.string()}),
            0);
  Picture p = ReadPng(shot);
  ASSERT_EQ(p.width, 720);
  ASSERT_EQ(p.height, 1280);
  EXPECT_TRUE(Near(p.at(5, 5), kTitleBar, 12));
  EXPECT_GT(DarkPixels(p, 50, 125), 3000);  // "LEVEL 1" and the buttons beside it
  EXPECT_LT(DarkPixels(p, 180, 240), 50);   // the plain paper below the bar
  // The log went to the data folder too.
  std::string log = ReadText(data / "game.log");
  EXPECT_NE(log.find("Screenshot written: " + shot.string()), std::string::npos);
}

TEST_F(GameRunTest, SizeAndScriptScreenshotsAreHonoured) {
  fs::path script = dir_ / "input.script";
  fs::path shot = dir_ / "scripted.png";
  std::ofstream(script) << "# press, drag and look\n"
                        << "0.05 drag 0.2 10 10 100 100 150 40\n"
                        << "0.4 touch 0 down 50 50\n0.45 touch 0 up 50 50\n"
                        << "0.5 screenshot " << shot.string() << "\n";
  // Past the first run, the game opens on the main menu, which stands still once drawn; no
  // banner fills in to change the picture later.
  ASSERT_EQ(RunGame({"--headless", "--frames", "1", "--data-dir", (dir_ / "data").string()}), 0);
  setenv("GAME_ADS_FILL_RATE", "0", 1);
  engine::ScopedLogCapture log;
  const int code = RunGame({"--headless", "--size", "180x320", "--script", script.string(),
                            "--data-dir", (dir_ / "data").string()});
  unsetenv("GAME_ADS_FILL_RATE");
  ASSERT_EQ(code, 0);
  Picture p = ReadPng(shot);
  EXPECT_EQ(p.width, 180);
  EXPECT_EQ(p.height, 320);
  // Until idle: the script is over at 0.5 s, then one still second.
  EXPECT_TRUE(log->Contains("Headless run finished after 90 frames"));
}

TEST_F(GameRunTest, FailedRunsExitNonZeroWithTheReason) {
  fs::path bad = dir_ / "bad.script";
  std::ofstream(bad) << "0 down 1 2\n0.5 wiggle 3 4\n";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    std::string message;
  } cases[] = {
      {"bad script",
       {"--headless", "--script", bad.string()},
       2,
       "Bad input script: " + bad.string() + ":2: unknown command 'wiggle'"},
      {"screenshot after the last frame",
       {"--headless", "--frames", "3", "--screenshot", "t=2:" + (dir_ / "late.png").string()},
       1,
       "Screenshot not taken, the run ended before t=2"},
      {"screenshot into a missing folder",
       {"--headless", "--frames", "1", "--screenshot", "t=0:/nonexistent-dir/x.png"},
       1,
       "Screenshot failed: /nonexistent-dir/x.png"},
      {"never idle in time",
       {"--headless", "--timeout", "0.5", "--screenshot", "t=3:" + (dir_ / "x.png").string()},
       1,
       "The run did not become idle within 0.5 s of game time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::ScopedLogCapture log;
    auto args = c.args;
    args.insert(args.end(), {"--data-dir", (dir_ / "data").string()});
    EXPECT_EQ(RunGame(args), c.exitCode);
    EXPECT_TRUE(log->Contains(c.message)) << c.message;
  }
}

TEST_F(GameRunTest, HeadlessWithoutDataDirNeverTouchesThePlayersFolders) {
  fs::path home = dir_ / "xdg";
  const char* oldData = std::getenv("XDG_DATA_HOME");
  const char* oldCache = std::getenv("XDG_CACHE_HOME");
  std::string savedData = oldData ? oldData : "", savedCache = oldCache ? oldCache : "";
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
  engine::ScopedLogCapture log;
  int code = RunGame({"--headless", "--frames", "2"});
  oldData ? setenv("XDG_DATA_HOME", savedData.c_str(), 1) : unsetenv("XDG_DATA_HOME");
  oldCache ? setenv("XDG_CACHE_HOME", savedCache.c_str(), 1) : unsetenv("XDG_CACHE_HOME");
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(fs::exists(home));
  // It used a temporary folder, gone again after the run.
  std::string folder;
  for (const std::string& line : log->texts())
    if (auto at = line.find("data in "); at != std::string::npos) folder = line.substr(at + 8);
  ASSERT_FALSE(folder.empty());
  EXPECT_NE(folder.find("onestroke-run-"), std::string::npos);
  EXPECT_FALSE(fs::exists(folder));
}

const std::string kGame = GAME_BINARY_PATH;

TEST(GameProgram, CommandLineFaultsAndVersion) {
  ASSERT_TRUE(fs::exists(kGame)) << "build the game first: " << kGame;
  std::string out;
  EXPECT_EQ(Shell(kGame + " --version", out), 0);
  EXPECT_EQ(out, std::string("game ") + GAME_VERSION + "\n");
  EXPECT_EQ(Shell(kGame + " --headless --bogus", out), 2);
  EXPECT_NE(out.find("--bogus"), std::string::npos);
  EXPECT_EQ(Shell(kGame + " --headless --size big", out), 2);
  EXPECT_NE(out.find("--size: size must be WIDTHxHEIGHT"), std::string::npos);
}

TEST(GameProgram, WindowBuildStartsShowsFramesAndExitsCleanlyUnderXvfb) {
  std::string out;
  if (Shell("command -v xvfb-run", out) != 0) GTEST_SKIP() << "xvfb-run is not installed";
  ASSERT_TRUE(fs::exists(kGame)) << "build the game first: " << kGame;
  fs::path dir = fs::temp_directory_path() / ("game_xvfb_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path shot = dir / "window.png";
  // Under AddressSanitizer, the display's own libraries (D-Bus, the GL driver) keep memory to the
  // end; those leaks are not the game's (its headless runs are checked in this process).
  int code = Shell("ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x1024x24' " + kGame +
                       " --frames 30 --screenshot t=0.2:" + shot.string() + " --data-dir " +
                       (dir / "data").string(),
                   out);
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("Window closed after 30 frames"), std::string::npos) << out;
  Picture p = ReadPng(shot);
  ASSERT_GT(p.width, 0) << out;
  EXPECT_GT(p.height, p.width);  // portrait
  EXPECT_NEAR(double(p.width) / p.height, 720.0 / 1280.0, 0.01);
  EXPECT_TRUE(Near(p.at(p.width / 2, 3), kTitleBar, 16));
  EXPECT_GT(DarkPixels(p, p.height * 4 / 100, p.height * 10 / 100), 1000);  // the title
  fs::remove_all(dir);
}

}  // namespace
