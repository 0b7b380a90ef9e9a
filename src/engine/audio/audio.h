#pragma once
// Audio (a World service): the audio device the world plays on (set by the application), clips
// loaded by resource path ("audio/music/menu_1" -> <assets>/audio/music/menu_1.ogg, or .wav) and
// cached, the device stepped once per frame on real time, and paused with the application.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/world.h"
#include "platform/audio.h"

namespace engine {

class Audio : public WorldService {
 public:
  explicit Audio(World& world);

  // Replaces the device; clips of the previous one are dropped from the cache.
  void SetDevice(std::shared_ptr<platform::AudioDevice> device);
  platform::AudioDevice* device() const { return device_.get(); }

  // The clip at a resource path, loaded on first use; nullptr (after an error line) when the
  // path names no readable sound file or there is no device.
  platform::AudioClipPtr LoadClip(std::string_view resourcePath);
  // A new source on the device; nullptr (after one error line per world) without a device.
  std::unique_ptr<platform::AudioSource> CreateSource(platform::AudioSourceKind kind);

 private:
  bool HasDevice();

  World& world_;
  std::shared_ptr<platform::AudioDevice> device_;
  std::map<std::string, platform::AudioClipPtr, std::less<>> clips_;
  bool reportedMissingDevice_ = false;
};

}  // namespace engine
