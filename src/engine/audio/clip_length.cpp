#include "engine/audio/clip_length.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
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

// Up to `count` bytes of the file from `offset` (fewer at its end).
std::vector<uint8_t> ReadAt(std::ifstream& in, uint64_t offset, size_t count) {
  std::vector<uint8_t> bytes(count);
  in.clear();
  in.seekg(std::streamoff(offset));
  in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(count));
  bytes.resize(size_t(std::max<std::streamsize>(0, in.gcount())));
  return bytes;
}

// Ogg pages: "OggS", version, header type, granule position (8 bytes) at offset 6, serial,
// sequence, checksum, segment count at 26, the segment table, then the packet data. Only the
// first page and the file's last 64 KiB (where the last page starts) are read.
std::optional<double> OggVorbisLength(std::ifstream& in, uint64_t size, std::string& error) {
  constexpr size_t kPageHeader = 27;
  constexpr size_t kLongestPage = kPageHeader + 255 + 255 * 255;
  const std::vector<uint8_t> head = ReadAt(in, 0, kPageHeader + 255 + 16);
  if (head.size() < kPageHeader + 1) {
    error = "truncated Ogg page";
    return std::nullopt;
  }
  const size_t firstPacket = kPageHeader + head[26];
  // Identification header: 0x01 "vorbis", version (4), channels (1), sample rate (4).
  if (!StartsWith(head, firstPacket, "\x01vorbis") || firstPacket + 16 > head.size()) {
    error = "not an Ogg Vorbis stream";
    return std::nullopt;
  }
  const uint64_t rate = ReadLittleEndian(&head[firstPacket + 12], 4);
  if (rate == 0) {
    error = "Vorbis sample rate of 0";
    return std::nullopt;
  }
  const uint64_t tailStart = size > kLongestPage ? size - kLongestPage : 0;
  const std::vector<uint8_t> tail = ReadAt(in, tailStart, kLongestPage);
  for (size_t at = tail.size() - kPageHeader + 1; at-- > 0;) {
    if (tailStart + at == 0) break;  // the first page holds no audio
    if (!StartsWith(tail, at, "OggS")) continue;
    const uint64_t granule = ReadLittleEndian(&tail[at + 6], 8);
    if (granule == UINT64_MAX) continue;  // a page on which no packet ends
    return double(granule) / double(rate);
  }
  error = "no final Ogg page";
  return std::nullopt;
}

// RIFF/WAVE: chunks of a four-letter id and a 32-bit size; "fmt " carries the byte rate at
// offset 8 of its data, "data" the samples. Only the chunk headers are read.
std::optional<double> WavLength(std::ifstream& in, uint64_t size, std::string& error) {
  uint64_t byteRate = 0;
  for (uint64_t at = 12; at + 8 <= size;) {
    const std::vector<uint8_t> header = ReadAt(in, at, 8 + 16);
    if (header.size() < 8) break;
    const uint64_t chunkSize = ReadLittleEndian(&header[4], 4);
    if (StartsWith(header, 0, "fmt ") && chunkSize >= 16 && header.size() >= 8 + 16)
      byteRate = ReadLittleEndian(&header[8 + 8], 4);
    if (StartsWith(header, 0, "data")) {
      if (byteRate == 0) break;
      const uint64_t present = std::min<uint64_t>(chunkSize, size - at - 8);
      return double(present) / double(byteRate);
    }
    at += 8 + chunkSize + (chunkSize & 1);
  }
  error = "WAV file without a format and data chunk";
  return std::nullopt;
}

}  // namespace

std::optional<double> ReadClipLength(const std::string& file, std::string& error) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  const std::streamoff end = in ? std::streamoff(in.tellg()) : -1;
  if (!in || end < 0) {
    error = "cannot open the file";
    return std::nullopt;
  }
  const auto size = uint64_t(end);
  const std::vector<uint8_t> magic = ReadAt(in, 0, 12);
  if (StartsWith(magic, 0, "OggS")) return OggVorbisLength(in, size, error);
  if (StartsWith(magic, 0, "RIFF") && StartsWith(magic, 8, "WAVE"))
    return WavLength(in, size, error);
  error = "neither OGG Vorbis nor WAV";
  return std::nullopt;
}

}  // namespace engine
