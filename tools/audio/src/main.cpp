// audio_synth: writes the game's music and sound effects as OGG Vorbis files.
//
//   audio_synth --out assets/audio            every file, with its length and loudness
//   audio_synth --out /tmp/a --only music/menu_1
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <string>

#include "catalogue.h"
#include "loudness.h"
#include "ogg_writer.h"

// Walks the catalogue, rendering, writing and reporting one file at a time, and returns 1 if a
// write fails or nothing matched.
int main(int argc, char** argv) {
  CLI::App app("Synthesises the game's music and sound effects");
  std::string out = "assets/audio";
  std::string only;
  app.add_option("--out", out, "Folder to write into (music/, sfx/, win/, jingle/ below it)");
  app.add_option("--only", only, "Write only this file (e.g. music/menu_1)");
  // This macro returns from main itself on a parse error or a help request.
  CLI11_PARSE(app, argc, argv);

  bool found = false;
  for (const audiosynth::Output& output : audiosynth::Catalogue()) {
    // The match is exact and without extension, but the loop runs on after a hit.
    if (!only.empty() && output.path != only) continue;
    found = true;
    const audiosynth::Stereo signal = audiosynth::Produce(output);
    const std::filesystem::path file = std::filesystem::path(out) / (output.path + ".ogg");
    // Catalogue paths contain a subfolder: music/menu_1 needs assets/audio/music to exist before
    // the writer opens its file.
    std::filesystem::create_directories(file.parent_path());
    std::string error;
    if (!audiosynth::WriteOggVorbis(file.string(), signal, output.channels, output.quality,
                                    error)) {
      std::fprintf(stderr, "audio_synth: %s: %s\n", file.c_str(), error.c_str());
      // Stops at the first failure; files written earlier stay in place.
      return 1;
    }
    // The figures describe the signal before encoding, while the byte count is read from the
    // finished file.
    const auto levels = audiosynth::Measure(signal);
    std::printf("%-22s %6.2f s  %s  RMS %6.1f dBFS  peak %5.1f dBFS  %7ju bytes\n",
                output.path.c_str(), double(signal.size()) / audiosynth::kRate,
                output.channels == 2 ? "stereo" : "mono  ", levels.rmsDb, levels.peakDb,
                std::uintmax_t(std::filesystem::file_size(file)));
  }
  if (!found) {
    std::fprintf(stderr, "audio_synth: no file named %s\n", only.c_str());
    return 1;
  }
  return 0;
}
