// Input scripts: what a line means, the fault each malformed line is reported with, and how a
// script plays into the input state frame by frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/input_script.h"
#include "app/script_player.h"
#include "engine/input/input.h"

namespace {

using app::InputScript;
using app::ScriptPlayer;
using app::ScriptStep;
using Kind = ScriptStep::Kind;

// A failed parse is recorded with the parser's message but does not stop the test: the caller gets
// whatever the script holds then. Callers that index steps therefore check the count first.
InputScript ParseOk(std::string_view text) {
  InputScript script;
  std::string error;
  EXPECT_TRUE(InputScript::Parse(text, "test.script", script, error)) << error;
  return script;
}

TEST(InputScriptParse, EveryCommandAndItsValues) {
  InputScript s = ParseOk(R"(# a comment line
0    down 100 200
0.5  move 110.5 210   # trailing comment

1    up 120 220
1.5  drag 0.5 10 20 30 40 50 60
2    touch 1 down 5 6
2    touch 1 drag 0.25 5 6 7 8
2.5  touch 1 up 7 8
3    multitouch on
3    back
3    scroll -2.5
4    screenshot out/menu.png
5    key shift-tab
)");
  // This has to be an assertion that ends the test, as the checks below index up to steps[11] and
  // would read past the end of a shorter list.
  ASSERT_EQ(s.steps.size(), 12u);
  EXPECT_EQ(s.steps[0].kind, Kind::Down);
  // A command without the touch prefix carries finger -1; "touch 1" carries 1, as steps[4] shows.
  EXPECT_EQ(s.steps[0].finger, -1);
  EXPECT_EQ(s.steps[0].points[0], (engine::Vec2{100, 200}));
  EXPECT_EQ(s.steps[0].line, 2);
  EXPECT_EQ(s.steps[1].kind, Kind::Move);
  EXPECT_DOUBLE_EQ(s.steps[1].time, 0.5);
  EXPECT_EQ(s.steps[1].points[0], (engine::Vec2{110.5f, 210}));
  EXPECT_EQ(s.steps[2].kind, Kind::Up);
  EXPECT_EQ(s.steps[2].line, 5);
  EXPECT_EQ(s.steps[3].kind, Kind::Drag);
  EXPECT_DOUBLE_EQ(s.steps[3].duration, 0.5);
  // The first number after drag is the duration, so 0.5 is taken off and the remaining six numbers
  // make three points.
  EXPECT_EQ(s.steps[3].points.size(), 3u);
  EXPECT_EQ(s.steps[4].finger, 1);
  EXPECT_EQ(s.steps[4].kind, Kind::Down);
  EXPECT_EQ(s.steps[5].kind, Kind::Drag);
  EXPECT_EQ(s.steps[5].finger, 1);
  EXPECT_EQ(s.steps[6].kind, Kind::Up);
  EXPECT_EQ(s.steps[7].kind, Kind::MultiTouch);
  EXPECT_TRUE(s.steps[7].on);
  EXPECT_EQ(s.steps[8].kind, Kind::Back);
  EXPECT_EQ(s.steps[9].kind, Kind::Scroll);
  EXPECT_FLOAT_EQ(s.steps[9].amount, -2.5f);
  EXPECT_EQ(s.steps[10].kind, Kind::Screenshot);
  EXPECT_EQ(s.steps[10].file, "out/menu.png");
  EXPECT_EQ(s.steps[11].kind, Kind::Key);
  EXPECT_EQ(s.steps[11].key, engine::NavigationKey::Previous);
}

TEST(InputScriptParse, AnEmptyScriptIsFine) {
  EXPECT_TRUE(ParseOk("").steps.empty());
  EXPECT_TRUE(ParseOk("\n# nothing\n   \n").steps.empty());
  // The carriage return must not become part of the last word, or "back" would no longer match as
  // a command.
  EXPECT_EQ(ParseOk("0 back\r\n1 back\r\n").steps.size(), 2u);  // Windows line ends
}

TEST(InputScriptParse, MalformedLinesAreReportedWithTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"abc down 1 2", "test.script:1: expected a time in seconds, got 'abc'"},
      {"-1 down 1 2", "test.script:1: expected a time in seconds, got '-1'"},
      {"nan down 1 2", "test.script:1: expected a time in seconds, got 'nan'"},
      {"1", "test.script:1: a time needs a command after it"},
      {"0 back\n1 jump 3 4", "test.script:2: unknown command 'jump'"},
      {"1 down 5", "test.script:1: down needs x and y"},
      {"1 down 5 6 7 8", "test.script:1: down takes one x y pair"},
      {"1 move 5 y", "test.script:1: not a number: 'y'"},
      {"1 up 1e999 2", "test.script:1: not a number: '1e999'"},
      {"1 drag 0.5 1 2", "test.script:1: drag needs x y pairs, at least two"},
      {"1 drag 0.5 1 2 3", "test.script:1: drag needs x y pairs, at least two"},
      {"1 drag 0 1 2 3 4", "test.script:1: drag needs a duration in seconds above 0, got '0'"},
      {"1 drag", "test.script:1: drag needs a duration in seconds above 0, got ''"},
      {"1 touch down 1 2", "test.script:1: touch needs a finger number 0 to 9, got 'down'"},
      {"1 touch 12 down 1 2", "test.script:1: touch needs a finger number 0 to 9, got '12'"},
      {"1 touch 1.5 down 1 2", "test.script:1: touch needs a finger number 0 to 9, got '1.5'"},
      {"1 touch 1", "test.script:1: touch needs down, move, up or drag"},
      {"1 touch 1 back", "test.script:1: touch needs down, move, up or drag, got 'back'"},
      {"1 multitouch maybe", "test.script:1: multitouch takes on or off, got 'maybe'"},
      {"1 back now", "test.script:1: unexpected 'now' after back"},
      {"1 scroll", "test.script:1: scroll needs an amount, got ''"},
      {"1 screenshot", "test.script:1: screenshot needs a file name"},
      {"1 key escape",
       "test.script:1: key takes tab, shift-tab, up, down, left, right, enter or space, got "
       "'escape'"},
      {"1 key tab tab", "test.script:1: unexpected 'tab' after key"},
      {"2 back\n\n1 back", "test.script:3: time 1 is before the previous step's 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    InputScript script;
    script.steps.resize(1);  // a failed parse leaves the output alone
    std::string error;
    EXPECT_FALSE(InputScript::Parse(c.text, "test.script", script, error));
    EXPECT_EQ(error, c.error);
    // The placeholder step must still be alone: clearing the output first would leave 0 steps
    // after a faulty single line, and appending as it goes would leave 2 after "0 back" followed
    // by the bad jump.
    EXPECT_EQ(script.steps.size(), 1u);
  }
}

