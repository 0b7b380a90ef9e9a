#include "engine/audio/audio.h"

#include <algorithm>

#include "engine/assets/assets.h"
#include "engine/core/app_events.h"
#include "engine/core/log.h"

namespace engine {

Audio::Audio(World& world) : world_(world) {
  // Sound runs on real time: a slowed or stopped game clock does not stretch the music.
  world.AddSystem(FramePhase::BeforeUpdate, [this] {
    if (device_) device_->Update(world_.clock().unscaledDeltaTime);
  });
  world.Service<AppEvents>().OnPause.AddListener([this](bool paused) {
    if (device_) device_->SetPaused(paused);
  });
}

void Audio::SetDevice(std::shared_ptr<platform::AudioDevice> device) {
  device_ = std::move(device);
  clips_.clear();
  if (device_) device_->SetPaused(world_.Service<AppEvents>().paused());
}

bool Audio::HasDevice() {
  if (device_) return true;
  if (!reportedMissingDevice_) Log::Error("Audio: no audio device installed");
  reportedMissingDevice_ = true;
  return false;
}

platform::AudioClipPtr Audio::LoadClip(std::string_view resourcePath) {
  if (auto it = clips_.find(resourcePath); it != clips_.end()) return it->second;
  if (!HasDevice()) return nullptr;
  const std::string file = world_.Service<Assets>().FindFile(resourcePath, {".ogg", ".wav"});
  if (file.empty() && ExpectedLater(resourcePath)) return nullptr;  // looked for again later
  platform::AudioClipPtr clip;
  if (file.empty())
    Log::Error("Audio: no sound file for " + std::string(resourcePath));
  else
    clip = device_->LoadClip(file);
  // A failure is kept too, so a missing file is reported once, not at every use.
  clips_.emplace(std::string(resourcePath), clip);
  return clip;
}

bool Audio::ExpectedLater(std::string_view resourcePath) const {
  return std::any_of(later_.begin(), later_.end(),
                     [&](const std::string& folder) { return resourcePath.starts_with(folder); });
}

std::unique_ptr<platform::AudioSource> Audio::CreateSource(platform::AudioSourceKind kind) {
  return HasDevice() ? device_->CreateSource(kind) : nullptr;
}

}  // namespace engine
