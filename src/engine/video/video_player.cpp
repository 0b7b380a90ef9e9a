#include "engine/video/video_player.h"

#include "engine/core/devices.h"
#include "engine/core/log.h"
#include "engine/video/video_texture.h"

namespace engine {

void VideoPlayer::Play() {
  if (!player_ || openFile_ != url) {
    Stop();
    auto* factory = world().Service<Devices>().Get<platform::VideoPlayerFactory>();
    if (!factory) {
      Log::Error("Video could not be played: this platform has no video player");
      return;
    }
    std::unique_ptr<platform::VideoPlayer> player = factory->Create();
    if (!player || !player->Open(url)) return;  // the player has logged why
    player_ = std::move(player);
    openFile_ = url;
  }
  if (targetPath_ != targetTexture || !target_) {
    targetPath_ = targetTexture;
    target_ = world().Service<VideoTextures>().Get(targetTexture);
  }
  // The player converts the pictures to the size they are shown at, off the main thread.
  if (target_) {
    platform::TextureSize fitted = target_->FittedSize(player_->width(), player_->height());
    player_->SetOutputSize(fitted.width, fitted.height);
  }
  playing_ = true;
}

void VideoPlayer::Pause() { playing_ = false; }

void VideoPlayer::Stop() {
  playing_ = false;
  if (player_) player_->Close();
  player_.reset();
  openFile_.clear();
  framesDrawn_ = 0;
}

void VideoPlayer::LateUpdate() {
  if (!playing_ || !player_) return;
  world().KeepAwake();  // the next picture is due soon
  if (!player_->Advance(world().clock().unscaledDeltaTime)) return;
  const platform::VideoFrame* frame = player_->CurrentFrame();
  if (frame && target_ && target_->Draw(*frame)) ++framesDrawn_;
}

}  // namespace engine
