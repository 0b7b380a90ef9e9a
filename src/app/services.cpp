#include "app/services.h"

#include "engine/assets/assets.h"
#include "engine/core/app_events.h"
#include "engine/render/render_context.h"

namespace app {

Services::Services(engine::World& world, const AppContext& context) : world_(world) {
  // Assets: templates and pictures by resource path.
  world.Service<engine::Assets>().SetRoot(context.assetDir);

  // Drawing: the device the renderer, cameras and render textures use.
  world.Service<engine::RenderContext>().device = &context.device;

  // Application life-cycle events, raised by the platform's event pump.
  world.Service<engine::AppEvents>();
}

Services::~Services() { world_.Service<engine::RenderContext>().device = nullptr; }

}  // namespace app
