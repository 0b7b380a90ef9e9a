#pragma once
// VideoPlayer: plays a local video file in a loop, muted, into a render texture (VideoTexture)
// named by resource path. Decoding runs on the platform player's own thread; once a frame, the
// component moves the player's clock on by the frame's unscaled step and, when a new picture is
// due, draws it into the texture.
//
//   auto* player = object->AddComponent<engine::VideoPlayer>();
//   player->targetTexture = "CrossAds/CrossTVVertical";
//   player->url = "/data/cache7.mp4";
//   player->Play();
//
// The platform player comes from the platform::VideoPlayerFactory in the world's Devices. A file
// that is not a playable video is logged and nothing is drawn.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "platform/video.h"

namespace engine {

class VideoTexture;

class VideoPlayer : public Component {
 public:
  std::string url;            // the file to play
  std::string targetTexture;  // resource path of the render texture drawn into

  // Plays `url`: from its start when it is not the file already open, else on from where it was.
  void Play();
  void Pause();
  // Closes the file.
  void Stop();

  bool isPlaying() const { return playing_; }
  // The file that is open, "" when none.
  const std::string& openFile() const { return openFile_; }
  // Pictures drawn into the texture since the file was opened.
  long framesDrawn() const { return framesDrawn_; }

 protected:
  void LateUpdate() override;
  void OnDestroy() override { Stop(); }

 private:
  std::unique_ptr<platform::VideoPlayer> player_;
  std::shared_ptr<VideoTexture> target_;
  std::string targetPath_;  // what target_ was loaded for
  std::string openFile_;
  bool playing_ = false;
  long framesDrawn_ = 0;
};

}  // namespace engine
