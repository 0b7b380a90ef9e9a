/*
 * Keeps one shared store behind a mutex: a caller gets its own shared pointer under the lock and
 * uses the store after releasing it, so an Install meanwhile cannot free a store in use.
 */
#include "engine/storage/prefs.h"

#include <mutex>

#include "engine/core/log.h"

namespace engine {
namespace {
std::mutex gMutex;
std::shared_ptr<PreferenceStore> gStore;
}  // namespace

void Prefs::Install(std::shared_ptr<PreferenceStore> store) {
  std::lock_guard lock(gMutex);
  gStore = std::move(store);
}

std::shared_ptr<PreferenceStore> Prefs::store() {
  std::lock_guard lock(gMutex);
  if (!gStore) {
    Log::Error("Preferences used before a store was installed; keeping them in memory");
    // Kept until the next Install, so the error is logged once and later calls see the same
    // values.
    gStore = PreferenceStore::InMemory();
  }
  return gStore;
}

}  // namespace engine
