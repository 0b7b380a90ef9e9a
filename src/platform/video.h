#pragma once
// Video playback: a local file decoded in a loop, muted, into frames that the caller uploads to a
// streaming texture. Decoding runs off the main thread; Advance() only picks a ready frame.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// One decoded picture in planar YUV 4:2:0.
struct VideoFrame {
  int width = 0, height = 0;
  std::vector<uint8_t> y, u, v;
  int yPitch = 0, uPitch = 0, vPitch = 0;
  double seconds = 0;  // presentation time within the file
  // The same picture as RGBA (4 bytes a pixel, rows of 4 * rgbaWidth bytes) at the size asked
  // for with VideoPlayer::SetOutputSize, made on the decoding thread; empty when none was asked.
  std::vector<uint8_t> rgba;
  int rgbaWidth = 0, rgbaHeight = 0;
};

class VideoPlayer {
 public:
  virtual ~VideoPlayer() = default;
  // Opens a file and starts decoding it. False (with a log line) when it is not a playable video.
  virtual bool Open(const std::string& file) = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;
  // Also makes each frame decoded from now on as RGBA at this size (0 x 0: none), on the
  // decoding thread, so that showing it costs the main thread a copy, not a conversion.
  virtual void SetOutputSize(int width, int height) {
    (void)width;
    (void)height;
  }
  // Moves the playback clock on by `seconds`; true when the frame to show has changed.
  virtual bool Advance(double seconds) = 0;
  // The frame to show now, or nullptr before the first one is decoded.
  virtual const VideoFrame* CurrentFrame() const = 0;
  virtual void Close() = 0;
};

class VideoPlayerFactory {
 public:
  virtual ~VideoPlayerFactory() = default;
  virtual std::unique_ptr<VideoPlayer> Create() = 0;
};

}  // namespace platform
