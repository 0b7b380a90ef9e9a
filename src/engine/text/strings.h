#pragma once
// Strings: every text the player sees, by key, in the player's language. The catalogue is a
// folder of JSON files, one a language ("en.json", "pt-BR.json"), each an object of key to text.
// English is the fallback: a key a language lacks is shown in English, a key no file has as the
// key itself (after an error line). Texts may hold numbered slots, "{0}", filled by Format.
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Strings {
 public:
  static constexpr std::string_view Fallback = "en";

  // Loads the catalogue of the first of `preferred` (language tags such as "de", "pt-BR",
  // "pt_BR", "en-US", best first) that the folder has, matched by the whole tag and then by its
  // language alone; English when none matches.
  static void Load(const std::filesystem::path& folder, const std::vector<std::string>& preferred);
  // The language loaded ("en" before any load).
  static const std::string& language();
  // The languages the folder has, from its file names, sorted.
  static std::vector<std::string> Available(const std::filesystem::path& folder);
  // The language of `folder` that `preferred` picks, as Load does.
  static std::string Pick(const std::filesystem::path& folder,
                          const std::vector<std::string>& preferred);

  static std::string Get(std::string_view key);
  static std::string Format(std::string_view key, std::initializer_list<std::string> values);
};

// The text of `key`: Strings::Get.
inline std::string Tr(std::string_view key) { return Strings::Get(key); }

}  // namespace engine
