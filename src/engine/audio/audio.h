#pragma once
// Audio (a World service): the audio device the world plays on (set by the application), clips
// loaded by resource path ("audio/music/menu_1" -> <assets>/audio/music/menu_1.ogg, or .wav) and
// cached, the device stepped once per frame on real time, and paused with the application.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
  // Sound files below `folder` (a resource path prefix such as "audio/music/") come after the
  // start (the browser fetches them after the first frame). Until LaterFilesArrived, a clip there
  // whose file is missing is neither reported nor remembered as missing.
  void ExpectLater(std::string folder) { later_.push_back(std::move(folder)); }
  bool ExpectedLater(std::string_view resourcePath) const;
  void LaterFilesArrived() { later_.clear(); }

  // A new source on the device; nullptr (after one error line per world) without a device.
  std::unique_ptr<platform::AudioSource> CreateSource(platform::AudioSourceKind kind);

 private:
  bool HasDevice();

  World& world_;
  std::shared_ptr<platform::AudioDevice> device_;
  std::map<std::string, platform::AudioClipPtr, std::less<>> clips_;
  bool reportedMissingDevice_ = false;
  std::vector<std::string> later_;  // folders whose files come after the start
};

}  // namespace engine
