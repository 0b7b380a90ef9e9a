#pragma once
// Writes OGG Vorbis files with libvorbisenc (variable bit rate).
#include <string>

#include "signal.h"

namespace audiosynth {

// `channels` 1 writes the left channel only. Quality -0.1 .. 1 (libvorbis VBR quality).
// False, with the reason in `error`, when the file cannot be written.
bool WriteOggVorbis(const std::string& path, const Stereo& signal, int channels, float quality,
                    std::string& error);

}  // namespace audiosynth
