#include "engine/audio/audio_components.h"

#include <string>

#include "engine/assets/field_table.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"

namespace engine {

namespace {

const FieldTable<AudioSource> kAudioSourceFields = {
    {"streamed", &AudioSource::streamed},
    {"playOnAwake", &AudioSource::playOnAwake},
    Property<AudioSource>("volume", &AudioSource::volume, &AudioSource::SetVolume),
    Property<AudioSource>("loop", &AudioSource::loop, &AudioSource::SetLoop),
    // A missing sound file is logged by the loader and leaves the source without a clip.
    {"clip",
     [](AudioSource& source, const nlohmann::json& f, std::string_view key, TemplateContext& ctx) {
       std::string clip;
       if (ReadField(f, key, clip, ctx) && !clip.empty())
         source.SetClip(source.world().Service<Audio>().LoadClip(clip));
     }},
};

}  // namespace

void RegisterAudioComponents(ComponentRegistry& registry) {
  RegisterTable(registry, "AudioSource", kAudioSourceFields);
}

}  // namespace engine
