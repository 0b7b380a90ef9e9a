#include "backends/sdl/audio/sdl_audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "engine/audio/clip_length.h"
#include "platform/log.h"

namespace backends::sdl {
namespace {

using platform::AudioClipPtr;
using platform::AudioSourceKind;

constexpr int kFrequency = 44100;
constexpr int kChunkFrames = 1024;
constexpr int kSourceChannels = 24;   // channels 0..23 belong to sources, one each
constexpr int kOneShotChannels = 24;  // the rest play one-shot effects
constexpr int kOneShotGroup = 1;
// Clips up to this length (effects) are decoded into memory ahead of use, one per device update
// after they are loaded; longer ones (music) only when first played on a non-streamed source.
constexpr double kDecodeAheadSeconds = 10.0;
// Decoding ahead waits for this much real time after the device opened: the start's first frames
// are long already (in a phone's browser, long enough to hold up the page), later ones have room.
constexpr double kDecodeAheadAfter = 1.0;

// Maps 0..1 to the mixer's 0..128: 0.5 becomes 64, while 0.3 gives 38.4 and rounds to 38. The
// clamp matters for negative input, since SDL_mixer takes a negative volume as a query and would
// leave the old one in place.
int MixVolume(float volume) {
  return int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

class SdlClip;
class SdlSource;

}  // namespace

// The open mixer, shared by the device, its clips and its sources: the output stays open until
// the last of them is gone, so none of them ever calls into a closed mixer.
struct SdlAudioDevice::Mixer {
  ~Mixer() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  // Hands out the channel at the end of the list, or -1 when all are taken. Open fills the list
  // from 23 down to 0, so the first source gets channel 0.
  int TakeChannel() {
    if (freeChannels.empty()) return -1;
    const int channel = freeChannels.back();
    freeChannels.pop_back();
    return channel;
  }
  void ReturnChannel(int channel) {
    Mix_HaltChannel(channel);
    freeChannels.push_back(channel);
  }

  std::vector<int> freeChannels;
  std::vector<SdlSource*> sources;
  bool paused = false;
  const void* streamOwner = nullptr;            // the source that has the music stream
  std::deque<std::weak_ptr<SdlClip>> toDecode;  // effects to decode ahead, in the order loaded
  int decodes = 0;                              // clips decoded into memory so far
};

namespace {

using Mixer = SdlAudioDevice::Mixer;

class SdlClip : public platform::AudioClip {
 public:
  SdlClip(std::shared_ptr<Mixer> mixer, std::string file, double length)
      : mixer_(std::move(mixer)), file_(std::move(file)), length_(length) {}
  ~SdlClip() override {
    if (music_) Mix_FreeMusic(music_);
    if (chunk_) Mix_FreeChunk(chunk_);
  }
  const std::string& file() const override { return file_; }
  double length() const override { return length_; }

  // Decodes the clip into memory on first use, unless it was decoded ahead.
  Mix_Chunk* chunk() {
    if (!chunk_ && !failed_) {
      chunk_ = Mix_LoadWAV(file_.c_str());
      if (chunk_)
        ++mixer_->decodes;
      else
        Fail();
    }
    return chunk_;
  }
  bool decodedOrFailed() const { return chunk_ || failed_; }
  Mix_Music* music() {
    if (!music_ && !failed_) {
      music_ = Mix_LoadMUS(file_.c_str());
      if (!music_) Fail();
    }
    return music_;
  }

 private:
  // One failure blocks further loading in either form, so a bad file is logged once and not again
  // at each Play.
  void Fail() {
    failed_ = true;
    platform::Log::Error("Audio: cannot decode clip " + file_ + ": " + Mix_GetError());
  }

  std::shared_ptr<Mixer> mixer_;
  std::string file_;
  double length_;
  Mix_Chunk* chunk_ = nullptr;
  Mix_Music* music_ = nullptr;
  bool failed_ = false;
};

SdlClip* AsSdlClip(const AudioClipPtr& clip) {
  auto* sdlClip = dynamic_cast<SdlClip*>(clip.get());
  if (clip && !sdlClip)
    platform::Log::Error("Audio: clip " + clip->file() + " is not a mixer clip");
  return sdlClip;
}

class SdlSource : public platform::AudioSource {
 public:
  SdlSource(std::shared_ptr<Mixer> mixer, AudioSourceKind kind)
      : mixer_(std::move(mixer)), kind_(kind) {
    if (kind_ == AudioSourceKind::Sample) {
      channel_ = mixer_->TakeChannel();
      if (channel_ < 0) platform::Log::Error("Audio: out of mixer channels, a source stays silent");
    }
    mixer_->sources.push_back(this);
  }
  ~SdlSource() override {
    Stop();
    if (channel_ >= 0) mixer_->ReturnChannel(channel_);
    std::erase(mixer_->sources, this);
  }

