// The silent device and its recording double: clips "play" for their length on the frames' time
// steps, loop, pause with the application, share one music stream, and every call is journaled.
#include <gtest/gtest.h>

#include <string>

#include "backends/headless/audio/recording_audio_device.h"
#include "engine/core/log.h"

using namespace backends::headless;
using platform::AudioSourceKind;

namespace {

// Steps the silent device by hand in frames of 1/60 s, so play positions follow from the number of
// steps and no test waits for real time. Sources come from the device, get a clip and play, and
// Update moves them on. Clips are read from fixtures where the measured length or a refusal
// matters, and made up with MakeClip elsewhere. The last test turns to the recording device, which
// notes calls with the frame they fell in.
const std::string kFixtures = std::string(GAME_TEST_FIXTURE_DIR) + "/audio/";

void Step(platform::AudioDevice& device, int frames) {
  for (int i = 0; i < frames; ++i) device.Update(1 / 60.f);
}

TEST(SilentDevice, ClipPlaysForItsMeasuredLength) {
  SilentAudioDevice device;
  auto clip = device.LoadClip(kFixtures + "tone_500ms.wav");
  ASSERT_TRUE(clip);
  EXPECT_NEAR(clip->length(), 0.5, 1e-3);
  auto source = device.CreateSource(AudioSourceKind::Sample);
  source->SetClip(clip);
  source->Play();
  Step(device, 29);  // 0.483 s
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 29 / 60.0, 1e-4);
  Step(device, 1);  // 0.5 s: the end
  EXPECT_FALSE(source->isPlaying());
  // A finished clip returns to its start instead of staying at 0.5 s.
  EXPECT_EQ(source->time(), 0);
}

TEST(SilentDevice, LoopingClipWrapsItsTime) {
  SilentAudioDevice device;
  auto source = device.CreateSource(AudioSourceKind::Stream);
  source->SetClip(SilentAudioDevice::MakeClip("loop", 0.5));
  source->SetLoop(true);
  source->Play();
  Step(device, 45);  // 0.75 s into a 0.5 s loop
  EXPECT_TRUE(source->isPlaying());
  // 0.75 s less one full round of 0.5 s.
  EXPECT_NEAR(source->time(), 0.25, 1e-4);
}

TEST(SilentDevice, ApplicationPauseFreezesEverythingAndKeepsOwnPauses) {
  SilentAudioDevice device;
  auto music = device.CreateSource(AudioSourceKind::Stream);
  auto effect = device.CreateSource(AudioSourceKind::Sample);
  music->SetClip(SilentAudioDevice::MakeClip("music", 10));
  effect->SetClip(SilentAudioDevice::MakeClip("effect", 10));
  music->Play();
  effect->Play();
  effect->PlayOneShot(SilentAudioDevice::MakeClip("click", 0.2));
  Step(device, 6);
  effect->Pause();
  device.SetPaused(true);
  Step(device, 60);
  EXPECT_NEAR(music->time(), 0.1, 1e-4);
  // The 0.2 s click had run 0.1 s before the pause; 60 counted frames would have ended it.
  EXPECT_EQ(device.oneShotsPlaying(), 1);
  device.SetPaused(false);
  Step(device, 6);
  EXPECT_NEAR(music->time(), 0.2, 1e-4);
  EXPECT_FALSE(effect->isPlaying());  // paused on its own, still paused
  EXPECT_NEAR(effect->time(), 0.1, 1e-4);
  effect->UnPause();
  EXPECT_TRUE(effect->isPlaying());
  Step(device, 6);
  // The device has now run 18 unpaused frames, 0.3 s, which is past the click's 0.2 s.
  EXPECT_EQ(device.oneShotsPlaying(), 0);
}

TEST(SilentDevice, SecondStreamTakesTheMusicStreamOver) {
  SilentAudioDevice device;
  auto first = device.CreateSource(AudioSourceKind::Stream);
  auto second = device.CreateSource(AudioSourceKind::Stream);
  auto sample = device.CreateSource(AudioSourceKind::Sample);
  // The order matters: the second stream's Play ends the first, and the sample's Play leaves the
  // second alone.
  for (auto* s : {first.get(), second.get(), sample.get()}) {
    s->SetClip(SilentAudioDevice::MakeClip("track", 30));
    s->Play();
  }
  EXPECT_FALSE(first->isPlaying());
  EXPECT_TRUE(second->isPlaying());
  EXPECT_TRUE(sample->isPlaying());  // samples have channels of their own
}

TEST(SilentDevice, NewClipStopsAndNoClipPlaysNothing) {
  SilentAudioDevice device;
  auto source = device.CreateSource(AudioSourceKind::Sample);
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  source->SetClip(SilentAudioDevice::MakeClip("a", 5));
  source->Play();
  // Replacing the clip of a playing source stops it; the new one waits for its own Play.
  source->SetClip(SilentAudioDevice::MakeClip("b", 5));
  EXPECT_FALSE(source->isPlaying());
}

TEST(SilentDevice, UnreadableFileIsRefusedWithALogLine) {
  engine::ScopedLogCapture log;
  SilentAudioDevice device;
  EXPECT_FALSE(device.LoadClip(kFixtures + "not_audio.ogg"));
  EXPECT_EQ(log->Count("Audio: cannot load clip"), 1u);
}

TEST(RecordingDevice, JournalsCallsWithTheirFrame) {
  RecordingAudioDevice device;
  auto music = device.CreateSource(AudioSourceKind::Stream);
  auto effects = device.CreateSource(AudioSourceKind::Sample);
  const int id = device.IdOf(music.get());
  // Ids count from 1 in order of creation, which leaves 0 free for the query below.
  EXPECT_EQ(id, 1);
  EXPECT_EQ(device.IdOf(effects.get()), 2);
  music->SetClip(SilentAudioDevice::MakeClip("menu", 0.1));
  music->Play();
  Step(device, 3);
  music->SetVolume(0.5f);
  music->SetVolume(0.5f);  // no change, no entry
  effects->SetVolume(0.8f);
  effects->PlayOneShot(SilentAudioDevice::MakeClip("click", 0.1), 0.5f);
  Step(device, 6);

  ASSERT_EQ(device.Count(id, backends::headless::AudioCall::Volume), 1);
  const auto volume = device.EventsOf(id, AudioCall::Volume)[0];
  // Frames count from 0 and three updates had passed, so the call belongs to frame 3.
  EXPECT_EQ(volume.frame, 3);
  EXPECT_FLOAT_EQ(volume.value, 0.5f);
  // Id 0 asks for the events of any source; the entry itself names source 2.
  const auto oneShot = device.EventsOf(0, AudioCall::OneShot);
  ASSERT_EQ(oneShot.size(), 1u);
  EXPECT_EQ(oneShot[0].source, 2);
  EXPECT_EQ(oneShot[0].clip, "click");
  // Source volume times the one-shot's own scale: 0.8 * 0.5 = 0.4.
  EXPECT_FLOAT_EQ(oneShot[0].value, 0.4f);
  const auto ended = device.EventsOf(id, AudioCall::Ended);
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0].frame, 5);  // the 6th step reaches 0.1 s
}

}  // namespace
