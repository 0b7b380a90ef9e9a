/*
 * Encodes a buffer of float samples into an OGG Vorbis file in a single pass. Samples enter the
 * analysis state in chunks, leave it as blocks, become packets and then pages, and each stage is
 * drained before the next chunk goes in. The libvorbis and libogg state sits in one object whose
 * destructor releases it on every return path. A failed write is remembered while encoding runs
 * on, and is reported at the end.
 */
#include "ogg_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace audiosynth {
namespace {

struct Encoder {
  vorbis_info info;
  vorbis_comment comment;
  vorbis_dsp_state dsp;
  vorbis_block block;
  ogg_stream_state stream;
  // Set once dsp, block and stream are initialised. The constructor sets up only info and comment,
  // so an early return must not clear the other three.
  bool analysis = false;
  Encoder() {
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
  }
  ~Encoder() {
    if (analysis) {
      // Clearing runs in reverse order of the setup: the block belongs to dsp, and dsp refers to
      // info, so info goes last.
      ogg_stream_clear(&stream);
      vorbis_block_clear(&block);
      vorbis_dsp_clear(&dsp);
    }
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
  }
};

bool WritePage(std::FILE* file, const ogg_page& page) {
  return std::fwrite(page.header, 1, size_t(page.header_len), file) == size_t(page.header_len) &&
         std::fwrite(page.body, 1, size_t(page.body_len), file) == size_t(page.body_len);
}

}  // namespace

bool WriteOggVorbis(const std::string& path, const Stereo& signal, int channels, float quality,
                    std::string& error) {
  Encoder enc;
  if (vorbis_encode_init_vbr(&enc.info, channels, kRate, quality) != 0) {
    error = "the Vorbis encoder refused the settings";
    return false;
  }
  vorbis_comment_add_tag(&enc.comment, "ENCODER", "tools/audio (audio_synth)");
  vorbis_analysis_init(&enc.dsp, &enc.info);
  vorbis_block_init(&enc.dsp, &enc.block);
  ogg_stream_init(&enc.stream, 1);  // a fixed serial number: the same bytes on every run
  enc.analysis = true;

  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) {
    error = "cannot open the file for writing";
    return false;
  }
  bool ok = true;
  ogg_packet header, commentHeader, codeHeader;
  vorbis_analysis_headerout(&enc.dsp, &enc.comment, &header, &commentHeader, &codeHeader);
  ogg_stream_packetin(&enc.stream, &header);
  ogg_stream_packetin(&enc.stream, &commentHeader);
  ogg_stream_packetin(&enc.stream, &codeHeader);
  // Flushing, unlike pageout, forces out pages that are not full, so the audio starts on a fresh
  // page after the three headers, as Vorbis in Ogg requires.
  ogg_page page;
  while (ogg_stream_flush(&enc.stream, &page)) ok = ok && WritePage(file.get(), page);

  constexpr size_t kBlock = 4096;
  size_t at = 0;
  bool ended = false;
  while (!ended) {
    // The subtraction cannot wrap below zero, as `at` grows only by n. 10000 frames give chunks of
    // 4096, 4096 and 1808, then 0, which ends the stream; an empty signal ends it at once.
    const size_t n = std::min(kBlock, signal.size() - at);
    if (n == 0) {
      vorbis_analysis_wrote(&enc.dsp, 0);  // the end of the stream: the encoder flushes
      ended = true;
    } else {
      float** buffer = vorbis_analysis_buffer(&enc.dsp, int(n));
      for (size_t i = 0; i < n; ++i) {
        buffer[0][i] = signal.left[at + i];
        if (channels == 2) buffer[1][i] = signal.right[at + i];
      }
      vorbis_analysis_wrote(&enc.dsp, int(n));
      at += n;
    }
    while (vorbis_analysis_blockout(&enc.dsp, &enc.block) == 1) {
      vorbis_analysis(&enc.block, nullptr);
      vorbis_bitrate_addblock(&enc.block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&enc.dsp, &packet)) {
        ogg_stream_packetin(&enc.stream, &packet);
        while (ogg_stream_pageout(&enc.stream, &page)) ok = ok && WritePage(file.get(), page);
      }
    }
  }
  while (ogg_stream_flush(&enc.stream, &page)) ok = ok && WritePage(file.get(), page);
  if (!ok) error = "writing the file failed";
  return ok;
}

}  // namespace audiosynth