  void SetClip(AudioClipPtr clip) override {
    // Ends playback before the old clip is let go. time() relies on this too: started_ is set only
    // after a clip proved usable, and a change of clip clears it.
    Stop();
    clip_ = std::move(clip);
  }
  const AudioClipPtr& clip() const override { return clip_; }

  void SetVolume(float volume) override {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    // The music volume belongs to the whole mixer, so only the source that has the stream may
    // change it; another applies its own in Play.
    if (ownsStream()) Mix_VolumeMusic(MixVolume(volume_));
    if (channel_ >= 0) Mix_Volume(channel_, MixVolume(volume_));
  }
  float volume() const override { return volume_; }
  void SetLoop(bool loop) override { loop_ = loop; }
  bool loop() const override { return loop_; }

  void Play() override {
    SdlClip* clip = AsSdlClip(clip_);
    if (!clip) return;
    // Cleared before the early returns, so a Play that fails leaves the source not playing.
    started_ = paused_ = false;
    position_ = 0;
    if (kind_ == AudioSourceKind::Stream) {
      Mix_Music* music = clip->music();
      if (!music) return;
      mixer_->streamOwner = this;  // takes the stream from any other streamed source
      Mix_VolumeMusic(MixVolume(volume_));
      // Music takes the number of plays, so 1 plays it once; the channel call below takes the
      // number of repeats, so there 0 does. In both, -1 loops without end.
      if (Mix_PlayMusic(music, loop_ ? -1 : 1) != 0) return LogPlayFailure();
      // Music started during the device's pause is held at its beginning until SetPaused(false).
      if (mixer_->paused) Mix_PauseMusic();
    } else {
      Mix_Chunk* chunk = clip->chunk();
      if (!chunk || channel_ < 0) return;
      Mix_Volume(channel_, MixVolume(volume_));
      if (Mix_PlayChannel(channel_, chunk, loop_ ? -1 : 0) < 0) return LogPlayFailure();
      if (mixer_->paused) Mix_Pause(channel_);
    }
    started_ = true;
  }

  void Stop() override {
    if (ownsStream()) {
      Mix_HaltMusic();
      mixer_->streamOwner = nullptr;
    }
    if (channel_ >= 0) Mix_HaltChannel(channel_);
    started_ = paused_ = false;
    position_ = 0;
  }

  void Pause() override {
    if (!isPlaying()) return;
    paused_ = true;
    if (kind_ == AudioSourceKind::Stream)
      Mix_PauseMusic();
    else
      Mix_Pause(channel_);
  }
  void UnPause() override {
    if (!paused_) return;
    paused_ = false;
    if (mixer_->paused) return;  // the device resumes it with everything else
    if (kind_ == AudioSourceKind::Stream)
      Mix_ResumeMusic();
    else
      Mix_Resume(channel_);
  }
  // The mixer counts paused channels and paused music as playing; paused_ tells them apart.
  bool sounding() const {
    if (!started_) return false;
    if (kind_ == AudioSourceKind::Stream) return ownsStream() && Mix_PlayingMusic();
    return channel_ >= 0 && Mix_Playing(channel_);
  }
  bool isPlaying() const override { return sounding() && !paused_; }
  bool paused() const { return paused_ && sounding(); }

  double time() const override {
    if (!sounding()) return 0;
    if (kind_ == AudioSourceKind::Stream) {
      const double position = Mix_GetMusicPosition(AsSdlClip(clip_)->music());
      // The mixer gives a negative position when the decoder cannot tell it. The stream then
      // reports position_, which stays 0 because Advance skips streams.
      if (position >= 0) return position;
    }
    return position_;
  }

  void PlayOneShot(const AudioClipPtr& clip, float volumeScale) override {
    SdlClip* sdlClip = AsSdlClip(clip);
    Mix_Chunk* chunk = sdlClip ? sdlClip->chunk() : nullptr;
    if (!chunk) return;
    int channel = Mix_GroupAvailable(kOneShotGroup);
    if (channel < 0) {
      channel = Mix_GroupOldest(kOneShotGroup);  // all busy: the oldest effect gives way
      Mix_HaltChannel(channel);
    }
    // The channel still has the volume of its previous effect, so it is set each time: volume_ 0.5
    // with a scale of 0.5 gives 32. A later SetVolume does not reach an effect already started.
    Mix_Volume(channel, MixVolume(volume_ * volumeScale));
    if (Mix_PlayChannel(channel, chunk, 0) < 0) return LogPlayFailure();
    if (mixer_->paused) Mix_Pause(channel);
  }

  // Channel sources count their own time; the mixer tells the stream's position.
  void Advance(double dt) {
    if (!isPlaying() || kind_ == AudioSourceKind::Stream) return;
    position_ += dt;
    const double length = clip_->length();
    // With a length of 2 s, a position of 1.9 and a step of 0.3, a loop wraps to 0.2 and a single
    // play stops at 2. A length of 0 means unknown and leaves the count without a bound.
    if (length > 0) position_ = loop_ ? std::fmod(position_, length) : std::min(position_, length);
  }

