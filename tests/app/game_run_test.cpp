// Whole runs of the game: headless in this process (options, scripts, screenshots, data folder,
// exit codes), the built program's command line, and the window build under Xvfb.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_main.h"
#include "app/window_settings.h"
#include "engine/core/log.h"
#include "engine/storage/preference_store.h"
#include "support/file_size_limit.h"
#include "support/odd_files.h"
#include "support/offscreen.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testing_app::Near;
using testing_app::Picture;
using testing_app::Rgb;

// The first run opens level 1 under the consent panel: the in-game panel's title bar at the
// top, seen through the panel's dimming, and its dark ink.
const Rgb kTitleBar{141, 128, 123};

int RunGame(std::vector<std::string> args) {
  std::vector<const char*> argv{"onestroke"};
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
  // The log went to the data folder too, every line with its local time.
  std::string log = ReadText(data / "game.log");
  EXPECT_NE(log.find("Screenshot written: " + shot.string()), std::string::npos);
  std::istringstream lines(log);
  const std::regex stamped(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[(info|error)\] .*)");
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count)
    EXPECT_TRUE(std::regex_match(line, stamped)) << line;
  EXPECT_GT(count, 3);
}

// The first run starts in level 1 under the consent panel; a player who leaves before answering
// it starts there again, and only a run that has its answer ends the first run's start.
TEST_F(GameRunTest, TheFirstRunStartHoldsUntilTheConsentPanelIsAnswered) {
  const fs::path data = dir_ / "data";
  auto firstScreen = [&](const std::string& name) {
    const fs::path shot = dir_ / (name + ".png");
    EXPECT_EQ(RunGame({"--headless", "--frames", "6", "--screenshot", "t=0.05:" + shot.string(),
                       "--data-dir", data.string()}),
              0);
    return ReadPng(shot);
  };
  EXPECT_TRUE(Near(firstScreen("first").at(5, 5), kTitleBar, 12));
  EXPECT_TRUE(Near(firstScreen("left_unanswered").at(5, 5), kTitleBar, 12));
  {
    auto prefs = engine::PreferenceStore::Open(data / "prefs.db");
    ASSERT_TRUE(prefs);
    prefs->SetInt("ConsentChoice", 0);
  }
  const Rgb undimmedTitleBar{255, 233, 199};  // no panel over it now
  EXPECT_TRUE(Near(firstScreen("answered").at(5, 5), undimmedTitleBar, 12));
  EXPECT_FALSE(Near(firstScreen("later").at(5, 5), undimmedTitleBar, 40));  // the main menu's sky
}

