// The SDL_mixer device on SDL's "disk" audio driver, which writes the mixed output to a file a
// little faster than real time: what the device plays can be read back and measured. And the
// path without an audio output: one log line, then the silent device.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "backends/headless/audio/silent_audio_device.h"
#include "backends/sdl/audio/sdl_audio_device.h"
#include "engine/core/log.h"
#include "support/temp_folder.h"

using backends::sdl::SdlAudioDevice;
using platform::AudioSourceKind;

namespace {

const std::string kFixtures = std::string(GAME_TEST_FIXTURE_DIR) + "/audio/";
constexpr int kBytesPerSecond = 44100 * 2 * 2;  // 16-bit stereo

// Waits for a condition of the mixer thread's progress (not for a fixed time).
bool WaitFor(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class SdlDeviceTest : public testing::Test {
 protected:
  void SetUp() override {
    output_ = testing::TempDir() + "audio_out_" + std::to_string(::getpid()) + ".raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output_.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "2", 1);  // ms per 23 ms buffer: about ten times real time
    device_ = SdlAudioDevice::Open();
    ASSERT_TRUE(device_) << "the disk audio driver did not open";
  }
  void TearDown() override {
    device_.reset();
    unsetenv("SDL_AUDIODRIVER");
    std::filesystem::remove(output_);
  }

  int64_t written() const {
    std::error_code ec;
    const auto size = std::filesystem::file_size(output_, ec);
    return ec ? 0 : int64_t(size);
  }
  // Waits until `seconds` more of output than at `from` has been mixed.
  bool WaitMixed(int64_t from, double seconds) {
    return WaitFor([&] { return written() >= from + int64_t(seconds * kBytesPerSecond); });
  }
  // The loudest sample in the output between two byte offsets.
  int Peak(int64_t from, int64_t to) const {
    std::ifstream in(output_, std::ios::binary);
    in.seekg(from);
    std::vector<int16_t> samples(size_t(to - from) / 2);
    in.read(reinterpret_cast<char*>(samples.data()), std::streamsize(samples.size() * 2));
    int peak = 0;
    for (int16_t s : samples) peak = std::max(peak, std::abs(int(s)));
    return peak;
  }

  std::string output_;
  std::unique_ptr<SdlAudioDevice> device_;
};

TEST_F(SdlDeviceTest, SampleSourcePlaysForItsLengthAndIsHeard) {
  auto clip = device_->LoadClip(kFixtures + "tone_300ms.ogg");
  ASSERT_TRUE(clip);
  EXPECT_NEAR(clip->length(), 0.3, 0.01);
  auto source = device_->CreateSource(AudioSourceKind::Sample);
  source->SetClip(clip);
  const int64_t start = written();
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  ASSERT_TRUE(WaitMixed(start, 0.6));
  EXPECT_FALSE(source->isPlaying());
  // A 440 Hz tone at half scale (about 16000) reached the output; afterwards silence.
  EXPECT_GT(Peak(start, start + kBytesPerSecond * 3 / 10), 8000);
  const int64_t after = written();
  ASSERT_TRUE(WaitMixed(after, 0.1));
  EXPECT_EQ(Peak(after, written()), 0);
}

TEST_F(SdlDeviceTest, LoopingStreamKeepsPlayingAndFollowsItsVolume) {
  auto clip = device_->LoadClip(kFixtures + "tone_300ms.ogg");
  auto music = device_->CreateSource(AudioSourceKind::Stream);
  music->SetClip(clip);
  music->SetLoop(true);
  music->Play();
  int64_t mark = written();
  ASSERT_TRUE(WaitMixed(mark, 1.0));  // more than three times the clip
  EXPECT_TRUE(music->isPlaying());
  EXPECT_GE(music->time(), 0.0);
  EXPECT_LT(music->time(), 0.31);
  music->SetVolume(0);
  ASSERT_TRUE(WaitMixed(written(), 0.1));  // the buffer mixed before the change drains
  mark = written();
  ASSERT_TRUE(WaitMixed(mark, 0.4));
  EXPECT_EQ(Peak(mark, written()), 0);
  music->SetVolume(1);
  ASSERT_TRUE(WaitMixed(written(), 0.1));
  mark = written();
  ASSERT_TRUE(WaitMixed(mark, 0.4));
  EXPECT_GT(Peak(mark, written()), 8000);
  music->Stop();
  EXPECT_FALSE(music->isPlaying());
}

TEST_F(SdlDeviceTest, OneShotsOverlapEachOtherAndTheSourcesOwnClip) {
  auto clip = device_->LoadClip(kFixtures + "tone_500ms.wav");
  auto effects = device_->CreateSource(AudioSourceKind::Sample);
  effects->SetClip(clip);
  effects->Play();
  effects->PlayOneShot(clip, 0.5f);
  effects->PlayOneShot(clip, 0.5f);
  EXPECT_EQ(device_->oneShotsPlaying(), 2);
  EXPECT_TRUE(effects->isPlaying());
  effects->Stop();  // the one-shots are not cut off
  EXPECT_EQ(device_->oneShotsPlaying(), 2);
  ASSERT_TRUE(WaitMixed(written(), 0.8));
  EXPECT_EQ(device_->oneShotsPlaying(), 0);
}

TEST_F(SdlDeviceTest, ApplicationPauseSilencesAndResumesWhereItWas) {
  auto clip = device_->LoadClip(kFixtures + "tone_300ms.ogg");
  auto music = device_->CreateSource(AudioSourceKind::Stream);
  auto looped = device_->CreateSource(AudioSourceKind::Sample);
  auto ownPause = device_->CreateSource(AudioSourceKind::Sample);
  for (auto* s : {music.get(), looped.get(), ownPause.get()}) {
    s->SetClip(clip);
    s->SetLoop(true);
    s->Play();
  }
  ownPause->Pause();
  device_->SetPaused(true);
  EXPECT_TRUE(device_->paused());
  ASSERT_TRUE(WaitMixed(written(), 0.1));
  const int64_t mark = written();
  ASSERT_TRUE(WaitMixed(mark, 0.5));
  EXPECT_EQ(Peak(mark, written()), 0);
  EXPECT_TRUE(music->isPlaying());  // paused with the application, not stopped
  device_->SetPaused(false);
  EXPECT_TRUE(looped->isPlaying());
  EXPECT_FALSE(ownPause->isPlaying());
  ownPause->UnPause();
  EXPECT_TRUE(ownPause->isPlaying());
}

TEST_F(SdlDeviceTest, LoadingDecodesNothingAndEachUpdateDecodesOneClip) {
  std::vector<platform::AudioClipPtr> clips;
  for (int i = 0; i < 3; ++i) {
    clips.push_back(device_->LoadClip(kFixtures + "tone_300ms.ogg"));
    clips.push_back(device_->LoadClip(kFixtures + "tone_500ms.wav"));
  }
  EXPECT_EQ(device_->clipsDecoded(), 0);
  EXPECT_NEAR(clips[1]->length(), 0.5, 0.01);  // the length comes from the headers
  // The start's first second decodes nothing ahead; then each update decodes one clip.
  for (int update = 0; update < 3; ++update) device_->Update(0.25f);
  device_->Update(0.24f);
  EXPECT_EQ(device_->clipsDecoded(), 0);
  for (int update = 1; update <= 6; ++update) {
    device_->Update(1 / 60.f);
    EXPECT_EQ(device_->clipsDecoded(), update);
  }
  for (int update = 0; update < 3; ++update) device_->Update(1 / 60.f);
  EXPECT_EQ(device_->clipsDecoded(), 6);

  // A clip dropped before its turn is not decoded.
  auto kept = device_->LoadClip(kFixtures + "tone_500ms.wav");
  device_->LoadClip(kFixtures + "tone_300ms.ogg");
  device_->Update(1 / 60.f);
  device_->Update(1 / 60.f);
  EXPECT_EQ(device_->clipsDecoded(), 7);
}

TEST_F(SdlDeviceTest, ClipPlayedBeforeItsTurnSoundsAtOnceAndIsDecodedOnce) {
  auto waiting = device_->LoadClip(kFixtures + "tone_500ms.wav");
  auto played = device_->LoadClip(kFixtures + "tone_300ms.ogg");
  auto source = device_->CreateSource(AudioSourceKind::Sample);
  source->SetClip(played);
  const int64_t start = written();
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  source->PlayOneShot(played);
  EXPECT_EQ(device_->oneShotsPlaying(), 1);
  EXPECT_EQ(device_->clipsDecoded(), 1);
  ASSERT_TRUE(WaitMixed(start, 0.3));
  EXPECT_GT(Peak(start, start + kBytesPerSecond * 3 / 10), 8000);
  for (int update = 0; update < 6; ++update) device_->Update(0.25f);
  EXPECT_EQ(device_->clipsDecoded(), 2);  // the waiting one; the played one not again
}

TEST_F(SdlDeviceTest, UnreadableClipIsRefusedWithALogLine) {
  engine::ScopedLogCapture log;
  for (const char* file : {"not_audio.ogg", "missing.ogg", "truncated.ogg"})
    EXPECT_FALSE(device_->LoadClip(kFixtures + file)) << file;
  EXPECT_EQ(log->Count("Audio: cannot load clip"), 3u);
}

// A WAV file whose headers are sound but whose sample format the mixer does not know: it loads,
// and decoding it reports once and leaves it silent.
TEST_F(SdlDeviceTest, UndecodableClipIsReportedOnceWhenDecoded) {
  test::TempFolder folder("undecodable_clip");
  const std::string file = (folder.path() / "unknown_format.wav").string();
  {
    auto le = [](uint32_t value, int bytes) {
      std::string out;
      for (int i = 0; i < bytes; ++i) out += char((value >> (8 * i)) & 0xff);
      return out;
    };
    const std::string samples(8820, '\0');
    const std::string fmt =
        le(0x1234, 2) + le(2, 2) + le(44100, 4) + le(176400, 4) + le(4, 2) + le(16, 2);
    const std::string body = "WAVEfmt " + le(16, 4) + fmt + "data" + le(8820, 4) + samples;
    std::ofstream(file, std::ios::binary) << "RIFF" << le(uint32_t(body.size()), 4) << body;
  }
  engine::ScopedLogCapture log;
  auto clip = device_->LoadClip(file);
  ASSERT_TRUE(clip);
  EXPECT_NEAR(clip->length(), 0.05, 1e-3);
  EXPECT_EQ(log->lines().size(), 0u);
  for (int update = 0; update < 4; ++update) device_->Update(0.25f);
  EXPECT_EQ(log->Count("Audio: cannot decode clip " + file), 1u);
  auto source = device_->CreateSource(AudioSourceKind::Sample);
  source->SetClip(clip);
  source->Play();
  source->PlayOneShot(clip);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(device_->oneShotsPlaying(), 0);
  EXPECT_EQ(log->lines().size(), 1u);
}

TEST(NoAudioOutput, OneLineThenTheSilentDeviceKeepsTheSameState) {
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  engine::ScopedLogCapture log;
  auto device = SdlAudioDevice::Open();
  unsetenv("SDL_AUDIODRIVER");
  EXPECT_FALSE(device);
  ASSERT_EQ(log->lines().size(), 1u);
  EXPECT_NE(log->texts()[0].find("Audio: no audio output, the game runs silent"),
            std::string::npos);

  backends::headless::SilentAudioDevice silent;
  auto clip = silent.LoadClip(kFixtures + "tone_300ms.ogg");
  ASSERT_TRUE(clip);
  EXPECT_NEAR(clip->length(), 0.3, 1e-3);
  auto source = silent.CreateSource(AudioSourceKind::Sample);
  source->SetClip(clip);
  source->Play();
  for (int i = 0; i < 17; ++i) silent.Update(1 / 60.f);
  EXPECT_TRUE(source->isPlaying());
  silent.Update(1 / 60.f);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(log->lines().size(), 1u);
}

}  // namespace
