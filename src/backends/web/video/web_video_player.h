#pragma once
// Promotion videos in the browser: the cached MP4 is played, muted and looping, by a video
// element of the page (the browser's own decoder), and each new picture it presents is drawn
// into a canvas, read back and handed to the game's streaming texture as YUV 4:2:0. Only a file
// that is an MP4/MOV (an "ftyp" box first) is handed to the browser.
#include <vector>

#include "platform/video.h"

namespace backends::web {

class WebVideoPlayer : public platform::VideoPlayer {
 public:
  WebVideoPlayer();
  ~WebVideoPlayer() override;
  WebVideoPlayer(const WebVideoPlayer&) = delete;
  WebVideoPlayer& operator=(const WebVideoPlayer&) = delete;

  bool Open(const std::string& file) override;
  int width() const override { return frame_.width; }
  int height() const override { return frame_.height; }
  // The element plays by its own clock; this takes the picture it shows now, if it is new.
  bool Advance(double seconds) override;
  const platform::VideoFrame* CurrentFrame() const override;
  void Close() override;

 private:
  int id_;
  bool open_ = false;
  bool hasFrame_ = false;
  std::vector<uint8_t> rgba_;
  platform::VideoFrame frame_;
};

class WebVideoPlayerFactory : public platform::VideoPlayerFactory {
 public:
  std::unique_ptr<platform::VideoPlayer> Create() override {
    return std::make_unique<WebVideoPlayer>();
  }
};

// RGBA pixels (4 bytes each, rows without padding) into a planar YUV 4:2:0 frame, BT.601 in
// studio range, chroma averaged over each 2 x 2 block.
void RgbaToYuv420(const uint8_t* rgba, int width, int height, platform::VideoFrame& frame);

}  // namespace backends::web
