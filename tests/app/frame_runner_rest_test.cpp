// FrameRunner: frames that look like the one on screen are neither drawn nor presented when
// asked to draw only changes, any visible change is drawn, and headless frames always are.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/frame_runner.h"
#include "backends/headless/render/recording_render_device.h"
#include "engine/render/render_context.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace {

using app::FrameDrawing;

// Counts how often FrameRunner presents on a recording device that only notes its calls. SetUp
// places one box on a canvas, and Presents runs a number of frames in a given drawing mode and
// returns how many of them reached the screen. A test first draws a picture for later frames to be
// compared with, then changes something or leaves it alone.
class FrameRunnerRestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* canvas = world.CreateObject("Canvas");
    engine::RectTransform::Of(*canvas);
    canvas->AddComponent<engine::Canvas>();
    auto* box = world.CreateObject("Box", &canvas->transform());
    engine::RectTransform::Of(*box).SetSizeDelta({100, 100});
    image = box->AddComponent<engine::Image>();
  }

  int Presents(int frames, FrameDrawing drawing) {
    int before = device.presents;
    for (int i = 0; i < frames; ++i) {
      // Kept across calls, so the time passed to the runner goes on rising from one call to the
      // next.
      ++frame;
      runner.RunFrame(1 / 60.f, frame / 60.0, {}, drawing);
    }
    return device.presents - before;
  }

  engine::World world;
  backends::headless::RecordingRenderDevice device{720, 1280};
  // Works on the world and device above, so it is declared after them and destroyed before them.
  app::FrameRunner runner{world, device, {}, app::ScriptPlayer()};
  engine::Image* image = nullptr;
  long frame = 0;
};

TEST_F(FrameRunnerRestTest, OnlyFramesThatLookDifferentAreDrawn) {
  EXPECT_EQ(Presents(3, FrameDrawing::Always), 3);
  EXPECT_EQ(Presents(5, FrameDrawing::IfChanged), 0);
  // 3 drawn and 5 skipped frames: a frame that is not presented has still been run and is counted.
  EXPECT_EQ(runner.frames(), 8);

  struct Case {
    const char* what;
    std::function<void()> change;
  };
  // The changes pile up and are not undone, so each row is compared with the picture the previous
  // one left. The texture comes last and is not used by any object, which shows that new pixels in
  // a texture are enough to cause a draw.
  const Case cases[] = {
      {"colour",
       [&] {
         image->SetColor({1, 0, 0, 1});
       }},
      {"moved",
       [&] {
         image->transform().SetLocalPosition({5, 0, 0});
       }},
      {"hidden", [&] { image->gameObject().SetActive(false); }},
      {"screen size", [&] { device.SetOutputSize(640, 1136); }},
      {"a video picture",
       [&] {
         auto* context = &world.Service<engine::RenderContext>();
         platform::Texture t =
             context->device->CreateTexture(platform::TextureKind::Streaming, 2, 2);
         // 2 x 2 pixels of 4 bytes make 16, and the 8 passed below is the length of one row.
         uint8_t rgba[16] = {};
         context->device->UpdateTexture(t, rgba, 8);
       }},
  };
  for (const Case& c : cases) {
    c.change();
    EXPECT_EQ(Presents(1, FrameDrawing::IfChanged), 1) << c.what;
    // One draw settles each change: the new picture becomes the one to compare with, and the next
    // three frames rest again.
    EXPECT_EQ(Presents(3, FrameDrawing::IfChanged), 0) << "after " << c.what;
  }
  runner.RequestDraw();
  // The request is used up by one frame, and no object had to change for it.
  EXPECT_EQ(Presents(1, FrameDrawing::IfChanged), 1) << "asked for, as after an expose";
  EXPECT_EQ(Presents(4, FrameDrawing::Always), 4);
}

// What moves under the opaque part of a later quad (a panel's inside) does not show: the frame
// is neither drawn nor presented, and the drawn frame before it counts as unchanged. It shows
// again once it comes out from under it, or under a cover that is not opaque.
TEST_F(FrameRunnerRestTest, WhatMovesUnderAnOpaqueCoverIsNoChange) {
  auto* top = world.CreateObject("Panel");
  engine::RectTransform::Of(*top);
  top->AddComponent<engine::Canvas>()->sortingOrder = 1;
  auto* box = world.CreateObject("Box", &top->transform());
  engine::RectTransform::Of(*box).SetSizeDelta({400, 400});
  engine::Image* cover = box->AddComponent<engine::Image>();
  Presents(1, FrameDrawing::Always);

  image->transform().SetLocalPosition({50, 0, 0});
  EXPECT_EQ(Presents(1, FrameDrawing::Always), 1);
  EXPECT_FALSE(runner.changedLastFrame()) << "drawn, but looks as before";
  image->transform().SetLocalPosition({-50, 20, 0});
  EXPECT_EQ(Presents(1, FrameDrawing::IfChanged), 0);

  image->transform().SetLocalPosition({300, 0, 0});  // out from under it
  EXPECT_EQ(Presents(1, FrameDrawing::IfChanged), 1);
  EXPECT_TRUE(runner.changedLastFrame());
  image->transform().SetLocalPosition({0, 0, 0});
  EXPECT_EQ(Presents(1, FrameDrawing::IfChanged), 1) << "hidden again: the picture changed";

  cover->SetColor({1, 1, 1, 0.9f});
  Presents(1, FrameDrawing::IfChanged);
  image->transform().SetLocalPosition({20, 0, 0});
  EXPECT_EQ(Presents(1, FrameDrawing::IfChanged), 1) << "seen through a translucent cover";
}

