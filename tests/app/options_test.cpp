// The command line: values, defaults, and the exit codes and messages of bad options.
#include <gtest/gtest.h>

#include "app/options.h"

namespace {

// Puts a program name at argv[0], as a real command line has it, so each test lists only the
// arguments after it. The vector is taken by value, so the insertion changes this copy and not the
// caller's list.
app::CommandLine Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "onestroke");
  return app::ParseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, HeadlessRunWithEveryOption) {
  auto c =
      Parse({"--headless", "--size", "360x640", "--fps", "30", "--frames", "12", "--screenshot",
             "t=0.5:a.png", "--screenshot", "2:b.png", "--data-dir", "/tmp/x", "--timeout", "9"});
  // An assertion that ends the test, since the next line dereferences the optional.
  ASSERT_TRUE(c.options) << c.output;
  const app::Options& o = *c.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.width, 360);
  EXPECT_EQ(o.height, 640);
  EXPECT_EQ(o.fps, 30);
  EXPECT_EQ(o.frames, 12);
  // The frame count switches this off; a headless run without one has it on.
  EXPECT_FALSE(o.untilIdle);
  EXPECT_DOUBLE_EQ(o.timeout, 9);
  EXPECT_EQ(o.dataDir, "/tmp/x");
  ASSERT_EQ(o.screenshots.size(), 2u);
  // Both spellings of the time are accepted, "t=0.5:" and the bare "2:", and the requests stay in
  // command-line order. The outer parentheses keep the macro from splitting its arguments at the
  // comma inside the braces.
  EXPECT_EQ(o.screenshots[0], (app::ScreenshotRequest{0.5, "a.png"}));
  EXPECT_EQ(o.screenshots[1], (app::ScreenshotRequest{2, "b.png"}));
}

TEST(CommandLine, DefaultsOfAWindowAndOfAHeadlessRun) {
  auto window = Parse({});
  ASSERT_TRUE(window.options);
  EXPECT_FALSE(window.options->headless);
  EXPECT_EQ(window.options->width, 0);
  EXPECT_EQ(window.options->fps, 60);
  EXPECT_FALSE(window.options->untilIdle);  // a window runs until it is closed
  auto headless = Parse({"--headless"});
  ASSERT_TRUE(headless.options);
  EXPECT_TRUE(headless.options->untilIdle);  // without a frame count: until idle
}

// Neither option yields options to run with, yet the exit code is 0: a caller has to look at the
// code to tell this stop from a bad command line.
TEST(CommandLine, HelpAndVersionPrintAndStop) {
  auto help = Parse({"--help"});
  EXPECT_FALSE(help.options);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("--headless"), std::string::npos);
  EXPECT_NE(help.output.find("--screenshot"), std::string::npos);
  // The sections after the options, each with what a player looks for in it.
  for (const char* text :
       {"Keys:", "F11", "Esc", "Files:", "$XDG_STATE_HOME/onestroke/game.log",
        "~/.local/share/onestroke", "Environment:", "GAME_ANALYTICS_URL", "GAME_ADS_LATENCY",
        "GAME_LANG", "LANGUAGE", "Exit codes:", "--fullscreen", "--windowed", "--lang", "--stats"})
    EXPECT_NE(help.output.find(text), std::string::npos) << text;
  auto version = Parse({"--version"});
  EXPECT_FALSE(version.options);
  EXPECT_EQ(version.exitCode, 0);
  // Compared whole, down to the last newline, so any change of the licence line has to be made
  // here too.
  EXPECT_EQ(version.output, std::string("onestroke ") + GAME_VERSION +
                                "\nLicence: MIT (code and generated assets), Copyright (c) "
                                "2026 the studio\n");
}

// The setting has three states: empty when neither flag is given, otherwise true or false. Both
// flags together are refused instead of the last one winning.
TEST(CommandLine, FullScreenOrWindowedOrAsLeft) {
  EXPECT_EQ(Parse({}).options->fullscreen, std::nullopt);
  EXPECT_EQ(Parse({"--fullscreen"}).options->fullscreen, true);
  EXPECT_EQ(Parse({"--windowed"}).options->fullscreen, false);
  auto both = Parse({"--fullscreen", "--windowed"});
  EXPECT_FALSE(both.options);
  EXPECT_NE(both.output.find("excludes"), std::string::npos) << both.output;
}

// The limit is inclusive: 36000 frames at 60 fps last exactly the default 600 s and are accepted.
// 36001 last a little over 600 s, which a timeout of 700 allows.
TEST(CommandLine, FramesWithinTheTimeoutRunAndAWindowHasNone) {
  for (std::vector<const char*> args : {
           // The first element names its type because the type of the whole list is deduced from
           // it; the nested braces after it have none of their own.
           std::vector<const char*>{"--headless", "--frames", "36000"},
           {"--headless", "--frames", "36001", "--timeout", "700"},
           {"--frames", "99999999999"},  // a window runs on real time, without a timeout
       }) {
    auto c = Parse(args);
    EXPECT_TRUE(c.options) << c.output;
  }
}

// Each message is a fragment looked for anywhere in the output, so a case pins only the wording it
// quotes. In the last case 51 frames at 10 fps take 5.1 s, just past the timeout of 5.
TEST(CommandLine, BadOptionsStopWithAMessage) {
  struct Case {
    std::vector<const char*> args;
    const char* message;
  } cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"--size", "720"}, "--size: size must be WIDTHxHEIGHT"},
      {{"--size", "5x5"}, "--size: size must be between 16 and 8192"},
      {{"--fps", "0"}, "--fps"},
      {{"--frames", "-3"}, "--frames"},
      {{"--frames", "3", "--until-idle"}, "excludes"},
      {{"--screenshot", "out.png"}, "--screenshot: screenshot must be t=SECONDS:FILE.png"},
      {{"--screenshot", "t=-1:out.png"}, "--screenshot: screenshot must be"},
      {{"--screenshot", "t=1:"}, "--screenshot: screenshot has no file name"},
      {{"--script", "/nonexistent/file.script"}, "/nonexistent/file.script"},
      {{"--timeout", "nan"}, "--timeout"},
      {{"--timeout", "inf"}, "--timeout"},
      {{"--timeout", "0"}, "--timeout"},
      // 600 s of game time at 60 fps are 36,000 frames; one more outlasts the default timeout.
      {{"--headless", "--frames", "36001"}, "--frames: 36001 frames at 60 fps run past"},
      {{"--headless", "--frames", "99999999999"}, "run past the --timeout of 600 s"},
      {{"--headless", "--fps", "10", "--frames", "51", "--timeout", "5"}, "run past"},
  };
  for (const Case& c : cases) {
    // Names the case in a failure; the checks below don't end the test, so the remaining cases
    // still run.
    SCOPED_TRACE(c.message);
    auto r = Parse(c.args);
    EXPECT_FALSE(r.options);
    // Any non-zero code passes; the exact value is not fixed here.
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
}

// Only the first colon separates the time from the file name; the second one stays in the path.
TEST(ParseScreenshot, KeepsColonsInTheFileName) {
  app::ScreenshotRequest shot;
  std::string error;
  ASSERT_TRUE(app::ParseScreenshot("t=1.25:shots/a:b.png", shot, error)) << error;
  EXPECT_DOUBLE_EQ(shot.time, 1.25);
  EXPECT_EQ(shot.path, "shots/a:b.png");
}

}  // namespace
