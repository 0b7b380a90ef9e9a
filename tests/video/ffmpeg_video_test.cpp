// Video playback on FFmpeg with small files made by the ffmpeg command for the test.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "backends/sdl/video/ffmpeg_video_player.h"
#include "engine/core/log.h"

namespace fs = std::filesystem;
using backends::sdl::FfmpegVideoPlayer;

namespace {

class FfmpegVideoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("video-test-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  // Encodes `seconds` of a plain colour with the ffmpeg command; returns "" without ffmpeg.
  static std::string MakeVideo(const std::string& name, const std::string& color, double seconds,
                               const std::string& container = "mp4") {
    fs::path out = dir_ / name;
    std::string cmd = "ffmpeg -loglevel error -y -f lavfi -i color=c=" + color +
                      ":size=64x48:rate=10 -t " + std::to_string(seconds) +
                      " -c:v mpeg4 -pix_fmt yuv420p -f " + container + " '" + out.string() + "'";
    return std::system(cmd.c_str()) == 0 ? out.string() : "";
  }

  // Moves the clock in 1/60 s steps until a frame is due, waiting for the decoder thread.
  static bool AdvanceUntilFrame(FfmpegVideoPlayer& p, double step = 1.0 / 60) {
    for (int i = 0; i < 5000; ++i) {
      if (p.Advance(step)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  static fs::path dir_;
};
fs::path FfmpegVideoTest::dir_;

TEST_F(FfmpegVideoTest, DecodesTheColourOfTheFile) {
  std::string file = MakeVideo("red.mp4", "red", 0.5);
  if (file.empty()) GTEST_SKIP() << "ffmpeg command not installed";
  FfmpegVideoPlayer player;
  ASSERT_TRUE(player.Open(file));
  EXPECT_EQ(player.width(), 64);
  EXPECT_EQ(player.height(), 48);
  ASSERT_TRUE(AdvanceUntilFrame(player));
  const platform::VideoFrame* f = player.CurrentFrame();
  ASSERT_NE(f, nullptr);
  // Pure red in BT.601 limited range: Y 81, U 90, V 240.
  EXPECT_NEAR(f->y[f->yPitch * 24 + 32], 81, 6);
  EXPECT_NEAR(f->u[f->uPitch * 12 + 16], 90, 6);
  EXPECT_NEAR(f->v[f->vPitch * 12 + 16], 240, 6);
}

TEST_F(FfmpegVideoTest, ConvertsToRgbaAtTheAskedSizeOnTheDecodingThread) {
  std::string file = MakeVideo("green.mp4", "0x00ff00", 1.0);
  if (file.empty()) GTEST_SKIP() << "ffmpeg command not installed";
  FfmpegVideoPlayer player;
  ASSERT_TRUE(player.Open(file));
  player.SetOutputSize(32, 24);
  // Frames decoded before the size was asked for may come as YUV only.
  const platform::VideoFrame* f = nullptr;
  for (int i = 0; i < 10 && AdvanceUntilFrame(player, 0.1); ++i) {
    f = player.CurrentFrame();
    if (!f->rgba.empty()) break;
  }
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->rgbaWidth, 32);
  ASSERT_EQ(f->rgbaHeight, 24);
  ASSERT_EQ(f->rgba.size(), 32u * 24 * 4);
  const uint8_t* centre = &f->rgba[(12 * 32 + 16) * 4];
  EXPECT_NEAR(centre[0], 0, 12);
  EXPECT_NEAR(centre[1], 255, 12);
  EXPECT_NEAR(centre[2], 0, 12);
  EXPECT_EQ(centre[3], 255);
  EXPECT_EQ(f->width, 64) << "the YUV planes stay at the video's size";
}

TEST_F(FfmpegVideoTest, LoopsPastTheEndOfTheFile) {
  std::string file = MakeVideo("loop.mp4", "blue", 0.3);
  if (file.empty()) GTEST_SKIP() << "ffmpeg command not installed";
  FfmpegVideoPlayer player;
  ASSERT_TRUE(player.Open(file));
  double last = -1;
  int frames = 0;
  while (frames < 12 && AdvanceUntilFrame(player, 0.1)) {
    EXPECT_GT(player.CurrentFrame()->seconds, last);
    last = player.CurrentFrame()->seconds;
    ++frames;
  }
  EXPECT_EQ(frames, 12);  // four passes of a three-frame file
  EXPECT_GT(last, 0.9);
  EXPECT_FALSE(player.failed());
}

TEST_F(FfmpegVideoTest, RefusesWhatIsNotAnMp4Video) {
  engine::ScopedLogCapture log;
  fs::path text = dir_ / "text.mp4";
  std::ofstream(text) << "this is not a video";
  std::string mkv = MakeVideo("matroska.mp4", "green", 0.3, "matroska");
  FfmpegVideoPlayer player;
  EXPECT_FALSE(player.Open(text.string()));
  EXPECT_FALSE(player.Open((dir_ / "missing.mp4").string()));
  if (!mkv.empty()) {
    EXPECT_FALSE(player.Open(mkv));  // only the MP4/MOV demuxer is allowed
  }
  EXPECT_EQ(player.CurrentFrame(), nullptr);
  EXPECT_GE(log->Count("Video could not be played: "), 2u);
}

}  // namespace
