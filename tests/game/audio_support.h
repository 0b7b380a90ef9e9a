#pragma once
// A world with the recording audio device, an in-memory preference store and the game's
// SoundManager made from its template, stepped at a fixed 60 frames a second.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "backends/headless/audio/recording_audio_device.h"
#include "engine/assets/assets.h"
#include "engine/assets/templates.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_components.h"
#include "engine/core/world.h"
#include "engine/storage/preference_store.h"
#include "engine/storage/prefs.h"
#include "game/audio/sound_components.h"
#include "game/audio/sound_manager.h"

namespace audio_test {

using backends::headless::AudioCall;

class SoundManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    engine::Prefs::Install(store);
    world.Service<engine::Assets>().SetRoot(GAME_TEST_ASSET_DIR);
    world.Service<engine::Audio>().SetDevice(device);
    auto& registry = world.Service<engine::Templates>().registry();
    engine::RegisterAudioComponents(registry);
    game::RegisterSoundComponents(registry);
  }
  void TearDown() override {
    game::SoundManager::instance = nullptr;
    engine::Prefs::Install(nullptr);
  }

  // The manager from its template, started (Awake, then Start on the first frame).
  game::SoundManager& Make() {
    engine::GameObject* object =
        world.Service<engine::Templates>().Instantiate("audio/SoundManager");
    EXPECT_TRUE(object);
    world.Frame(kStep);
    return *object->GetComponent<game::SoundManager>();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kStep);
  }
  int IdOf(engine::AudioSource& source) { return device->IdOf(source.deviceSource()); }
  static bool Holds(const game::AudioClips& list, const platform::AudioClipPtr& clip) {
    return clip && std::find(list.begin(), list.end(), clip) != list.end();
  }

  static constexpr float kStep = 1 / 60.f;
  std::shared_ptr<engine::PreferenceStore> store = engine::PreferenceStore::InMemory();
  engine::World world;
  std::shared_ptr<backends::headless::RecordingAudioDevice> device =
      std::make_shared<backends::headless::RecordingAudioDevice>();
};

}  // namespace audio_test
