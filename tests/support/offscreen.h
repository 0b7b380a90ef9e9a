#pragma once
// An offscreen SDL device for tests, with helpers to read back and compare pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "backends/sdl/sdl_system.h"
#include "backends/sdl/software/software_render_device.h"

namespace testing_app {

struct Rgb {
  int r = 0, g = 0, b = 0;
  friend std::ostream& operator<<(std::ostream& o, const Rgb& c) {
    return o << "rgb(" << c.r << "," << c.g << "," << c.b << ")";
  }
};

// Colours match when every channel is within `tolerance`.
inline ::testing::AssertionResult Near(Rgb actual, Rgb expected, int tolerance = 8) {
  if (std::abs(actual.r - expected.r) <= tolerance &&
      std::abs(actual.g - expected.g) <= tolerance && std::abs(actual.b - expected.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual << " is not near " << expected;
}

// 24-bit pixels, top row first.
struct Picture {
  std::vector<uint8_t> rgb;
  int width = 0, height = 0;
  Rgb at(int x, int y) const {
    size_t i = (size_t(y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

// An axis-aligned rectangle in target pixels, two triangles, with one colour.
inline void DrawRect(platform::RenderDevice& device, platform::Texture texture, float x, float y,
                     float w, float h, float r = 1, float g = 1, float b = 1, float a = 1) {
  platform::Vertex v[4] = {{x, y, r, g, b, a, 0, 0},
                           {x + w, y, r, g, b, a, 1, 0},
                           {x + w, y + h, r, g, b, a, 1, 1},
                           {x, y + h, r, g, b, a, 0, 1}};
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  device.DrawTriangles(texture, v, indices);
}

// A PNG file's pixels, read through an offscreen device of its own at the picture's size; empty
// when the file cannot be read. SDL must be running.
inline Picture ReadPng(const std::string& file) {
  Picture p;
  std::unique_ptr<backends::sdl::SdlRenderDevice> probe;
  {
    auto measure = backends::sdl::SoftwareRenderDevice::CreateOffscreen(1, 1);
    auto size = measure->SizeOf(measure->LoadImage(file));
    if (size.width <= 0) return p;
    probe = backends::sdl::SoftwareRenderDevice::CreateOffscreen(size.width, size.height);
  }
  auto texture = probe->LoadImage(file);
  auto size = probe->SizeOf(texture);
  probe->Clear(0, 0, 0, 1);
  DrawRect(*probe, texture, 0, 0, float(size.width), float(size.height));
  probe->ReadPixels(p.rgb, p.width, p.height);
  return p;
}

inline std::string Fixture(const std::string& name) {
  return std::string(GAME_TEST_FIXTURE_DIR) + "/" + name;
}

class OffscreenTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 64, kHeight = 64;

  void SetUp() override {
    ASSERT_TRUE(sdl_.ok()) << sdl_.error();
    device_ = backends::sdl::SoftwareRenderDevice::CreateOffscreen(kWidth, kHeight);
    ASSERT_TRUE(device_);
    device_->Clear(0, 0, 0, 1);
  }

  Picture Read() {
    Picture p;
    EXPECT_TRUE(device_->ReadPixels(p.rgb, p.width, p.height));
    return p;
  }

  void DrawRect(platform::Texture texture, float x, float y, float w, float h, float r = 1,
                float g = 1, float b = 1, float a = 1) {
    testing_app::DrawRect(*device_, texture, x, y, w, h, r, g, b, a);
  }

  backends::sdl::SdlSystem sdl_{backends::sdl::VideoMode::Offscreen};
  std::unique_ptr<backends::sdl::SdlRenderDevice> device_;
};

}  // namespace testing_app
