#pragma once
// The audio device: clips loaded from files, and sources that play them. The SDL backend mixes
// them with SDL2_mixer; the headless backend keeps the same state silently (a clip "plays" for its
// length as read from the file) and its recording double notes every call for tests.
//
// A source plays its own clip (Play, Stop, Pause, looping, a volume that may change every frame)
// and fires one-shot effects that overlap one another and the source's own clip. A streamed
// source plays its clip from the file as it goes (the device's one music stream: starting a
// second streamed source takes the stream over); other sources play clips decoded into memory.
//
// Everything is called from the main thread.
#include <memory>
#include <string>

namespace platform {

class AudioClip {
 public:
  virtual ~AudioClip() = default;
  // The file the clip was loaded from.
  virtual const std::string& file() const = 0;
  // Length in seconds, as read from the file.
  virtual double length() const = 0;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

class AudioSource {
 public:
  virtual ~AudioSource() = default;

  // A new clip stops what the source was playing; nullptr unloads it.
  virtual void SetClip(AudioClipPtr clip) = 0;
  virtual const AudioClipPtr& clip() const = 0;

  virtual void SetVolume(float volume) = 0;  // 0..1, clamped
  virtual float volume() const = 0;
  virtual void SetLoop(bool loop) = 0;  // takes effect at the next Play
  virtual bool loop() const = 0;

  // Starts the clip from its beginning (also when it is playing or paused).
  virtual void Play() = 0;
  virtual void Stop() = 0;
  virtual void Pause() = 0;
  virtual void UnPause() = 0;
  // The source's own clip is sounding: started, not paused, not stopped, not past its end.
  // One-shot effects do not count.
  virtual bool isPlaying() const = 0;
  // Seconds into the clip (within the current loop) while playing or paused; 0 otherwise.
  virtual double time() const = 0;

  // Plays `clip` once at volume() * volumeScale, overlapping everything else; it is not cut off
  // by Stop or by a later one-shot.
  virtual void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f) = 0;
};

enum class AudioSourceKind { Sample, Stream };

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  // Loads an OGG Vorbis or WAV file. Returns nullptr (after an error line) when it cannot be read:
  // missing, or without the headers of either format. Loading reads the headers only; a device
  // that decodes (ahead of use or at the first play) reports audio data it cannot decode then,
  // with one error line, and the clip stays silent.
  virtual AudioClipPtr LoadClip(const std::string& file) = 0;
  virtual std::unique_ptr<AudioSource> CreateSource(AudioSourceKind kind) = 0;

  // The application went to the background (true) or came back: everything that sounds pauses
  // and later resumes where it was; sources paused on their own stay paused.
  virtual void SetPaused(bool paused) = 0;
  virtual bool paused() const = 0;

  // Once per frame with the frame's real (unscaled) time step.
  virtual void Update(float unscaledDeltaTime) = 0;

  // True when nothing is heard (no audio output on this machine).
  virtual bool silent() const = 0;
};

}  // namespace platform
