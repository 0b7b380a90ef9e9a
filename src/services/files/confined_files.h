#pragma once
// File operations confined to the game's two folders: a path outside them (after
// resolving "..", and symbolic links of existing folders) is refused with an error line, so a
// name that arrives from outside cannot reach other files. Writes go through the checked atomic
// write, and only regular files are read or replaced.
#include <filesystem>
#include <memory>

#include "platform/files.h"

namespace services {

class ConfinedFiles : public platform::Files {
 public:
  explicit ConfinedFiles(std::shared_ptr<const platform::Paths> paths) : paths_(std::move(paths)) {}

  bool Exists(const std::string& path) const override;
  bool Delete(const std::string& path) override;
  bool WriteAllBytes(const std::string& path, std::span<const std::uint8_t> bytes) override;
  std::optional<std::vector<std::uint8_t>> ReadAllBytes(const std::string& path) const override;

 private:
  // The path resolved, when it lies inside one of the game's folders; empty (after an error
  // line naming `operation`) otherwise.
  std::filesystem::path Confine(const std::string& path, const char* operation) const;

  std::shared_ptr<const platform::Paths> paths_;
};

}  // namespace services
