/*
 * Forwards to the page's Module.onestrokeFiles; while that object is not set, PersistChanges does
 * nothing and Persisting returns false.
 */
#include "backends/web/persistent_files.h"

#include <emscripten.h>

namespace backends::web {
namespace {

EM_JS(void, web_files_persist, (), {
  if (Module.onestrokeFiles) Module.onestrokeFiles.persist();
});

EM_JS(int, web_files_persisting, (),
      { return Module.onestrokeFiles && Module.onestrokeFiles.holding() ? 1 : 0; });

}  // namespace

void PersistentFiles::PersistChanges() { web_files_persist(); }

bool PersistentFiles::Persisting() { return web_files_persisting() != 0; }

}  // namespace backends::web
