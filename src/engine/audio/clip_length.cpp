#include "engine/audio/clip_length.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

namespace engine {
namespace {

uint64_t ReadLittleEndian(const uint8_t* p, int bytes) {
  uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | p[i];
  return value;
}

bool StartsWith(const std::vector<uint8_t>& data, size_t at, std::string_view text) {
  return at + text.size() <= data.size() && std::memcmp(&data[at], text.data(), text.size()) == 0;
}

// Ogg pages: "OggS", version, header type, granule position (8 bytes) at offset 6, serial,
// sequence, checksum, segment count at 26, the segment table, then the packet data.
std::optional<double> OggVorbisLength(const std::vector<uint8_t>& data, std::string& error) {
  constexpr size_t kPageHeader = 27;
  if (data.size() < kPageHeader + 1) {
    error = "truncated Ogg page";
    return std::nullopt;
  }
  const size_t firstPacket = kPageHeader + data[26];
  // Identification header: 0x01 "vorbis", version (4), channels (1), sample rate (4).
  if (!StartsWith(data, firstPacket, "\x01vorbis") || firstPacket + 16 > data.size()) {
    error = "not an Ogg Vorbis stream";
    return std::nullopt;
  }
  const uint64_t rate = ReadLittleEndian(&data[firstPacket + 12], 4);
  if (rate == 0) {
    error = "Vorbis sample rate of 0";
    return std::nullopt;
  }
  for (size_t at = data.size() - kPageHeader; at > 0; --at) {
    if (!StartsWith(data, at, "OggS")) continue;
    const uint64_t granule = ReadLittleEndian(&data[at + 6], 8);
    if (granule == UINT64_MAX) continue;  // a page on which no packet ends
    return double(granule) / double(rate);
  }
  error = "no final Ogg page";
  return std::nullopt;
}

// RIFF/WAVE: chunks of a four-letter id and a 32-bit size; "fmt " carries the byte rate at
// offset 8 of its data, "data" the samples.
std::optional<double> WavLength(const std::vector<uint8_t>& data, std::string& error) {
  uint64_t byteRate = 0;
  for (size_t at = 12; at + 8 <= data.size();) {
    const uint64_t size = ReadLittleEndian(&data[at + 4], 4);
    if (StartsWith(data, at, "fmt ") && size >= 16 && at + 8 + 16 <= data.size())
      byteRate = ReadLittleEndian(&data[at + 8 + 8], 4);
    if (StartsWith(data, at, "data")) {
      if (byteRate == 0) break;
      const uint64_t present = std::min<uint64_t>(size, data.size() - at - 8);
      return double(present) / double(byteRate);
    }
    at += 8 + size + (size & 1);
  }
  error = "WAV file without a format and data chunk";
  return std::nullopt;
}

}  // namespace

std::optional<double> ReadClipLength(const std::string& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open the file";
    return std::nullopt;
  }
  const std::vector<uint8_t> data{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
  if (StartsWith(data, 0, "OggS")) return OggVorbisLength(data, error);
  if (StartsWith(data, 0, "RIFF") && StartsWith(data, 8, "WAVE")) return WavLength(data, error);
  error = "neither OGG Vorbis nor WAV";
  return std::nullopt;
}

}  // namespace engine
