// The window's remembered size and full-screen state: kept across runs, and a broken or strange
// file only costs the remembered values.
#include "app/window_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"

namespace {

namespace fs = std::filesystem;

class WindowSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("window_settings_test_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path file() const { return dir_ / "window.json"; }
  fs::path dir_;
};

TEST_F(WindowSettingsTest, SavedSettingsComeBack) {
  EXPECT_EQ(app::LoadWindowSettings(file()), app::WindowSettings{});  // nothing remembered yet
  app::SaveWindowSettings(file(), {540, 960, true});
  EXPECT_EQ(app::LoadWindowSettings(file()), (app::WindowSettings{540, 960, true}));
  app::SaveWindowSettings(file(), {600, 1000, false});
  EXPECT_EQ(app::LoadWindowSettings(file()), (app::WindowSettings{600, 1000, false}));
  EXPECT_FALSE(fs::exists(dir_ / "window.json.new"));
}

TEST_F(WindowSettingsTest, BadFilesGiveTheDefaults) {
  struct Case {
    const char* text;
    app::WindowSettings expected;
    bool logged;
  } cases[] = {
      {"{\"width\": 540, \"height\"", {}, true},
      {"[1, 2]", {}, true},
      {R"({"width": "wide", "height": 960, "fullscreen": false})", {}, true},
      {R"({"width": 540, "height": 960})", {}, true},
      {R"({"width": 5, "height": 960, "fullscreen": true})", {0, 0, true}, false},
      {R"({"width": 540, "height": 99999, "fullscreen": false})", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::ofstream(file(), std::ios::trunc) << c.text;
    engine::ScopedLogCapture log;
    EXPECT_EQ(app::LoadWindowSettings(file()), c.expected);
    EXPECT_EQ(log->Contains("Window settings " + file().string() + " unreadable"), c.logged);
  }
}

TEST_F(WindowSettingsTest, AnUnwritableFolderIsLogged) {
  engine::ScopedLogCapture log;
  app::SaveWindowSettings(dir_ / "missing" / "window.json", {540, 960, false});
  EXPECT_TRUE(log->Contains("Cannot save the window settings"));
}

}  // namespace