TEST_F(GameRunTest, AnIncompleteAssetFolderIsRefusedBeforeAnythingStarts) {
  const fs::path assets = GAME_TEST_ASSET_DIR;
  struct Case {
    const char* name;
    std::vector<const char*> copied;  // the asset subfolders the test folder gets
    std::string message;
  } cases[] = {
      {"no level templates", {"ui"}, "lacks the level templates (Levels/Level_1.json)"},
      {"no UI art", {"Levels"}, "lacks the UI art (ui/btn_play.svg)"},
      {"empty", {}, "lacks the level templates (Levels/Level_1.json) and the UI art"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path folder = dir_ / c.name;
    fs::create_directories(folder);
    for (const char* sub : c.copied)
      fs::copy(assets / sub, folder / sub, fs::copy_options::recursive);
    engine::ScopedLogCapture log;
    EXPECT_EQ(RunGame({"--headless", "--assets", folder.string(), "--data-dir",
                       (dir_ / "data").string()}),
              1);
    EXPECT_TRUE(log->Contains("The asset folder " + folder.string() + " " + c.message))
        << testing::PrintToString(log->texts());
    EXPECT_EQ(log->lines().size(), 1u);
    EXPECT_FALSE(fs::exists(dir_ / "data"));  // refused before the data folder is made
  }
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
      {"script that is no regular file",
       {"--headless", "--script", "/dev/zero"},
       2,
       "Bad input script: /dev/zero: is not a regular file"},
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

// A disk that fills up just before the picture's last bytes: the run fails, and nothing is left
// at the path or beside it.
TEST_F(GameRunTest, AScreenshotCutShortByAFullDiskFailsTheRun) {
  const fs::path shot = dir_ / "shot.png";
  auto run = [&] {
    return RunGame({"--headless", "--size", "180x320", "--frames", "10", "--screenshot",
                    "t=0.1:" + shot.string(), "--data-dir", (dir_ / "data").string()});
  };
  setenv("GAME_ADS_FILL_RATE", "0", 1);
  ASSERT_EQ(run(), 0);  // the first run, which also sets up the data folder
  ASSERT_EQ(run(), 0);  // the run to come, for the size of its picture
  const std::uintmax_t size = fs::file_size(shot);
  fs::remove(shot);
  engine::ScopedLogCapture log;
  int code = 0;
  {
    testing_support::ScopedFileSizeLimit full(size - 1);
    code = run();
  }
  unsetenv("GAME_ADS_FILL_RATE");
  EXPECT_EQ(code, 1);
  EXPECT_TRUE(log->Contains("Screenshot failed: " + shot.string()));
  EXPECT_FALSE(log->Contains("Screenshot written"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), {}), 1) << "only the data folder";
}

TEST_F(GameRunTest, WhatWritesCutOffByAKillLeftIsRemovedAtStart) {
  const fs::path data = dir_ / "data";
  const fs::path leftovers[] = {
      data / "cache2.mp4.part-Q7xk2a",   // a promotion download
      data / ".window.json.tmp-Ab3dE6",  // an atomic write
      data / "window.json.new",          // as older versions wrote it
      data / ".push_token-Qw3rTy",
      data / ".push_token.tmp-Qw3rTy",                                 // the push token's
      data / ".window.json.Ab3dE6",                                    // a game file's, older
      data / "cache" / ".shared.png.a1B2c3",                           // a game file's, older
      data / "cache" / ".shared.png.tmp-k2L9mN",                       // a file of the cache folder
      data / "cache" / "pictures" / "9f2c-2048-64x64.png.tmp-140243",  // an older picture entry
      data / "cache" / "pictures" / ".9f2c-2048-64x64.png.tmp-p0O9i8",
      data / "pictures" / ".onestroke-20270101-120000.png.Xy12Zw",  // a shared picture, older
  };
  for (const fs::path& file : leftovers) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "cut short";
  }
  std::ofstream(data / "pictures" / "onestroke-20270101-120000.png") << "a kept picture";
  // Hidden files that are not the game's, the second one named like a temporary file.
  const fs::path notTheGames[] = {data / ".hidden.notes", data / ".notes.backup"};
  for (const fs::path& file : notTheGames) std::ofstream(file) << "not the game's";
  ASSERT_EQ(RunGame({"--headless", "--frames", "1", "--data-dir", data.string()}), 0);
  for (const fs::path& file : leftovers) EXPECT_FALSE(fs::exists(file)) << file;
  EXPECT_TRUE(fs::exists(data / "pictures" / "onestroke-20270101-120000.png"));
  for (const fs::path& file : notTheGames) EXPECT_TRUE(fs::exists(file)) << file;
}

// Only a regular file is replaced by a screenshot: anything else at the path fails the run and
// stays as it was.
TEST_F(GameRunTest, AScreenshotOverAnythingButAFileIsRefused) {
  const fs::path shot = dir_ / "shot.png";
  for (const test::OddFile& c : test::OddFiles()) {
    SCOPED_TRACE(c.name);
    fs::remove_all(shot);
    c.make(shot);
    engine::ScopedLogCapture log;
    EXPECT_EQ(RunGame({"--headless", "--frames", "2", "--screenshot", "t=0:" + shot.string(),
                       "--data-dir", (dir_ / "data").string()}),
              1);
    EXPECT_TRUE(log->Contains("Cannot write PNG " + shot.string() + ": is not a regular file"));
    EXPECT_TRUE(log->Contains("Screenshot failed: " + shot.string()));
    EXPECT_EQ(fs::symlink_status(shot).type(), c.type);
  }
}

