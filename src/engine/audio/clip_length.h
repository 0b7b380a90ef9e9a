#pragma once
// The length of a sound file read from its headers, without decoding it: OGG Vorbis (sample rate
// from the identification header, sample count from the last page's granule position) and WAV
// (PCM data size over the byte rate), reading only the few parts of the file that hold them. The
// silent device's clips play for this length; the mixer device checks a file with it at load.
#include <optional>
#include <string>

namespace engine {

// Seconds, or nothing (with the reason in `error`) when the file is not a readable OGG Vorbis or
// WAV file.
std::optional<double> ReadClipLength(const std::string& file, std::string& error);

}  // namespace engine
