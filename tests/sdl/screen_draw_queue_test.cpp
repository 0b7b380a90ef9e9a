// The screen's draws wait for the frame to be shown: what an opaque full-screen draw or a clear
// hides is dropped, nothing else; and on the device, a texture drawn before it changes still
// shows what it held then.
#include <gtest/gtest.h>

#include <vector>

#include "backends/sdl/software/screen_draw_queue.h"
#include "support/offscreen.h"

namespace {

using backends::sdl::PixelRect;
using backends::sdl::ScreenDrawQueue;
using platform::TextureSize;
using platform::Vertex;

const TextureSize kScreen{64, 48};

// Corners run clockwise from the top left, all white with the same alpha. u1 is the texture
// coordinate of the right edge: 1 ends at the picture's edge, 1.5 runs half a picture past it.
std::vector<Vertex> Rect(float x, float y, float w, float h, float alpha = 1, float u1 = 1) {
  return {{x, y, 1, 1, 1, alpha, 0, 0},
          {x + w, y, 1, 1, 1, alpha, u1, 0},
          {x + w, y + h, 1, 1, 1, alpha, u1, 1},
          {x, y + h, 1, 1, 1, alpha, 0, 1}};
}

// Two triangles sharing the diagonal from corner 0 to corner 2. Both are needed to fill the
// rectangle; the first three indices alone fill half of it.
const std::vector<int> kQuad{0, 1, 2, 0, 2, 3};

// How many draws are left after one under test follows a first draw.
size_t DrawsAfter(uint32_t texture, bool opaque, const std::vector<Vertex>& v,
                  const std::vector<int>& indices, const PixelRect* clip) {
  ScreenDrawQueue queue;
  // This draw covers only part of the 64 x 48 screen, so it hides nothing itself. The size
  // returned is 1 when the second draw drops it and 2 when both stay.
  queue.AddDraw(0, true, Rect(5, 5, 10, 10), kQuad, nullptr, kScreen);
  queue.AddDraw(texture, opaque, v, indices, clip, kScreen);
  return queue.size();
}

TEST(ScreenDrawQueue, OnlyWhatCoversTheWholeScreenOpaquelyDropsWhatCameBefore) {
  const PixelRect wholeClip{0, 0, 64, 48}, partClip{0, 0, 64, 47};
  struct Case {
    const char* name;
    uint32_t texture;
    bool opaque;
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    const PixelRect* clip;
    size_t left;
  } cases[] = {
      {"an opaque picture over the screen", 7, true, Rect(0, 0, 64, 48), kQuad, nullptr, 1},
      {"a plain colour past its edges", 0, true, Rect(-3, -2, 70, 52), kQuad, nullptr, 1},
      {"clipped to the whole screen", 7, true, Rect(0, 0, 64, 48), kQuad, &wholeClip, 1},
      {"faded", 7, true, Rect(0, 0, 64, 48, 0.99f), kQuad, nullptr, 2},
      {"a picture with clear pixels", 7, false, Rect(0, 0, 64, 48), kQuad, nullptr, 2},
      {"a pixel short", 7, true, Rect(0, 0, 64, 47.5f), kQuad, nullptr, 2},
      {"clipped to part", 7, true, Rect(0, 0, 64, 48), kQuad, &partClip, 2},
      {"mapped past the picture", 7, true, Rect(0, 0, 64, 48, 1, 1.5f), kQuad, nullptr, 2},
      {"one triangle", 7, true, Rect(0, 0, 64, 48), {0, 1, 2}, nullptr, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DrawsAfter(c.texture, c.opaque, c.vertices, c.indices, c.clip), c.left);
  }
}

TEST(ScreenDrawQueue, AClearDropsWhatCameBeforeAndDrainingKeepsTheOrder) {
  ScreenDrawQueue queue;
  queue.AddDraw(0, true, Rect(1, 1, 2, 2), kQuad, nullptr, kScreen);
  // The clear is an entry of its own: it drops the draw before it and is then the first thing
  // drained.
  queue.AddClear({128, 0, 0, 255});
  PixelRect clip{1, 2, 3, 4};
  queue.AddDraw(3, false, Rect(1, 1, 2, 2), kQuad, &clip, kScreen);
  const std::vector<int> triangle{0, 1, 2};
  queue.AddDraw(4, false, Rect(2, 2, 5, 5), triangle, nullptr, kScreen);
  std::vector<uint32_t> order;
  queue.Drain(
      [&](const ScreenDrawQueue::Draw& d, std::span<const Vertex> v, std::span<const int> indices) {
        // 99 marks the clear, as no draw here uses that texture. A 0 in the order would be the
        // first draw, which the clear should have dropped.
        order.push_back(d.clear ? 99 : d.texture);
        if (d.texture == 3) {
          EXPECT_TRUE(d.clipped);
          EXPECT_EQ(d.clip.h, 4);
          EXPECT_EQ(indices.size(), 6u);
        }
        if (d.texture == 4) {
          EXPECT_FALSE(d.clipped);
          // Corner 1 of Rect(2, 2, 5, 5) has x = 2 + 5 = 7. With 3 indices here against 6 for
          // texture 3, this shows that each draw is handed its own vertices and indices.
          EXPECT_EQ(v[1].x, 7);
          EXPECT_EQ(indices.size(), 3u);
        }
      });
  EXPECT_EQ(order, (std::vector<uint32_t>{99, 3, 4}));
  EXPECT_TRUE(queue.empty());
}

using ScreenQueueDeviceTest = testing_app::OffscreenTest;

TEST_F(ScreenQueueDeviceTest, ATextureChangedAfterItWasDrawnShowsWhatItHeldThen) {
  // A render target: green when first drawn on the screen, red after.
  platform::Texture target = device_->CreateTexture(platform::TextureKind::Target, 8, 8);
  ASSERT_TRUE(target);
  device_->SetTarget(target);
  device_->Clear(0, 1, 0, 1);
  device_->SetTarget({});
  // The left half is drawn while the target is green. The target turns red before the screen is
  // read, so a waiting draw that took its latest content would show red here.
  DrawRect(target, 0, 0, 32, 64);
  device_->SetTarget(target);
  device_->Clear(1, 0, 0, 1);
  device_->SetTarget({});
  DrawRect(target, 32, 0, 32, 64);
  // A streaming texture: blue, then white.
  platform::Texture streamed = device_->CreateTexture(platform::TextureKind::Streaming, 1, 1);
  const uint8_t blue[4] = {0, 0, 255, 255}, white[4] = {255, 255, 255, 255};
  ASSERT_TRUE(device_->UpdateTexture(streamed, blue, 4));
  DrawRect(streamed, 0, 40, 16, 16);
  // Nothing is drawn after this update, so the white must not reach the screen: the rectangle
  // drawn earlier has to stay blue.
  ASSERT_TRUE(device_->UpdateTexture(streamed, white, 4));

  testing_app::Picture p = Read();
  EXPECT_TRUE(testing_app::Near(p.at(10, 10), {0, 255, 0}));
  EXPECT_TRUE(testing_app::Near(p.at(50, 10), {255, 0, 0}));
  EXPECT_TRUE(testing_app::Near(p.at(8, 48), {0, 0, 255}));
}

TEST_F(ScreenQueueDeviceTest, WhatIsDrawnOverAFullScreenCoverStillShows) {
  DrawRect({}, 0, 0, 64, 64, 1, 0, 0);          // hidden
  DrawRect({}, 0, 0, 64, 64, 0, 0, 1);          // the cover
  DrawRect({}, 10, 10, 10, 10, 1, 1, 1, 0.5f);  // over it, blended with it
  device_->Present();
  testing_app::Picture p = Read();
  EXPECT_TRUE(testing_app::Near(p.at(40, 40), {0, 0, 255}));
  // White at 0.5 over blue: 0.5 * 255 = 127.5 for red and green, while blue stays 255.
  EXPECT_TRUE(testing_app::Near(p.at(15, 15), {128, 128, 255}, 2));
}

}  // namespace
