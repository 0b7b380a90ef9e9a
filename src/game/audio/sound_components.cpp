/*
 * Builds the two sound components from template JSON. Each loader adds its component to the
 * object, checks the field names, then fills in clips and source references, with problems
 * reported through the shared template context. Clips are loaded through the world's audio service
 * while the template is being read.
 */
#include "game/audio/sound_components.h"

#include <string>

#include "engine/assets/template_fields.h"
#include "engine/assets/template_support.h"
#include "engine/audio/audio.h"
#include "game/audio/level_sound.h"
#include "game/audio/sound_manager.h"

namespace game {
namespace {

using nlohmann::json;

// A clip named by resource path; a missing sound file is logged and leaves it empty.
void ReadClip(engine::GameObject& o, const json& fields, std::string_view key,
              platform::AudioClipPtr& out, engine::TemplateContext& ctx) {
  std::string path;
  // An empty path skips the load and leaves `out` as it was.
  if (engine::ReadField(fields, key, path, ctx) && !path.empty())
    out = o.world().Service<engine::Audio>().LoadClip(path);
}

// A list of clips: an array of resource paths. Files that cannot be loaded are left out.
void ReadClips(engine::GameObject& o, const json& fields, std::string_view key, AudioClips& out,
               engine::TemplateContext& ctx) {
  auto it = fields.find(key);
  // An absent list is no failure here: `out` keeps what it had, which for a new component is
  // nothing.
  if (it == fields.end()) return;
  if (!it->is_array())
    return ctx.Fail("field \"" + std::string(key) + "\" must be a list of clips");
  for (const json& path : *it) {
    // Entries are checked as they are loaded, so clips ahead of a bad one are already in `out`
    // when the failure is reported: in ["a", 5], "a" has been loaded before 5 fails.
    if (!path.is_string())
      return ctx.Fail("field \"" + std::string(key) + "\" must be a list of clips");
    // A null clip must stay out of the list, since SoundManager::Pick could draw it and nothing
    // would play. Three paths with one missing file give two clips, each drawn half the time.
    if (auto clip = o.world().Service<engine::Audio>().LoadClip(path.get<std::string>()))
      out.push_back(std::move(clip));
  }
}

engine::Component* LoadSoundManager(engine::GameObject& o, const json& f,
                                    engine::TemplateContext& ctx) {
  auto* sound = o.AddComponent<SoundManager>();
  // After a failed check the component is still returned, with its lists, clips and references at
  // their defaults.
  if (!engine::CheckFields(
          f,
          {"listMusicGamePlay", "listMusicMainMenu", "listMusicSelectLevel", "listDialogWin",
           "audioSource", "backgroundSound", "nextPageLevelAudioSource", "drawAudioSource",
           "hintButton", "mainButton", "playButton", "winSound", "drawTrue", "drawFalse"},
          ctx))
    return sound;
  ReadClips(o, f, "listMusicGamePlay", sound->listMusicGamePlay, ctx);
  ReadClips(o, f, "listMusicMainMenu", sound->listMusicMainMenu, ctx);
  ReadClips(o, f, "listMusicSelectLevel", sound->listMusicSelectLevel, ctx);
  ReadClips(o, f, "listDialogWin", sound->listDialogWin, ctx);
  engine::ReadReference(f, "audioSource", sound->audioSource, ctx);
  engine::ReadReference(f, "backgroundSound", sound->backgroundSound, ctx);
  engine::ReadReference(f, "nextPageLevelAudioSource", sound->nextPageLevelAudioSource, ctx);
  engine::ReadReference(f, "drawAudioSource", sound->drawAudioSource, ctx);
  ReadClip(o, f, "hintButton", sound->hintButton, ctx);
  ReadClip(o, f, "mainButton", sound->mainButton, ctx);
  ReadClip(o, f, "playButton", sound->playButton, ctx);
  ReadClips(o, f, "winSound", sound->winSound, ctx);
  ReadClip(o, f, "drawTrue", sound->drawTrue, ctx);
  // Without this field the clip stays null, and PlayDrawFalse then does nothing because
  // PlayAudioClip ignores null.
  if (f.contains("drawFalse")) ReadClip(o, f, "drawFalse", sound->drawFalse, ctx);
  return sound;
}

engine::Component* LoadLevelSound(engine::GameObject& o, const json& f,
                                  engine::TemplateContext& ctx) {
  auto* level = o.AddComponent<LevelSound>();
  if (!engine::CheckFields(f, {"winSound", "loseSound"}, ctx)) return level;
  ReadClip(o, f, "winSound", level->winSound, ctx);
  ReadClip(o, f, "loseSound", level->loseSound, ctx);
  return level;
}

}  // namespace

void RegisterSoundComponents(engine::ComponentRegistry& registry) {
  registry.Register("SoundManager", engine::WithEnabled(LoadSoundManager));
  registry.Register("LevelSound", engine::WithEnabled(LoadLevelSound));
}

}  // namespace game
