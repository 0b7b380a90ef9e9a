/*
 * Fills one component registry by handing it to the register function of each engine module and
 * then of each game module, with one type added directly at the end.
 */
#include "game/game_components.h"

#include "engine/audio/audio_components.h"
#include "engine/listview/list_view_components.h"
#include "engine/physics/physics_components.h"
#include "engine/render/render_components.h"
#include "engine/tween/tween_components.h"
#include "engine/ui/ui_components.h"
#include "engine/video/video_components.h"
#include "game/ads/ads_components.h"
#include "game/audio/sound_components.h"
#include "game/consent/consent_components.h"
#include "game/core/core_components.h"
#include "game/crosspromo/crosspromo_components.h"
#include "game/remote/service_control.h"
#include "game/screens/screen_components.h"

namespace game {

// A new module needs both its include above and its call here, or templates that name its types
// will not find them through this function.
void RegisterGameComponents(engine::ComponentRegistry& registry) {
  engine::RegisterPhysicsComponents(registry);
  engine::RegisterUiComponents(registry);
  engine::RegisterRenderComponents(registry);
  engine::RegisterAudioComponents(registry);
  engine::RegisterVideoComponents(registry);
  engine::RegisterTweenComponents(registry);
  engine::RegisterListViewComponents(registry);
  RegisterCoreComponents(registry);
  RegisterSoundComponents(registry);
  RegisterAdsComponents(registry);
  RegisterCrossPromoComponents(registry);
  RegisterScreenComponents(registry);
  RegisterConsentComponents(registry);
  // Registered here by its name, without a module function of its own.
  registry.RegisterPlain<ServiceControl>("ServiceControl");  // the remote configuration
}

}  // namespace game