TEST(InputScriptParse, LoadNamesTheFileInItsFaults) {
  InputScript script;
  std::string error;
  EXPECT_FALSE(InputScript::Load("/nonexistent/input.script", script, error));
  // The whole file is at fault here, so the message has no line number between the name and the
  // reason.
  EXPECT_EQ(error, "/nonexistent/input.script: cannot be read");
}

TEST(InputScriptParse, LoadTakesOnlyARegularFileOfBoundedSize) {
  // The process id keeps test processes that run at the same time from sharing the file.
  std::filesystem::path big =
      std::filesystem::temp_directory_path() / ("big-" + std::to_string(::getpid()) + ".script");
  {
    std::ofstream out(big, std::ios::binary);
    std::string comment = "# " + std::string(1022, 'x') + "\n";  // 1 KiB a line
    // The division rounds down and the loop runs once more than its result, so the file always
    // ends up over the limit. With 1024 KiB and lines of 1025 bytes, 1048576 / 1025 gives 1023, so
    // 1024 lines are written: 1049600 bytes.
    for (size_t i = 0; i <= InputScript::kMaxBytes / comment.size(); ++i) out << comment;
  }
  struct Case {
    std::string file, error;
  } cases[] = {
      {"/dev/zero", "/dev/zero: is not a regular file"},  // would be read for ever
      {"/tmp", "/tmp: is not a regular file"},
      {big.string(), big.string() + ": is larger than 1024 KiB"},
  };
  for (const Case& c : cases) {
    InputScript script;
    std::string error;
    EXPECT_FALSE(InputScript::Load(c.file, script, error)) << c.file;
    EXPECT_EQ(error, c.error);
  }
  // The cut may fall inside a line, but what is left of it still starts with '#', so the file
  // parses as comments only.
  std::filesystem::resize_file(big, InputScript::kMaxBytes);  // exactly the limit is fine
  InputScript script;
  std::string error;
  EXPECT_TRUE(InputScript::Load(big.string(), script, error)) << error;
  std::filesystem::remove(big);
}

