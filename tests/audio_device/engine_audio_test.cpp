// The engine's audio service and AudioSource component on the recording double: clips by
// resource path, the device stepped by the frame loop on real time, pause with the application,
// template loading, and a world without a device.
#include <gtest/gtest.h>

#include <string>

#include "backends/headless/audio/recording_audio_device.h"
#include "engine/assets/assets.h"
#include "engine/assets/template_fields.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_components.h"
#include "engine/audio/audio_source.h"
#include "engine/core/app_events.h"
#include "engine/core/log.h"

using namespace engine;
using backends::headless::AudioCall;
using backends::headless::RecordingAudioDevice;

namespace {

// Drives AudioSource components through a World whose Audio service is given a recording device,
// so no sound hardware is needed. World::Frame moves the device on, and the tests read the outcome
// from the source or from the device's journal of calls. SetUp sets the asset root and the device
// before a test loads its first clip. The last test builds a World of its own without a device.
class EngineAudioTest : public testing::Test {
 protected:
  void SetUp() override {
    world.Service<Assets>().SetRoot(GAME_TEST_FIXTURE_DIR);
    world.Service<Audio>().SetDevice(device);
  }
  World world;
  std::shared_ptr<RecordingAudioDevice> device = std::make_shared<RecordingAudioDevice>();
};

TEST_F(EngineAudioTest, ClipsLoadByResourcePathOnceAndMissingOnesAreReportedOnce) {
  ScopedLogCapture log;
  auto& audio = world.Service<Audio>();
  auto ogg = audio.LoadClip("audio/tone_300ms");
  auto wav = audio.LoadClip("audio/tone_500ms");
  ASSERT_TRUE(ogg);
  ASSERT_TRUE(wav);
  // The same path gives the same clip object back, not a second copy.
  EXPECT_EQ(ogg, audio.LoadClip("audio/tone_300ms"));
  EXPECT_NEAR(wav->length(), 0.5, 1e-3);
  EXPECT_FALSE(audio.LoadClip("audio/missing"));
  EXPECT_FALSE(audio.LoadClip("audio/missing"));
  EXPECT_FALSE(audio.LoadClip("../audio/tone_300ms"));
  EXPECT_EQ(log->Count("Audio: no sound file for audio/missing"), 1u);
}

TEST_F(EngineAudioTest, SourcePlaysOnRealTimeAndPausesWithTheApplication) {
  auto* source = world.CreateObject("sfx")->AddComponent<AudioSource>();
  source->SetClip(world.Service<Audio>().LoadClip("audio/tone_500ms"));
  source->Play();
  world.clock().timeScale = 0;  // a stopped game clock does not stop the sound
  for (int i = 0; i < 15; ++i) world.Frame(1 / 60.f);
  EXPECT_NEAR(source->time(), 0.25, 1e-3);
  world.Service<AppEvents>().SetPaused(true);
  for (int i = 0; i < 60; ++i) world.Frame(1 / 60.f);
  // A source held by the application's pause still counts as playing, though its time stands still
  // for these 60 frames.
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.25, 1e-3);
  world.Service<AppEvents>().SetPaused(false);
  // Another 15 frames add 0.25 s and reach the clip's 0.5 s, so it ends on its own.
  for (int i = 0; i < 15; ++i) world.Frame(1 / 60.f);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(EngineAudioTest, DisablingTheObjectSilencesItsSource) {
  GameObject* object = world.CreateObject("music");
  auto* source = object->AddComponent<AudioSource>();
  source->streamed = true;
  source->SetLoop(true);
  source->SetClip(world.Service<Audio>().LoadClip("audio/tone_300ms"));
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  object->SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  // One Stop in this source's whole journal, so SetClip and Play before it sent none.
  EXPECT_EQ(device->Count(device->IdOf(source->deviceSource()), AudioCall::Stop), 1);
}

TEST_F(EngineAudioTest, TemplateFieldsSetTheSourceAndPlayOnAwakeStartsIt) {
  ComponentRegistry registry;
  RegisterAudioComponents(registry);
  struct Context : TemplateContext {
    std::string p = "test";
    std::string failure;
    const std::string& path() const override { return p; }
    // Runs the step at once, so whatever the builder hands over is done before the call returns.
    void AfterBuild(std::function<void()> step) override { step(); }
    GameObject* FindObject(std::string_view) const override { return nullptr; }
    void Fail(std::string message) override { failure = std::move(message); }
    std::string PictureFile(std::string_view) const override { return ""; }
  } ctx;
  const auto fields = nlohmann::json::parse(
      R"({"clip": "audio/tone_300ms", "volume": 0.25, "loop": true, "playOnAwake": true})");
  // Find gives a pointer to the build function, called here with the new object; the cast is
  // unchecked and relies on the name matching the type.
  auto* source = static_cast<AudioSource*>(
      (*registry.Find("AudioSource"))(*world.CreateObject("s"), fields, ctx));
  EXPECT_EQ(ctx.failure, "");
  ASSERT_TRUE(source->clip());
  EXPECT_FLOAT_EQ(source->volume(), 0.25f);
  EXPECT_TRUE(source->loop());
  // Building the component does not start it: playOnAwake takes effect in the first frame.
  EXPECT_FALSE(source->isPlaying());
  world.Frame(1 / 60.f);
  EXPECT_TRUE(source->isPlaying());
}

// Uses no fixture, because its SetUp would install a device. Loading, Play, PlayOneShot and the
// frame together leave one log line, not one each, and PlayOneShot is given a null clip.
TEST(EngineAudio, WithoutADeviceSourcesAreQuietAndOneLineSaysSo) {
  ScopedLogCapture log;
  World world;
  auto* source = world.CreateObject("s")->AddComponent<AudioSource>();
  source->SetClip(world.Service<Audio>().LoadClip("audio/tone_300ms"));
  source->Play();
  source->PlayOneShot(nullptr);
  world.Frame(1 / 60.f);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(log->Count("Audio: no audio device installed"), 1u);
}

}  // namespace
