#include "app/services.h"

#include "backends/headless/audio/silent_audio_device.h"
#include "backends/sdl/audio/sdl_audio_device.h"
#include "engine/assets/assets.h"
#include "engine/assets/templates.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_components.h"
#include "engine/core/app_events.h"
#include "engine/core/log.h"
#include "engine/render/render_context.h"
#include "game/audio/sound_components.h"

namespace app {

Services::Services(engine::World& world, const AppContext& context) : world_(world) {
  // Assets: templates and pictures by resource path.
  world.Service<engine::Assets>().SetRoot(context.assetDir);

  // Drawing: the device the renderer, cameras and render textures use.
  world.Service<engine::RenderContext>().device = &context.device;

  // Application life-cycle events, raised by the platform's event pump.
  world.Service<engine::AppEvents>();

  // Audio: the SDL mixer. A headless run, or a machine without audio output, plays on the silent
  // device, on which clips still "play" for their length, so the game behaves the same.
  std::shared_ptr<platform::AudioDevice> audio;
  if (context.headless)
    engine::Log::Info("Audio: headless run, the game runs silent");
  else
    audio = backends::sdl::SdlAudioDevice::Open();
  if (!audio) audio = std::make_shared<backends::headless::SilentAudioDevice>();
  world.Service<engine::Audio>().SetDevice(std::move(audio));
  auto& registry = world.Service<engine::Templates>().registry();
  engine::RegisterAudioComponents(registry);
  game::RegisterSoundComponents(registry);
}

Services::~Services() {
  world_.Service<engine::Audio>().SetDevice(nullptr);
  world_.Service<engine::RenderContext>().device = nullptr;
}

}  // namespace app