// Opening a FIFO waits for its other end: the run must neither wait nor use them. The program
// runs under a time limit, so a start that waits fails the test instead of hanging it.
TEST_F(GameRunTest, AFifoInPlaceOfTheLogOrThePushTokenDoesNotHoldUpTheStart) {
  const fs::path data = dir_ / "data";
  fs::create_directories(data);
  ASSERT_EQ(::mkfifo((data / "game.log").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((data / "push_token").c_str(), 0600), 0);
  {
    auto prefs = engine::PreferenceStore::Open(data / "prefs.db");
    ASSERT_TRUE(prefs);
    // The token is read only once a choice is stored, and with a push server to send it to.
    prefs->SetInt("ConsentChoice", 0);
  }
  std::string output;
  EXPECT_EQ(Shell("timeout 30 " + std::string(GAME_BINARY_PATH) +
                      " --headless --frames 30 --push-url http://127.0.0.1:1/push --data-dir '" +
                      data.string() + "'",
                  output),
            0)
      << output;
  EXPECT_NE(output.find("[error] Cannot open the log file " + (data / "game.log").string() +
                        ": not a regular file"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("[error] Push messaging: the push token file is not a regular file: " +
                        (data / "push_token").string()),
            std::string::npos)
      << output;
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
  EXPECT_EQ(out, std::string("onestroke ") + GAME_VERSION +
                     "\nLicence: MIT (code and generated assets), Copyright (c) 2026 the studio\n");
  EXPECT_EQ(Shell(kGame + " --headless --bogus", out), 2);
  EXPECT_NE(out.find("--bogus"), std::string::npos);
  EXPECT_EQ(Shell(kGame + " --headless --size big", out), 2);
  EXPECT_NE(out.find("--size: size must be WIDTHxHEIGHT"), std::string::npos);
}

// Without a display SDL would draw into memory: a window nobody sees, running forever. A
// player's run (no --data-dir) logs that into the state folder.
TEST(GameProgram, WindowBuildWithoutADisplaySaysSoAndExits) {
  ASSERT_TRUE(fs::exists(kGame)) << "build the game first: " << kGame;
  fs::path dir = fs::temp_directory_path() / ("game_nodisplay_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  for (const char* driver : {"offscreen", "dummy"}) {
    SCOPED_TRACE(driver);
    std::string out;
    int code = Shell("env SDL_VIDEODRIVER=" + std::string(driver) + " XDG_DATA_HOME=" +
                         (dir / "data").string() + " XDG_CACHE_HOME=" + (dir / "cache").string() +
                         " XDG_STATE_HOME=" + (dir / "state").string() + " " + kGame,
                     out);
    EXPECT_EQ(code, 1) << out;
    const std::string message =
        "No display to open the window on: start it in a desktop session, or run with "
        "--headless, which needs none";
    EXPECT_NE(out.find("[error] " + message), std::string::npos) << out;
    EXPECT_NE(ReadText(dir / "state/onestroke/game.log").find(message), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "data/onestroke/game.log"));
  }
  fs::remove_all(dir);
}

TEST(GameProgram, WindowBuildStartsShowsFramesAndExitsCleanlyUnderXvfb) {
  std::string out;
  if (Shell("command -v xvfb-run", out) != 0) GTEST_SKIP() << "xvfb-run is not installed";
  ASSERT_TRUE(fs::exists(kGame)) << "build the game first: " << kGame;
  fs::path dir = fs::temp_directory_path() / ("game_xvfb_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path shot = dir / "window.png";
  // The window opens as the last run left it, and is remembered when it closes.
  fs::create_directories(dir / "data");
  std::ofstream(dir / "data/window.json")
      << R"({"width": 450, "height": 800, "fullscreen": false})";
  // Under AddressSanitizer, the display's own libraries (D-Bus, the GL driver) keep memory to the
  // end; those leaks are not the game's (its headless runs are checked in this process).
  int code = Shell("ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x1024x24' " + kGame +
                       " --frames 30 --stats --screenshot t=0.2:" + shot.string() + " --data-dir " +
                       (dir / "data").string(),
                   out);
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("Window closed after 30 frames"), std::string::npos) << out;
  // The first frame, made before the window is shown, is the launch; the one that wrote the
  // screenshot is reported apart; the rest are the screen's.
  EXPECT_NE(out.find("launch: 1 frames"), std::string::npos) << out;
  EXPECT_NE(out.find("screenshot frames: 1 frames"), std::string::npos) << out;
  EXPECT_NE(out.find(": 28 frames"), std::string::npos) << out;
  // Where no GPU can draw, SDL's software renderer draws into the window itself.
  if (!fs::exists("/dev/dri") && !fs::exists("/dev/nvidiactl")) {
    EXPECT_NE(out.find("No graphics device, drawing in software"), std::string::npos) << out;
    EXPECT_NE(out.find("drawing 450x800 with software"), std::string::npos) << out;
  }
  EXPECT_NE(out.find("Window 450x800"), std::string::npos) << out;
  EXPECT_EQ(app::LoadWindowSettings(dir / "data/window.json"),
            (app::WindowSettings{450, 800, false}));
  // Full screen is remembered with the size the window had before.
  code = Shell("ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x1024x24' " + kGame +
                   " --fullscreen --frames 3 --data-dir " + (dir / "data").string(),
               out);
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("drawing 1280x1024"), std::string::npos) << out;
  EXPECT_EQ(app::LoadWindowSettings(dir / "data/window.json"),
            (app::WindowSettings{450, 800, true}));
  Picture p = ReadPng(shot);
  ASSERT_GT(p.width, 0) << out;
  EXPECT_GT(p.height, p.width);  // portrait
  EXPECT_NEAR(double(p.width) / p.height, 720.0 / 1280.0, 0.01);
  EXPECT_TRUE(Near(p.at(p.width / 2, 3), kTitleBar, 16));
  EXPECT_GT(DarkPixels(p, p.height * 4 / 100, p.height * 10 / 100), 1000);  // the title
  fs::remove_all(dir);
}

}  // namespace
