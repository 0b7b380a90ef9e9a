// The puzzle's sounds through the sound manager: the drawing sound while samples are added, the
// success sound at a winning release, the win sound with the solved picture, the hint sound when
// a hint is granted, and silence with the sound switch off.
#include <gtest/gtest.h>

#include "backends/headless/audio/recording_audio_device.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "game/core_scene.h"

namespace puzzle_test {
namespace {

using backends::headless::AudioCall;

const std::string kTone = std::string(GAME_TEST_FIXTURE_DIR) + "/audio/tone_300ms.ogg";
const std::string kLongTone = std::string(GAME_TEST_FIXTURE_DIR) + "/audio/tone_500ms.wav";

class SoundTest : public PuzzleTest {
 protected:
  void SetUp() override {
    PuzzleTest::SetUp();
    scene->world.Service<engine::Audio>().SetDevice(device);
    game::SoundManager& sound = *scene->sound;
    engine::GameObject* sources = scene->world.CreateObject("SoundSources");
    sound.audioSource = sources->AddComponent<engine::AudioSource>();
    sound.drawAudioSource = sources->AddComponent<engine::AudioSource>();
    sound.drawAudioSource->SetClip(device->LoadClip(kTone));
    sound.drawTrue = device->LoadClip(kLongTone);
    sound.hintButton = device->LoadClip(kLongTone);
    sound.winSound = {device->LoadClip(kTone)};
    scene->Idle();
  }
  int Id(engine::Ref<engine::AudioSource>& source) { return device->IdOf(source->deviceSource()); }
  std::vector<std::string> OneShots() {
    std::vector<std::string> clips;
    for (auto& e : device->EventsOf(Id(scene->sound->audioSource), AudioCall::OneShot))
      clips.push_back(e.clip);
    return clips;
  }

  std::shared_ptr<backends::headless::RecordingAudioDevice> device =
      std::make_shared<backends::headless::RecordingAudioDevice>();
};

TEST_F(SoundTest, DrawingThenWinning) {
  scene->Play(5);
  const std::vector<Vec2> stroke = Along(-160, 160, 10);  // 33 samples over 33 frames
  scene->Draw(stroke);
  const int draws = device->Count(Id(scene->sound->drawAudioSource), AudioCall::Play);
  EXPECT_GE(draws, 1);
  EXPECT_LE(draws, 2) << "the drawing sound is not restarted while it plays (18 frames long)";
  EXPECT_TRUE(OneShots().empty());
  scene->Release(stroke.back());
  EXPECT_EQ(OneShots(), (std::vector<std::string>{kLongTone})) << "the success sound";
  scene->Seconds(1);
  EXPECT_EQ(OneShots(), (std::vector<std::string>{kLongTone, kTone})) << "then the win sound";
}

TEST_F(SoundTest, AGrantedHintPlaysTheHintSound) {
  scene->Play(5);
  scene->controller->WatchHintVideo();
  scene->Idle(2);
  EXPECT_TRUE(OneShots().empty());
  scene->ads->GrantReward();
  scene->Idle(3);
  EXPECT_EQ(OneShots(), (std::vector<std::string>{kLongTone}));
}

TEST_F(SoundTest, TheSoundSwitchSilencesThePuzzle) {
  scene->sound->SoundEnable(false);
  scene->Play(5);
  scene->Stroke(Along(-160, 160, 10));
  scene->Seconds(1.5f);
  EXPECT_EQ(scene->controller->currentLevelID, 6);
  EXPECT_EQ(device->Count(Id(scene->sound->drawAudioSource), AudioCall::Play), 0);
  EXPECT_TRUE(OneShots().empty());
}

}  // namespace
}  // namespace puzzle_test