// How long a loop may wait for its next frame: until the cap at rest, not at all while something
// moves in sight, and a short check once what moves has stayed under an opaque cover a while.
TEST_F(FrameRunnerRestTest, WhatMovesOutOfSightIsCheckedOnlyNowAndThen) {
  constexpr double kCheck = app::FrameRunner::kOutOfSightCheckSeconds;
  Presents(3, FrameDrawing::Always);
  EXPECT_EQ(runner.SecondsToWait(1.0), 1.0) << "at rest";
  EXPECT_EQ(runner.SecondsToWait(0.1), 0.1);

  // Moves a little every frame, in sight (x from 0) or under the cover (x from -50); returns the
  // waits asked for after each frame.
  auto move = [&](int frames, float x) {
    std::vector<double> waits;
    for (int i = 0; i < frames; ++i) {
      image->transform().SetLocalPosition({x + static_cast<float>(i % 2), 0, 0});
      Presents(1, FrameDrawing::IfChanged);
      waits.push_back(runner.SecondsToWait(1.0));
    }
    return waits;
  };
  for (double wait : move(60, 300)) EXPECT_EQ(wait, 0) << "in sight";

  auto* top = world.CreateObject("Panel");
  engine::RectTransform::Of(*top);
  top->AddComponent<engine::Canvas>()->sortingOrder = 1;
  auto* box = world.CreateObject("Box", &top->transform());
  engine::RectTransform::Of(*box).SetSizeDelta({400, 400});
  box->AddComponent<engine::Image>();
  std::vector<double> hidden = move(60, -50);
  // The first frame under it looks new (the image went); the frames after it do not.
  const int after = static_cast<int>(std::lround(app::FrameRunner::kOutOfSightAfterSeconds * 60));
  EXPECT_EQ(hidden[after - 1], 0) << "hidden only just now";
  EXPECT_EQ(hidden[after], kCheck) << "hidden a while";
  EXPECT_EQ(hidden.back(), kCheck);
  EXPECT_EQ(runner.SecondsToWait(0.1), 0.1);
  EXPECT_EQ(move(1, 300).back(), 0) << "out from under it again";
}

// --stats: frames that write screenshots are reported apart from the screen's.
TEST_F(FrameRunnerRestTest, ScreenshotFramesAreReportedApart) {
  app::FrameRunner shooter(world, device,
                           {{0.05, ::testing::TempDir() + "stats_shot_1.png"},
                            {0.1, ::testing::TempDir() + "stats_shot_2.png"}},
                           app::ScriptPlayer());
  shooter.CollectStats([] { return std::string("level"); }, 8);
  for (int i = 1; i <= 12; ++i) shooter.RunFrame(1 / 60.f, i / 60.0, {}, FrameDrawing::Always);
  ASSERT_EQ(shooter.screenshotsWritten(), 2);
  const std::string report = shooter.stats()->Report();
  EXPECT_NE(report.find("launch: 1 frames"), std::string::npos) << report;
  EXPECT_NE(report.find("screenshot frames: 2 frames"), std::string::npos) << report;
  EXPECT_NE(report.find("level: 9 frames"), std::string::npos) << report;
}

TEST_F(FrameRunnerRestTest, AProbedFrameDrawsNothingOnTheDevice) {
  Presents(1, FrameDrawing::Always);
  // Drops the records of the first, drawn frame, so anything found below comes from comparing the
  // two unchanged ones.
  device.ClearRecords();
  Presents(2, FrameDrawing::IfChanged);
  EXPECT_TRUE(device.draws.empty());
  EXPECT_TRUE(device.clears.empty());
}

// An update-only frame (the browser's first) neither draws nor signs, even unshown or asked to;
// the next frame draws; a screenshot due is still taken.
TEST_F(FrameRunnerRestTest, AnUpdateOnlyFrameLeavesItsDrawingToTheNext) {
  runner.RequestDraw();
  EXPECT_EQ(Presents(1, FrameDrawing::UpdateOnly), 0);
  EXPECT_TRUE(device.draws.empty());
  EXPECT_TRUE(device.clears.empty());
  EXPECT_EQ(runner.frames(), 1);
  EXPECT_EQ(Presents(1, FrameDrawing::IfChanged), 1) << "not shown yet";

  app::FrameRunner shooter(world, device, {{0.02, ::testing::TempDir() + "update_only.png"}},
                           app::ScriptPlayer());
  shooter.RunFrame(1 / 60.f, 1 / 60.0, {}, FrameDrawing::UpdateOnly);
  shooter.RunFrame(1 / 60.f, 2 / 60.0, {}, FrameDrawing::UpdateOnly);
  EXPECT_EQ(shooter.screenshotsWritten(), 1);
}

TEST_F(FrameRunnerRestTest, DueScreenshotsAreDrawnEvenWhenNothingChanged) {
  app::FrameRunner shooter(world, device, {{0.1, ::testing::TempDir() + "rest_shot.png"}},
                           app::ScriptPlayer());
  // Runs to 4/60 s, about 0.067 s, before the screenshot is due at 0.1 s, so the runner is still
  // busy.
  for (int i = 1; i <= 4; ++i) shooter.RunFrame(1 / 60.f, i / 60.0, {}, FrameDrawing::Always);
  EXPECT_TRUE(shooter.busy());
  int before = device.presents;
  // Frame 6 is the first to reach 0.1 s. It alone is presented, although the picture has not
  // changed, and once the file is written the runner has nothing left to wait for.
  for (int i = 5; i <= 8; ++i) shooter.RunFrame(1 / 60.f, i / 60.0, {}, FrameDrawing::IfChanged);
  EXPECT_EQ(device.presents - before, 1);
  EXPECT_EQ(shooter.screenshotsWritten(), 1);
  EXPECT_FALSE(shooter.busy());
}

}  // namespace
