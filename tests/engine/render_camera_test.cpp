// Camera: screen/world conversion, aspect, the main camera and render targets.
#include <gtest/gtest.h>

#include "backends/headless/render/recording_render_device.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_context.h"
#include "engine/render/render_texture.h"

using namespace engine;

namespace {

// The tag set here is what Camera::main looks for, so tests that need an ordinary camera add the
// component by hand. With the default position the camera sits at z = -10, and a screen point with
// z = 0 therefore maps to world z = -10.
Camera* MainCamera(World& world, Vec3 position = {0, 0, -10}) {
  GameObject* o = world.CreateObject("Main Camera");
  o->tag = "MainCamera";
  o->transform().SetLocalPosition(position);
  return o->AddComponent<Camera>();
}

TEST(CameraTest, ScreenToWorldCoversTenUnitsOfHeightOnAnyScreen) {
  struct Case {
    int width, height;
    Vec3 screen;
    Vec3 world;
  };
  // Half the visible width is the half height of 5 units times the aspect: 5 * 720 / 1280 = 2.8125
  // and 5 * 1080 / 2340 ≈ 2.31.
  const float wide1 = 5 * 720 / 1280.f, wide2 = 5 * 1080 / 2340.f;
  // Screen z is a distance in front of the camera, not a world coordinate: 10 gives -10 + 10 = 0,
  // and 90 gives 80. The screen origin is the lower-left corner, so {0, 0} lands at negative x and
  // y.
  const Case cases[] = {
      {720, 1280, {360, 640, 0}, {0, 0, -10}},
      {720, 1280, {0, 0, 0}, {-wide1, -5, -10}},
      {720, 1280, {720, 1280, 10}, {wide1, 5, 0}},
      {720, 1280, {360, 640 + 128, 0}, {0, 1, -10}},  // 128 px: one unit
      {1080, 2340, {540, 1170, 0}, {0, 0, -10}},
      {1080, 2340, {0, 2340, 0}, {-wide2, 5, -10}},
      {1080, 2340, {1080, 0, 90}, {wide2, -5, 80}},
      {1080, 2340, {540 + 234, 1170, 0}, {1, 0, -10}},  // 234 px: one unit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.width << "x" << c.height << " at " << c.screen.x << "," << c.screen.y);
    World world;
    world.screen() = {c.width, c.height, 96};
    Camera* camera = MainCamera(world);
    Vec3 w = camera->ScreenToWorldPoint(c.screen);
    EXPECT_NEAR(w.x, c.world.x, 1e-4f);
    EXPECT_NEAR(w.y, c.world.y, 1e-4f);
    EXPECT_NEAR(w.z, c.world.z, 1e-4f);
    // The way back must undo the conversion. The pixel tolerance is wider because an error of 1e-4
    // units is already about 0.013 pixels at 128 pixels a unit.
    Vec3 back = camera->WorldToScreenPoint(w);
    EXPECT_NEAR(back.x, c.screen.x, 1e-2f);
    EXPECT_NEAR(back.y, c.screen.y, 1e-2f);
    EXPECT_NEAR(back.z, c.screen.z, 1e-4f);
    EXPECT_FLOAT_EQ(camera->aspect(), static_cast<float>(c.width) / c.height);
  }
}

TEST(CameraTest, FollowsItsPositionSizeAndTheScreen) {
  World world;
  world.screen() = {720, 1280, 96};
  Camera* camera = MainCamera(world, {2, 3, -10});
  // The size is half the visible height, so 10 shows 20 units. The point below is the middle of
  // the right edge: x = 2 + 5.625, while y stays at the camera's 3.
  camera->orthographicSize = 10;
  Vec3 w = camera->ScreenToWorldPoint({720, 640, 0});
  EXPECT_NEAR(w.x, 2 + 10 * 720 / 1280.f, 1e-4f);
  EXPECT_NEAR(w.y, 3, 1e-4f);
  // A resized window changes the mapping at once.
  world.screen() = {1280, 720, 96};
  EXPECT_NEAR(camera->aspect(), 1280 / 720.f, 1e-6f);
  // The upper-right corner is 10 units above the camera whatever the window's shape, so y = 3 +
  // 10; only the horizontal reach follows the aspect, here about 17.8 units.
  w = camera->ScreenToWorldPoint({1280, 720, 0});
  EXPECT_NEAR(w.x, 2 + 10 * 1280 / 720.f, 1e-4f);
  EXPECT_NEAR(w.y, 13, 1e-4f);
}

TEST(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  World world;
  EXPECT_EQ(Camera::main(world), nullptr);
  // An enabled camera without the tag must not be picked, even when it is the only one.
  world.CreateObject("other")->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(world), nullptr);
  Camera* main = MainCamera(world);
  EXPECT_EQ(Camera::main(world), main);
  main->SetEnabled(false);
  EXPECT_EQ(Camera::main(world), nullptr);
  main->SetEnabled(true);
  // An inactive object hides its camera even though the component itself is still enabled.
  main->gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(world), nullptr);
  // Reactivated first, so that the null result below can only come from the destruction. The
  // pointer must not be used after EndFrame.
  main->gameObject().SetActive(true);
  world.Destroy(&main->gameObject());
  world.EndFrame();
  EXPECT_EQ(Camera::main(world), nullptr);
}

