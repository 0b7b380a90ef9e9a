/*
 * Fills SoundManager and LevelSound from JSON templates. Each table pairs a field name with a
 * member, and Clip and Clips supply the readers that turn resource paths into loaded sounds
 * through the Audio service. A track whose file is still to come is handed to the sound manager,
 * which adds it later.
 */
#include "game/audio/sound_components.h"

#include <string>
#include <type_traits>

#include "engine/assets/field_table.h"
#include "engine/audio/audio.h"
#include "game/audio/level_sound.h"
#include "game/audio/sound_manager.h"

namespace game {
namespace {

using nlohmann::json;

// A clip named by resource path; a missing sound file is logged and leaves it empty.
template <class T>
engine::FieldOf<T> Clip(std::string_view name, platform::AudioClipPtr T::*member) {
  // The member pointer is captured, so one reader serves every clip field of either class. An
  // absent field or an empty path leaves the member as it was.
  return {name, [member](T& c, const json& f, std::string_view key, engine::TemplateContext& ctx) {
            std::string path;
            if (engine::ReadField(f, key, path, ctx) && !path.empty())
              c.*member = c.world().template Service<engine::Audio>().LoadClip(path);
          }};
}

// A list of clips: an array of resource paths. Files that cannot be loaded are left out; the
// sound manager's tracks whose files come after the start join their list when they come.
template <class T>
engine::FieldOf<T> Clips(std::string_view name, AudioClips T::*member) {
  // An absent field is accepted and leaves the list alone, but a value that is not an array is an
  // error.
  return {name, [member](T& c, const json& f, std::string_view key, engine::TemplateContext& ctx) {
            auto it = f.find(key);
            if (it == f.end()) return;
            if (!it->is_array())
              return ctx.Fail("field \"" + std::string(key) + "\" must be a list of clips");
            for (const json& path : *it) {
              if (!path.is_string())
                return ctx.Fail("field \"" + std::string(key) + "\" must be a list of clips");
              auto& audio = c.world().template Service<engine::Audio>();
              // Loaded clips are appended in template order; a late one joins at the end when it
              // comes. The constexpr test is needed because AddLateTrack is a SoundManager method,
              // and the template must also compile for other classes.
              if (auto clip = audio.LoadClip(path.get<std::string>()))
                (c.*member).push_back(std::move(clip));
              else if constexpr (std::is_same_v<T, SoundManager>)
                if (audio.ExpectedLater(path.get<std::string>()))
                  c.AddLateTrack(c.*member, path.get<std::string>());
            }
          }};
}

// Entries without Clip or Clips rely on the field table's own reading of the member's type.
const engine::FieldTable<SoundManager> kSoundManagerFields = {
    Clips("listMusicGamePlay", &SoundManager::listMusicGamePlay),
    Clips("listMusicMainMenu", &SoundManager::listMusicMainMenu),
    Clips("listMusicSelectLevel", &SoundManager::listMusicSelectLevel),
    Clips("listDialogWin", &SoundManager::listDialogWin),
    {"audioSource", &SoundManager::audioSource},
    {"backgroundSound", &SoundManager::backgroundSound},
    {"nextPageLevelAudioSource", &SoundManager::nextPageLevelAudioSource},
    {"drawAudioSource", &SoundManager::drawAudioSource},
    Clip("hintButton", &SoundManager::hintButton),
    Clip("mainButton", &SoundManager::mainButton),
    Clip("playButton", &SoundManager::playButton),
    Clips("winSound", &SoundManager::winSound),
    Clip("drawTrue", &SoundManager::drawTrue),
    Clip("drawFalse", &SoundManager::drawFalse),
};

const engine::FieldTable<LevelSound> kLevelSoundFields = {
    Clip("winSound", &LevelSound::winSound),
    Clip("loseSound", &LevelSound::loseSound),
};

}  // namespace

// The strings are the component names by which templates ask for these classes.
void RegisterSoundComponents(engine::ComponentRegistry& registry) {
  engine::RegisterTable(registry, "SoundManager", kSoundManagerFields);
  engine::RegisterTable(registry, "LevelSound", kLevelSoundFields);
}

}  // namespace game
