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

#include <nlohmann/json.hpp>

#include "app/game_main.h"
#include "engine/core/log.h"
#include "engine/storage/preference_store.h"
#include "support/offscreen.h"

namespace {

namespace fs = std::filesystem;
using testing_app::Near;
using testing_app::Picture;
using testing_app::Rgb;

// The first run opens level 1 under the consent panel: the in-game panel's title bar at the
// top, seen through the panel's dimming, and its dark ink.
const Rgb kTitleBar{141, 128, 123};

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
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("game_run_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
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

// The back key through an input script, from the first launch's level 1: the level, the curtain
// (a press while it moves is dropped), the settings group, the level list, then the main menu,
// which ends the run. The output is half the reference size, so the menu's buttons sit at half
// their layout positions.
TEST_F(GameRunTest, ScriptedBackKeyWalksEveryScreenBackAndQuitsFromTheMainMenu) {
  fs::path script = dir_ / "back.script";
  std::ofstream(script) << "0.5 back            # the consent panel waits for a choice\n"
                        << "0.7 down 255 390\n0.75 up 255 390 # accept all\n"
                        << "1.0 back            # level 1 to the main menu\n"
                        << "1.2 back            # the curtain moves: dropped\n"
                        << "2.5 down 55 527\n2.55 up 55 527   # the settings button\n"
                        << "3.5 back            # the settings group closes\n"
                        << "4.5 down 305 527\n4.55 up 305 527 # the levels button\n"
                        << "6.0 back            # the level list to the main menu\n"
                        << "7.5 back            # the main menu: the game ends\n";
  engine::ScopedLogCapture log;
  const int code = RunGame({"--headless", "--size", "360x640", "--frames", "1200", "--script",
                            script.string(), "--data-dir", (dir_ / "data").string()});
  ASSERT_EQ(code, 0);
  const std::vector<std::string> expected{"Back: level to the main menu", "Back: settings closed",
                                          "Back: level list to the main menu",
                                          "Back: leaving the game from the main menu"};
  std::vector<std::string> backs;
  for (const std::string& line : log->texts())
    if (line.starts_with("Back: ")) backs.push_back(line);
  EXPECT_EQ(backs, expected);
  EXPECT_TRUE(log->Contains("Headless run finished after 450 frames")) << "ended at 7.5 s";
}

// The back key on the dialogs, through an input script: level 5 won with its solution stroke
// (drawn at half the reference size), the rate prompt its win brings refuses back until it may
// be closed, then closes; the win dialog then leaves for the level list, the list for the menu.
TEST_F(GameRunTest, ScriptedBackKeyClosesTheRatePromptThenLeavesTheWinDialog) {
  const fs::path data = dir_ / "data";
  ASSERT_EQ(RunGame({"--headless", "--frames", "1", "--data-dir", data.string()}), 0);
  {
    auto prefs = engine::PreferenceStore::Open(data / "prefs.db");
    ASSERT_TRUE(prefs);
    prefs->SetInt("BiggestPlayLevelKey", 5);
    prefs->SetInt("CurrentLevelKey", 5);
    prefs->SetInt("ConsentChoice", 3);
  }
  std::ifstream level(std::string(GAME_TEST_ASSET_DIR) + "/Levels/Level_5.json");
  std::string stroke;
  const nlohmann::json levelFile = nlohmann::json::parse(level);
  for (const auto& p : levelFile["meta"]["solution"])
    stroke += " " + std::to_string((p[0].get<float>() + 360) / 2) + " " +
              std::to_string((640 - p[1].get<float>()) / 2);
  fs::path script = dir_ / "dialogs.script";
  std::ofstream(script) << "0.5 down 180 382\n0.55 up 180 382   # play\n"
                        << "1.8 drag 0.5" << stroke << "\n"
                        << "5.6 back            # the win dialog is still opening\n"
                        << "6.3 back            # the rate prompt is not closable yet\n"
                        << "7.9 back            # the rate prompt closes\n"
                        << "8.3 back            # the win dialog to the level list\n"
                        << "9.8 back            # the level list to the main menu\n";
  engine::ScopedLogCapture log;
  ASSERT_EQ(RunGame({"--headless", "--size", "360x640", "--frames", "660", "--script",
                     script.string(), "--data-dir", data.string()}),
            0);
  std::vector<std::string> backs;
  for (const std::string& line : log->texts())
    if (line.starts_with("Back: ")) backs.push_back(line);
  EXPECT_EQ(backs, (std::vector<std::string>{"Back: rate prompt closed",
                                             "Back: win dialog to the level list",
                                             "Back: level list to the main menu"}));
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