  // After the device resumed everything: what was paused on its own stays paused.
  void KeepOwnPause() {
    if (!paused()) return;
    if (kind_ == AudioSourceKind::Stream)
      Mix_PauseMusic();
    else
      Mix_Pause(channel_);
  }

 private:
  bool ownsStream() const { return mixer_->streamOwner == this; }
  void LogPlayFailure() const {
    platform::Log::Error("Audio: cannot play clip " + clip_->file() + ": " + Mix_GetError());
  }

  std::shared_ptr<Mixer> mixer_;
  AudioSourceKind kind_;
  int channel_ = -1;
  AudioClipPtr clip_;
  float volume_ = 1;
  bool loop_ = false;
  bool started_ = false;
  bool paused_ = false;
  double position_ = 0;
};

}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    platform::Log::Info(std::string("Audio: no audio output, the game runs silent: ") +
                        SDL_GetError());
    return nullptr;
  }
  if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
    platform::Log::Error(std::string("Audio: no OGG Vorbis decoder: ") + Mix_GetError());
  if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, kChunkFrames) != 0) {
    platform::Log::Info(std::string("Audio: no audio output, the game runs silent: ") +
                        Mix_GetError());
    // No Mixer exists yet whose destructor would clean up, so both initialisations are undone by
    // hand.
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  auto mixer = std::make_shared<Mixer>();
  Mix_AllocateChannels(kSourceChannels + kOneShotChannels);
  Mix_ReserveChannels(kSourceChannels);
  Mix_GroupChannels(kSourceChannels, kSourceChannels + kOneShotChannels - 1, kOneShotGroup);
  for (int channel = kSourceChannels - 1; channel >= 0; --channel)
    mixer->freeChannels.push_back(channel);
  return std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(std::move(mixer)));
}

SdlAudioDevice::SdlAudioDevice(std::shared_ptr<Mixer> mixer) : mixer_(std::move(mixer)) {
  const char* driver = SDL_GetCurrentAudioDriver();
  platform::Log::Info(std::string("Audio: output open on ") + (driver ? driver : "?"));
}

SdlAudioDevice::~SdlAudioDevice() = default;

platform::AudioClipPtr SdlAudioDevice::LoadClip(const std::string& file) {
  // The file's headers check it and give its length; decoding waits for a later update (or the
  // first play), so loading a scene's clips costs next to nothing.
  std::string error;
  const auto length = engine::ReadClipLength(file, error);
  if (!length) {
    platform::Log::Error("Audio: cannot load clip " + file + ": " + error);
    return nullptr;
  }
  auto clip = std::make_shared<SdlClip>(mixer_, file, *length);
  if (*length <= kDecodeAheadSeconds) mixer_->toDecode.push_back(clip);
  return clip;
}

std::unique_ptr<platform::AudioSource> SdlAudioDevice::CreateSource(AudioSourceKind kind) {
  return std::make_unique<SdlSource>(mixer_, kind);
}

void SdlAudioDevice::SetPaused(bool paused) {
  if (paused == mixer_->paused) return;
  mixer_->paused = paused;
  if (paused) {
    Mix_Pause(-1);
    Mix_PauseMusic();
    return;
  }
  // This wakes every channel, including those of sources paused on their own, so the loop that
  // pauses these again must come after it.
  Mix_Resume(-1);
  Mix_ResumeMusic();
  for (SdlSource* source : mixer_->sources) source->KeepOwnPause();
}
bool SdlAudioDevice::paused() const { return mixer_->paused; }

void SdlAudioDevice::Update(float unscaledDeltaTime) {
  secondsUpdated_ += unscaledDeltaTime;
  if (secondsUpdated_ >= kDecodeAheadAfter) DecodeNextClip();
  if (mixer_->paused) return;
  for (SdlSource* source : mixer_->sources) source->Advance(unscaledDeltaTime);
}

// One clip a frame keeps the cost of a frame to one effect's decoding (a few milliseconds for
// the longest, a win jingle of about three seconds).
void SdlAudioDevice::DecodeNextClip() {
  auto& queue = mixer_->toDecode;
  while (!queue.empty()) {
    const std::shared_ptr<SdlClip> clip = queue.front().lock();
    queue.pop_front();
    if (!clip || clip->decodedOrFailed()) continue;  // gone, or played before its turn
    clip->chunk();
    return;
  }
}

int SdlAudioDevice::clipsDecoded() const { return mixer_->decodes; }

// Effects held by the device's pause count too, since the mixer still reports their channels as
// playing.
int SdlAudioDevice::oneShotsPlaying() const {
  int count = 0;
  for (int channel = kSourceChannels; channel < kSourceChannels + kOneShotChannels; ++channel)
    count += Mix_Playing(channel) ? 1 : 0;
  return count;
}

}  // namespace backends::sdl
