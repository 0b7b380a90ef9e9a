// The puzzle's sounds through the sound manager: the drawing sound while samples are added, the
// success sound at a winning release, the win sound with the solved picture, the hint sound when
// a hint is granted, and silence with the sound switch off.
#include <gtest/gtest.h>

#include "backends/headless/audio/recording_audio_device.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "game/core/missed_stroke.h"
#include "game/core_scene.h"

namespace puzzle_test {
namespace {

using backends::headless::AudioCall;

const std::string kTone = std::string(GAME_TEST_FIXTURE_DIR) + "/audio/tone_300ms.ogg";
const std::string kLongTone = std::string(GAME_TEST_FIXTURE_DIR) + "/audio/tone_500ms.wav";

const std::string kMiss = std::string(GAME_TEST_ASSET_DIR) + "/audio/sfx/miss.ogg";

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
    sound.drawFalse = device->LoadClip(kMiss);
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

// A losing stroke is cleared at its release as before, and the level is still being played; a
// copy of it fades out within a third of a second while the miss sound plays. A winning stroke
// has no such cue.
TEST_F(SoundTest, ALosingStrokeFadesOutQuicklyWithTheMissSound) {
  scene->Play(5);
  const std::vector<Vec2> half = Along(-160, 0, 10);  // short of the second checkpoint
  scene->Draw(half);
  const std::vector<engine::Vec3> drawn = scene->line->positions();
  scene->Release(half.back());
  EXPECT_EQ(scene->controller->currentState, State::Play) << "lost at the release, as before";
  EXPECT_EQ(scene->line->positionCount(), 0);
  EXPECT_EQ(OneShots(), (std::vector<std::string>{kMiss}));
  auto* cue = scene->world.FindObjectOfType<game::MissedStroke>();
  ASSERT_NE(cue, nullptr);
  engine::LineRenderer& fading = *cue->fading();
  EXPECT_EQ(fading.positions(), drawn);
  EXPECT_EQ(fading.sortingOrder, scene->line->sortingOrder);
  scene->Seconds(0.15f);
  EXPECT_GT(fading.color.a, 0.05f);
  EXPECT_LT(fading.color.a, 0.9f);
  scene->Seconds(0.2f);
  EXPECT_EQ(fading.positionCount(), 0) << "gone after the fade";

  scene->Stroke(Along(-160, 160, 10));
  EXPECT_EQ(scene->controller->currentState, State::Menu);
  EXPECT_EQ(OneShots(), (std::vector<std::string>{kMiss, kLongTone})) << "no miss sound on a win";
  EXPECT_EQ(fading.positionCount(), 0);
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