// Plays a script at 10 frames a second on a 100-pixel-high screen, recording each frame's input.
struct Played {
  struct Frame {
    bool down, held, up;
    engine::Vec2 mouse;
    int touches;
    bool back;
    std::vector<std::string> shots;
  };
  std::vector<Frame> frames;
};

// Frame f runs at f * 0.1 s and f starts at 1, so frames[0] is the state at 0.1 s and frames[4] at
// 0.5 s. The caller owns the input state, which must outlive the call only.
Played Play(std::string_view text, int frameCount, engine::InputState& input) {
  ScriptPlayer player(ParseOk(text));
  Played out;
  for (int f = 1; f <= frameCount; ++f) {
    // Each frame has to begin before the player advances, so that a one-frame signal such as back
    // shows in its own frame and is gone in the next.
    input.BeginFrame();
    // A fresh list per frame, so a screenshot is recorded only in the frame where it fell due.
    std::vector<std::string> shots;
    player.Advance(f * 0.1, 100, input, shots);
    out.frames.push_back({input.GetMouseButtonDown(0), input.GetMouseButton(0),
                          input.GetMouseButtonUp(0), input.mousePosition(), input.touchCount(),
                          input.backPressed(), shots});
  }
  return out;
}

TEST(ScriptPlayer, StepsFallDueInTheFrameThatReachesTheirTime) {
  engine::InputState input;
  auto p = Play("0.1 down 10 20\n0.25 move 30 40\n0.3 up 50 60\n0.3 back\n0.5 screenshot a.png", 6,
                input);
  EXPECT_TRUE(p.frames[0].down);
  EXPECT_EQ(p.frames[0].mouse, (engine::Vec2{10, 80}));  // y flipped: origin lower-left
  EXPECT_TRUE(p.frames[1].held);
  EXPECT_EQ(p.frames[1].mouse, (engine::Vec2{10, 80}));  // 0.25 is not due at 0.2
  // Both steps are applied in script order within one frame, so the release's position wins: y is
  // 100 - 60 = 40.
  EXPECT_EQ(p.frames[2].mouse, (engine::Vec2{50, 40}));  // the move and the release at 0.3
  EXPECT_TRUE(p.frames[2].up);
  EXPECT_TRUE(p.frames[2].back);
  EXPECT_FALSE(p.frames[3].back);
  EXPECT_TRUE(p.frames[3].shots.empty());
  EXPECT_EQ(p.frames[4].shots, std::vector<std::string>{"a.png"});
}

// The script's y runs downwards, so 100 and 60 become 0 and 40 here. The drag lasts from 0.1 to
// 0.5 s: at 0.4 s three quarters of the path, 60 pixels, are done, which is 40 across and 20 up.
TEST(ScriptPlayer, DragPressesMovesEvenlyAndReleases) {
  engine::InputState input;
  // From (0,0) through (40,0) to (40,40): 80 pixels over 0.4 s, 20 pixels a frame.
  auto p = Play("0.1 drag 0.4 0 100 40 100 40 60", 7, input);
  EXPECT_TRUE(p.frames[0].down);
  EXPECT_EQ(p.frames[0].mouse, (engine::Vec2{0, 0}));
  EXPECT_NEAR(p.frames[1].mouse.x, 20, 1e-3);
  EXPECT_NEAR(p.frames[2].mouse.x, 40, 1e-3);
  EXPECT_NEAR(p.frames[2].mouse.y, 0, 1e-3);
  EXPECT_NEAR(p.frames[3].mouse.y, 20, 1e-3);
  EXPECT_TRUE(p.frames[3].held);
  EXPECT_TRUE(p.frames[4].up);
  EXPECT_EQ(p.frames[4].mouse, (engine::Vec2{40, 40}));
  EXPECT_FALSE(p.frames[5].held);
}

