#pragma once
// Files and paths: the two folders the game keeps files in, and the file operations game code
// uses on them. A failed operation writes an error line and returns false (or nothing).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

class Paths {
 public:
  virtual ~Paths() = default;
  // Files that must last between runs (downloaded videos). The folder exists when returned.
  virtual std::string persistentDataPath() const = 0;
  // Files the system may clear (the shared picture). The folder exists when returned.
  virtual std::string temporaryCachePath() const = 0;
};

class Files {
 public:
  virtual ~Files() = default;
  // True for a regular file only.
  virtual bool Exists(const std::string& path) const = 0;
  // True when no file is at `path` afterwards (also when there was none).
  virtual bool Delete(const std::string& path) = 0;
  // Replaces the file as a whole: a reader, or a crash, sees the old content or the new one,
  // never a part. The file's folder is created when missing.
  virtual bool WriteAllBytes(const std::string& path, std::span<const std::uint8_t> bytes) = 0;
  virtual std::optional<std::vector<std::uint8_t>> ReadAllBytes(const std::string& path) const = 0;
};

}  // namespace platform
