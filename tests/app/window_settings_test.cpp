// The window's remembered size and full-screen state: kept across runs, and a broken or strange
// file only costs the remembered values.
#include "app/window_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "support/odd_files.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Saves and loads window settings through one JSON file in a temporary folder and compares whole
// values. Loading tells two kinds of bad content apart: text that does not parse or lacks a
// properly typed field gives the defaults and a log line, while a size out of range is dropped
// without one. A failed save shows up as a log line.
class WindowSettingsTest : public ::testing::Test {
 protected:
  fs::path file() const { return dir_ / "window.json"; }
  const test::TempFolder temp_{"window_settings_test"};
  // Initialised from temp_, so it must stay declared after it.
  const fs::path dir_ = temp_.path();
};

TEST_F(WindowSettingsTest, SavedSettingsComeBack) {
  EXPECT_EQ(app::LoadWindowSettings(file()), app::WindowSettings{});  // nothing remembered yet
  app::SaveWindowSettings(file(), {540, 960, true});
  EXPECT_EQ(app::LoadWindowSettings(file()), (app::WindowSettings{540, 960, true}));
  app::SaveWindowSettings(file(), {600, 1000, false});
  EXPECT_EQ(app::LoadWindowSettings(file()), (app::WindowSettings{600, 1000, false}));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), {}), 1) << "a temporary file stayed";
}

TEST_F(WindowSettingsTest, BadFilesGiveTheDefaults) {
  struct Case {
    const char* text;
    app::WindowSettings expected;
    // Whether the file must be logged as unreadable. A width of 5 is not: it costs both sizes, but
    // fullscreen stays true.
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
    // Made anew for each case, so a line from one file cannot satisfy the next check.
    engine::ScopedLogCapture log;
    EXPECT_EQ(app::LoadWindowSettings(file()), c.expected);
    EXPECT_EQ(log->Contains("Window settings " + file().string() + " unreadable"), c.logged);
  }
}

// Something other than a file at the path (a FIFO, a folder, a link to a device): no hang, no
// abort; the defaults, and the thing is left as it is.
TEST_F(WindowSettingsTest, AnythingButAFileInItsPlaceIsLoggedAndLeftAlone) {
  for (const test::OddFile& c : test::OddFiles()) {
    SCOPED_TRACE(c.name);
    fs::remove_all(file());
    c.make(file());
    engine::ScopedLogCapture log;
    EXPECT_EQ(app::LoadWindowSettings(file()), app::WindowSettings{});
    EXPECT_TRUE(log->Contains("Window settings " + file().string() +
                              " unreadable, using the defaults: is not a regular file"));
    app::SaveWindowSettings(file(), {540, 960, false});
    EXPECT_TRUE(log->Contains("Cannot save the window settings " + file().string() +
                              ": is not a regular file"));
    EXPECT_EQ(fs::symlink_status(file()).type(), c.type);
  }
}

TEST_F(WindowSettingsTest, AnUnwritableFolderIsLogged) {
  engine::ScopedLogCapture log;
  // The subfolder was not created, so there is nowhere to write the file.
  app::SaveWindowSettings(dir_ / "missing" / "window.json", {540, 960, false});
  EXPECT_TRUE(log->Contains("Cannot save the window settings"));
}

}  // namespace