// The drag ends at 0.11 s, between the frames at 0.1 and 0.2 s. The press shows in the first and
// the release, at the end point, in the second, so neither is lost.
TEST(ScriptPlayer, ADragShorterThanAFrameStillPressesAndReleasesInTwoFrames) {
  engine::InputState input;
  auto p = Play("0.1 drag 0.01 0 0 50 50", 3, input);
  EXPECT_TRUE(p.frames[0].down);
  EXPECT_FALSE(p.frames[0].up);
  EXPECT_TRUE(p.frames[1].up);
  EXPECT_EQ(p.frames[1].mouse, (engine::Vec2{50, 50}));
}

// Multitouch is off until a script turns it on, hence the single touch in the first case. The step
// at 0 falls due in the first frame, ahead of the touches at 0.1 because steps play in order.
TEST(ScriptPlayer, TouchesCountFingersAndMultiTouchOffSeesOnlyTheFirst) {
  struct Case {
    const char* name;
    const char* script;
    int touchesAtFrame2;
  } cases[] = {
      {"single touch off", "0.1 touch 0 down 1 1\n0.1 touch 1 down 2 2", 1},
      {"multitouch on", "0 multitouch on\n0.1 touch 0 down 1 1\n0.1 touch 1 down 2 2", 2},
      {"second finger later", "0 multitouch on\n0.1 touch 0 down 1 1\n0.2 touch 1 down 2 2", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::InputState input;
    auto p = Play(c.script, 2, input);
    EXPECT_EQ(p.frames[1].touches, c.touchesAtFrame2);
    EXPECT_TRUE(p.frames[0].held);  // the first finger drives the primary pointer
  }
}

TEST(ScriptPlayer, FinishesAfterTheLastStepAndItsDrag) {
  ScriptPlayer player(ParseOk("0.1 back\n0.2 drag 0.3 0 0 10 10"));
  // The end is the last step's time plus its drag's duration, 0.2 + 0.3. At 0.2 s every step has
  // begun, yet the player is not finished until the finger is up.
  EXPECT_DOUBLE_EQ(player.endTime(), 0.5);
  engine::InputState input;
  std::vector<std::string> shots;
  player.Advance(0.2, 100, input, shots);
  EXPECT_FALSE(player.finished());
  player.Advance(0.4, 100, input, shots);
  EXPECT_FALSE(player.finished());
  player.Advance(0.5, 100, input, shots);
  EXPECT_TRUE(player.finished());
}

// The second argument is a fraction of the total length, here 10 + 30 = 40: 0.25 is 10 along,
// exactly the corner, and 0.5 is 20 along, 10 up the second leg. Fractions above 1 stop at the
// last point.
TEST(PointAlong, WalksAPolylineByLength) {
  std::vector<engine::Vec2> path{{0, 0}, {10, 0}, {10, 30}};
  EXPECT_EQ(app::PointAlong(path, 0), (engine::Vec2{0, 0}));
  EXPECT_EQ(app::PointAlong(path, 0.25), (engine::Vec2{10, 0}));
  EXPECT_EQ(app::PointAlong(path, 0.5), (engine::Vec2{10, 10}));
  EXPECT_EQ(app::PointAlong(path, 2), (engine::Vec2{10, 30}));
  // Two equal points have a total length of 0, which must not be divided by; the result is the
  // point itself.
  EXPECT_EQ(app::PointAlong({{3, 3}, {3, 3}}, 0.5), (engine::Vec2{3, 3}));  // no length
}

}  // namespace
