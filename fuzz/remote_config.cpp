// The remote configuration as the game applies it: the input's document is served as the
// bundled configuration, ServiceControl walks its keys, the promotion catalogue it names is
// built against slot records already in the store, and the overlay then picks among the slots.
//
// Input: the document, optionally followed by a line "%%" and one stored slot record a line.
// The data folder holds cache files for the IDs 1 to 3; every download succeeds at once with a
// few bytes that are no video.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "engine/assets/assets.h"
#include "engine/assets/templates.h"
#include "engine/core/devices.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/storage/preference_store.h"
#include "engine/storage/prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/crosspromo/tq_crossinstall.h"
#include "game/game_components.h"
#include "game/remote/service_control.h"
#include "platform/http.h"
#include "services/files/confined_files.h"
#include "services/files/xdg_paths.h"
#include "services/remote_config/http_remote_config.h"
#include "services/worker/worker_thread.h"

namespace fs = std::filesystem;

namespace {

// Answers every request at once; a download gets a few bytes written to its file.
class InstantHttpClient : public platform::HttpClient {
 public:
  RequestId Send(platform::HttpRequest request, Done done) override {
    platform::HttpResponse response;
    response.status = 200;
    if (!request.downloadPath.empty()) {
      std::ofstream(request.downloadPath, std::ios::binary) << "not a video";
    }
    done(response);
    return ++next_;
  }
  void Cancel(RequestId) override {}

 private:
  std::atomic<RequestId> next_{0};
};

const fs::path& Root() {
  static const fs::path root =
      fs::temp_directory_path() / ("fuzz-remote-config-" + std::to_string(::getpid()));
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Fault lines are expected, so the log goes nowhere unless GAME_FUZZ_LOG=1 asks, to read a case.
  if (std::getenv("GAME_FUZZ_LOG")) engine::Log::AddSink(std::make_shared<engine::StderrSink>());
  Root();
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(Root(), ignored);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t split = input.find("\n%%\n");
  std::string_view document = input.substr(0, split);

  fs::remove_all(Root());
  fs::create_directories(Root());
  std::ofstream(Root() / "config.json", std::ios::binary) << document;
  for (int id = 1; id <= 3; ++id)
    std::ofstream(Root() / ("cache" + std::to_string(id) + ".mp4")) << "cached";

  engine::Prefs::Install(engine::PreferenceStore::InMemory());
  int slots = 0;
  if (split != std::string_view::npos) {
    std::string_view records = input.substr(split + 4);
    while (!records.empty()) {
      size_t end = records.find('\n');
      engine::Prefs::SetString("adsInfor" + std::to_string(slots++),
                               std::string(records.substr(0, end)));
      records = end == std::string_view::npos ? "" : records.substr(end + 1);
    }
  }
  engine::Prefs::SetInt("CROSS_TOTAL", slots);

  {
    engine::World world;
    world.Service<engine::Assets>().SetRoot(GAME_FUZZ_ASSET_DIR);
    game::RegisterGameComponents(world.Service<engine::Templates>().registry());
    auto paths = std::make_shared<services::XdgPaths>(services::XdgPaths::Under(Root()));
    auto config = std::make_shared<services::HttpRemoteConfig>(nullptr, services::MakeWorkerThread,
                                                               services::RemoteSettings{},
                                                               (Root() / "config.json").string());
    auto& devices = world.Service<engine::Devices>();
    devices.Set<platform::Paths>(paths);
    devices.Set<platform::Files>(std::make_shared<services::ConfinedFiles>(paths));
    devices.Set<platform::HttpClient>(std::make_shared<InstantHttpClient>());
    devices.Set<platform::RemoteConfig>(config);

    auto* screen = world.CreateObject("Screens");
    engine::RectTransform::Of(*screen);
    screen->AddComponent<engine::Canvas>();
    auto* slot = world.CreateObject("Slot", &screen->transform());
    auto& container = engine::RectTransform::Of(*slot);
    auto* cross = world.CreateObject("TQcrossinstall")->AddComponent<game::TQcrossinstall>();
    world.CreateObject("ServiceControl")->AddComponent<game::ServiceControl>();

    // The fetch ends on the client's worker thread; then its keys are walked, the catalogue
    // is built and the downloads are recorded over the next frames.
    for (int i = 0;
         i < 1000 && config->Info().lastFetchStatus == platform::LastFetchStatus::Pending; ++i) {
      world.Frame(1 / 60.f);
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    for (int frame = 0; frame < 6; ++frame) world.Frame(1 / 60.f);

    cross->ShowCrossAds(&container, 0);
    for (int frame = 0; frame < 3; ++frame) world.Frame(1 / 60.f);
    cross->LoadLinkGame();
    cross->HideAds();
    world.Frame(1 / 60.f);
  }
  engine::Prefs::Install(nullptr);
  return 0;
}
