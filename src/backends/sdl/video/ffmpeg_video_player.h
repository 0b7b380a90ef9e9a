#pragma once
// Plays a local MP4/MOV file on FFmpeg: a worker thread demuxes and decodes ahead into a few
// YUV 4:2:0 frames; the main thread only moves the clock and takes the frame that is due.
// Only the MP4/MOV demuxer, the file protocol and common video decoders are allowed, so a
// downloaded file cannot make FFmpeg open anything else.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/video.h"

struct AVFormatContext;
struct AVCodecContext;

namespace backends::sdl {

class FfmpegVideoPlayer : public platform::VideoPlayer {
 public:
  FfmpegVideoPlayer() = default;
  ~FfmpegVideoPlayer() override;

  bool Open(const std::string& file) override;
  int width() const override { return width_; }
  int height() const override { return height_; }
  void SetOutputSize(int width, int height) override {
    outputSize_ = (uint64_t(uint32_t(std::max(width, 0))) << 32) | uint32_t(std::max(height, 0));
  }
  bool Advance(double seconds) override;
  const platform::VideoFrame* CurrentFrame() const override {
    return hasCurrent_ ? &current_ : nullptr;
  }
  void Close() override;

  bool failed() const { return failed_; }  // decoding stopped on an error

 private:
  void DecodeLoop();
  bool Push(platform::VideoFrame frame);  // false when asked to stop

  AVFormatContext* format_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  int stream_ = -1;
  int width_ = 0, height_ = 0;
  double duration_ = 0;

  std::thread worker_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<platform::VideoFrame> ready_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> failed_{false};
  std::atomic<uint64_t> outputSize_{0};  // RGBA width << 32 | height, 0: no RGBA

  platform::VideoFrame current_;
  bool hasCurrent_ = false;
  double clock_ = 0;
};

class FfmpegVideoPlayerFactory : public platform::VideoPlayerFactory {
 public:
  std::unique_ptr<platform::VideoPlayer> Create() override {
    return std::make_unique<FfmpegVideoPlayer>();
  }
};

}  // namespace backends::sdl
