/*
 * Registers the loader that adds an AudioSource to an object and fills it in from template fields.
 */
#include "engine/audio/audio_components.h"

#include "engine/assets/template_fields.h"
#include "engine/assets/template_support.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"

namespace engine {

void RegisterAudioComponents(ComponentRegistry& registry) {
  registry.Register("AudioSource",
                    [](GameObject& o, const nlohmann::json& f, TemplateContext& ctx) -> Component* {
                      // On an object that is already active, this awakens and enables the
                      // component before its fields are read.
                      auto* source = o.AddComponent<AudioSource>();
                      std::string clip;
                      float volume = 1;
                      bool loop = false;
                      // Read straight into the component. Nothing below makes the device source,
                      // so the value still decides its kind on first use.
                      ReadField(f, "streamed", source->streamed, ctx);
                      ReadField(f, "playOnAwake", source->playOnAwake, ctx);
                      ReadField(f, "volume", volume, ctx);
                      ReadField(f, "loop", loop, ctx);
                      // A missing sound file is logged by the loader and leaves the source without
                      // a clip.
                      if (ReadField(f, "clip", clip, ctx) && !clip.empty())
                        source->SetClip(o.world().Service<Audio>().LoadClip(clip));
                      // The setter clamps, so a volume of 1.5 in a template becomes 1.
                      source->SetVolume(volume);
                      source->SetLoop(loop);
                      return source;
                    });
}

}  // namespace engine
