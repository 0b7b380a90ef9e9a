#pragma once
// What the composition root hands to the parts it wires: the options, the folders and the
// devices chosen for this run.
#include <filesystem>
#include <memory>

#include "app/options.h"
#include "platform/files.h"
#include "platform/render_device.h"

namespace app {

struct AppContext {
  const Options& options;
  std::shared_ptr<platform::Paths> paths;  // the data and cache folders of this run
  std::filesystem::path assetDir;
  platform::RenderDevice& device;
  bool headless = false;
};

}  // namespace app
