/*
 * Picks a language from the files in a folder, loads its texts beside the English ones and answers
 * lookups by key. Load parses both catalogues and then swaps them into one process-wide state
 * under its mutex; Get searches the chosen texts, then English, then returns the key. Format
 * builds on Get and fills the numbered slots in its own copy of the text.
 */
#include "engine/text/strings.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/storage/regular_file.h"

namespace engine {

namespace {

using Catalogue = std::map<std::string, std::string, std::less<>>;

struct State {
  std::mutex mutex;
  std::string language{Strings::Fallback};
  // The transparent std::less<> lets Get search by string_view without building a string.
  Catalogue chosen, fallback;
  std::set<std::string, std::less<>> reported;  // missing keys already logged
};

State& state() {
  static State s;
  return s;
}

// "pt_BR" and "pt-br" read as "pt-BR"; "DE" as "de".
std::string Normalised(std::string tag) {
  std::replace(tag.begin(), tag.end(), '_', '-');
  // Without a dash this is npos, so the loop lowers the whole tag.
  const size_t dash = tag.find('-');
  for (size_t i = 0; i < tag.size(); ++i)
    tag[i] = static_cast<char>(i < dash ? std::tolower(static_cast<unsigned char>(tag[i]))
                                        : std::toupper(static_cast<unsigned char>(tag[i])));
  return tag;
}

Catalogue Read(const std::filesystem::path& file) {
  Catalogue texts;
  std::error_code error;
  const std::optional<std::string> text = ReadRegularFile(file, error);
  if (!text) {
    Log::Error("Strings: no catalogue " + file.string() + ": " + error.message());
    return texts;
  }
  // With exceptions turned off, malformed JSON comes back as a discarded value, which the next
  // check catches.
  const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Error("Strings: the catalogue is not a JSON object of texts: " + file.string());
    return texts;
  }
  for (const auto& [key, text] : doc.items()) {
    if (text.is_string())
      texts.emplace(key, text.get<std::string>());
    else
      Log::Error("Strings: " + file.string() + ": \"" + key + "\" is not a text");
  }
  return texts;
}

}  // namespace

std::vector<std::string> Strings::Available(const std::filesystem::path& folder) {
  std::vector<std::string> languages;
  std::error_code error;
  // A folder that cannot be opened yields no entries, so the list is empty and Pick falls back to
  // English.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    if (entry.path().extension() == ".json" && entry.is_regular_file(error))
      languages.push_back(entry.path().stem().string());
  std::sort(languages.begin(), languages.end());
  return languages;
}

std::string Strings::Pick(const std::filesystem::path& folder,
                          const std::vector<std::string>& preferred) {
  // The list is sorted, so the prefix search below takes the first match by name: with "pt-BR" and
  // "pt-PT" present, "pt" gives "pt-BR".
  const std::vector<std::string> available = Available(folder);
  auto has = [&](const std::string& language) {
    return std::find(available.begin(), available.end(), language) != available.end();
  };
  // Each preference is tried in full before the next one: "de-AT" settles for "de" even if a later
  // preference matches exactly.
  for (const std::string& wanted : preferred) {
    std::string tag = Normalised(wanted);
    if (tag.empty()) continue;
    if (has(tag)) return tag;
    std::string language = tag.substr(0, tag.find('-'));
    if (has(language)) return language;
    // "pt" picks "pt-BR" when that is the only Portuguese there is.
    for (const std::string& candidate : available)
      if (candidate.starts_with(language + "-")) return candidate;
  }
  return std::string(Fallback);
}

void Strings::Load(const std::filesystem::path& folder, const std::vector<std::string>& preferred) {
  const std::string language = Pick(folder, preferred);
  Catalogue fallback = Read(folder / (std::string(Fallback) + ".json"));
  // For English the chosen catalogue stays empty, as the fallback already holds the same texts.
  Catalogue chosen = language == Fallback ? Catalogue{} : Read(folder / (language + ".json"));
  State& s = state();
  // Locked only after both files are read, so Get in other threads does not wait for the disk.
  std::lock_guard lock(s.mutex);
  s.language = language;
  s.fallback = std::move(fallback);
  s.chosen = std::move(chosen);
  s.reported.clear();
  Log::Info("Strings: language " + language);
}

const std::string& Strings::language() { return state().language; }

std::string Strings::Get(std::string_view key) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (auto it = s.chosen.find(key); it != s.chosen.end()) return it->second;
  if (auto it = s.fallback.find(key); it != s.fallback.end()) return it->second;
  // The insertion succeeds once per key until the next Load clears the set, so a text asked for
  // every frame logs one error.
  if (s.reported.emplace(key).second) Log::Error("Strings: no text for " + std::string(key));
  return std::string(key);
}

std::string Strings::Format(std::string_view key, std::initializer_list<std::string> values) {
  std::string text = Get(key);
  size_t index = 0;
  for (const std::string& value : values) {
    const std::string slot = "{" + std::to_string(index++) + "}";
    // The search resumes behind the inserted value, so a value that contains its own slot, such as
    // "{0}" for slot 0, cannot loop forever.
    for (size_t at = text.find(slot); at != std::string::npos;
         at = text.find(slot, at + value.size()))
      text.replace(at, slot.size(), value);
  }
  return text;
}

}  // namespace engine