TEST(CameraTest, ATargetTextureSetsThePixelSizeAndRendersOnDemand) {
  World world;
  world.screen() = {720, 1280, 96};
  backends::headless::RecordingRenderDevice device(720, 1280);
  Camera* camera = MainCamera(world);
  camera->backgroundColor = {1, 0, 0, 1};

  // Without a device there is nothing to render with.
  {
    ScopedLogCapture log;
    EXPECT_FALSE(camera->Render());
    EXPECT_TRUE(log->Contains("no render device"));
  }
  // The context holds only the address of the local device, so the device has to outlive
  // everything that renders through it.
  world.Service<RenderContext>().device = &device;

  auto target = std::make_shared<RenderTexture>(world, 1080, 1920, 300);
  camera->targetTexture = target;
  // The target's size now replaces the 720 x 1280 screen as the camera's pixel size.
  EXPECT_EQ(camera->pixelWidth(), 1080);
  EXPECT_EQ(camera->pixelHeight(), 1920);
  EXPECT_TRUE(camera->Render());
  ASSERT_EQ(device.clears.size(), 1u);
  EXPECT_EQ(device.clears[0].target, target->texture());
  EXPECT_EQ(device.SizeOf(target->texture()).width, 1080);
  EXPECT_FALSE(device.target());  // the screen is the target again

  // Read back a part, measured from the lower-left corner, rows top first.
  std::vector<uint8_t> rgb;
  int w = 0, h = 0;
  // The fractional width is cut, not rounded: 64.7 gives 64 columns. Each pixel takes three bytes
  // without row padding, and the first one shows the red background.
  ASSERT_TRUE(target->ReadPixels({100, 200, 64.7f, 80}, rgb, w, h));
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 80);
  ASSERT_EQ(rgb.size(), 64u * 80 * 3);
  EXPECT_EQ(rgb[0], 255);
  EXPECT_EQ(rgb[1], 0);
  // An area beyond the texture is clipped to it; an empty one reads nothing.
  ASSERT_TRUE(target->ReadPixels({1000, 1900, 500, 500}, rgb, w, h));
  // Clipping leaves 1080 - 1000 = 80 columns and 1920 - 1900 = 20 rows.
  EXPECT_EQ(w, 80);
  EXPECT_EQ(h, 20);
  ScopedLogCapture log;
  // x = 2000 lies past the 1080 columns, so nothing is left after clipping and the call fails with
  // a log message.
  EXPECT_FALSE(target->ReadPixels({2000, 0, 10, 10}, rgb, w, h));
  EXPECT_TRUE(log->Contains("empty area"));

  // Dropping the camera's share also lets the texture go with the local pointer, before the
  // device; the world, declared earlier, is destroyed after both.
  camera->targetTexture.reset();
  EXPECT_EQ(camera->pixelWidth(), 720);
}

TEST(RenderTextureTest, IsDestroyedWithItsOwner) {
  World world;
  backends::headless::RecordingRenderDevice device;
  world.Service<RenderContext>().device = &device;
  platform::Texture texture;
  {
    // The handle is copied out of the inner scope so the device can still be asked about it after
    // the destructor has run; a released texture reports width 0.
    RenderTexture target(world, 64, 64);
    texture = target.texture();
    EXPECT_EQ(device.SizeOf(texture).width, 64);
  }
  EXPECT_EQ(device.SizeOf(texture).width, 0);
}

}  // namespace
