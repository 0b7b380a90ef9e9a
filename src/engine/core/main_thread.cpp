/*
 * Adds a BeforeUpdate step that drains the queue and shares its ownership.
 */
#include "engine/core/main_thread.h"

namespace engine {

MainThread::MainThread(World& world) {
  world.AddSystem(FramePhase::BeforeUpdate, [queue = queue_] { queue->Drain(); });
}

}  // namespace engine
