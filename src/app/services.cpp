#include "app/services.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "backends/headless/audio/silent_audio_device.h"
#include "backends/sdl/audio/sdl_audio_device.h"
#include "backends/sdl/sdl_locales.h"
#ifdef __EMSCRIPTEN__
#include "backends/web/http/fetch_http_client.h"
#include "backends/web/http/web_sdk_core.h"
#include "backends/web/web_devices.h"
#include "backends/web/worker/event_loop_worker.h"
#else
#include "backends/desktop/http/curl_http_client.h"
#include "backends/desktop/reachability/desktop_reachability.h"
#include "backends/desktop/remote_config/desktop_sdk_core.h"
#include "backends/desktop/share/desktop_share_sheet.h"
#include "backends/desktop/url/desktop_url_opener.h"
#include "backends/sdl/video/ffmpeg_video_player.h"
#endif
#include "engine/assets/assets.h"
#include "engine/assets/templates.h"
#include "engine/audio/audio.h"
#include "engine/core/app_events.h"
#include "engine/core/devices.h"
#include "engine/core/log.h"
#include "engine/render/render_context.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/prefs.h"
#include "engine/text/strings.h"
#include "game/consent/consent.h"
#include "game/game_components.h"
#include "services/ads/house_ad_network.h"
#include "services/analytics/analytics_service.h"
#include "services/app/world_app_exit.h"
#include "services/files/confined_files.h"
#include "services/http/download_file.h"
#include "services/push/stream_push_messaging.h"
#include "services/remote_config/http_remote_config.h"
#include "services/remote_config/remote_settings.h"
#include "services/worker/worker_thread.h"

namespace app {

namespace {

// The temporary files of the game's folders as earlier versions named them: "window.json.new",
// ".push_token-XXXXXX", and ".<name>.XXXXXX" of the game's files (its PNG and JSON files; a
// hidden file of the player's such as ".notes.backup" in a folder given as --data-dir stays).
bool IsOlderTemporaryFile(const std::string& name) {
  constexpr size_t kSuffix = 7;  // "." and mkstemp's six characters
  const bool hiddenWithSuffix = name.size() > kSuffix + 1 && name[0] == '.' &&
                                name[name.size() - kSuffix] == '.' &&
                                std::all_of(name.end() - kSuffix + 1, name.end(),
                                            [](unsigned char c) { return std::isalnum(c); });
  const std::string_view target = std::string_view(name).substr(0, name.size() - kSuffix);
  const bool ofAGameFile = target.ends_with(".png") || target.ends_with(".json");
  return name == "window.json.new" || name.starts_with(".push_token-") ||
         (hiddenWithSuffix && ofAGameFile);
}

// The languages to show the texts in, best first: --lang, then GAME_LANG, then the system's.
std::vector<std::string> PreferredLanguages(const Options& options) {
  if (!options.language.empty()) return {options.language};
  if (const char* language = std::getenv("GAME_LANG"); language && *language) return {language};
  return backends::sdl::SdlLocales().PreferredLanguages();
}

// The worker each SDK client runs on: a thread of its own, or the page's event loop.
#ifdef __EMSCRIPTEN__
const services::MakeWorker kMakeWorker = backends::web::MakeEventLoopWorker;
#else
const services::MakeWorker kMakeWorker = services::MakeWorkerThread;
#endif

void InstallAssets(engine::World& world, const AppContext& context) {
  // Assets: templates and pictures by resource path, and the component types templates name.
  world.Service<engine::Assets>().SetRoot(context.assetDir);
  game::RegisterGameComponents(world.Service<engine::Templates>().registry());
  engine::Strings::Load(context.assetDir / "strings", PreferredLanguages(context.options));

  // Drawing: the device the renderer, cameras and render textures use.
  world.Service<engine::RenderContext>().device = &context.device;

  // Application life-cycle events, raised by the platform's event pump; leaving the game ends
  // the program.
  world.Service<engine::AppEvents>();
  world.Service<engine::Devices>().Set<platform::AppExit>(
      std::make_shared<services::WorldAppExit>(world));
}

void InstallSavedData(engine::World& world, const AppContext& context) {
  // Saved settings and progress: the preference store in the data folder, and the game's files.
  engine::Prefs::Install(
      engine::PreferenceStore::Open(context.paths->persistentDataPath() + "/prefs.db"));
  {
    auto& devices = world.Service<engine::Devices>();
    devices.Set<platform::Paths>(context.paths);
    devices.Set<platform::Files>(std::make_shared<services::ConfinedFiles>(context.paths));
  }
  // The partial downloads (promotion videos) and unfinished files of an earlier run killed in the
  // middle of writing them.
  services::DownloadFile::RemoveAbandoned(context.paths->persistentDataPath());
  engine::RemoveStaleTemporaryFiles(context.paths->persistentDataPath(), IsOlderTemporaryFile);
  engine::RemoveStaleTemporaryFiles(context.paths->temporaryCachePath(), IsOlderTemporaryFile);
}

void InstallAudio(engine::World& world, const AppContext& context) {
  // Audio: the SDL mixer. A headless run, or a machine without audio output, plays on the silent
  // device, on which clips still "play" for their length, so the game behaves the same.
  std::shared_ptr<platform::AudioDevice> audio;
  if (context.headless)
    engine::Log::Info("Audio: headless run, the game runs silent");
  else
    audio = backends::sdl::SdlAudioDevice::Open();
  if (!audio) audio = std::make_shared<backends::headless::SilentAudioDevice>();
  world.Service<engine::Audio>().SetDevice(std::move(audio));
}

void InstallSdks(engine::World& world, const AppContext& context) {
  // Ads, analytics, attribution and the social SDK: the house-ad network, and the event log in
  // the data folder, uploaded when GAME_ANALYTICS_URL names a collector.
  {
    auto& devices = world.Service<engine::Devices>();
    auto http = devices.Share<platform::HttpClient>();
    if (!http) {
#ifdef __EMSCRIPTEN__
      http = std::make_shared<backends::web::FetchHttpClient>();
#else
      http = std::make_shared<backends::desktop::CurlHttpClient>();
#endif
      devices.Set<platform::HttpClient>(http);
    }
    auto files = devices.Share<platform::Files>();
    if (!files) {
      files = std::make_shared<services::ConfinedFiles>(context.paths);
      devices.Set<platform::Files>(files);
    }
    services::InstallAnalytics(world, *context.paths, files, http,
                               services::AnalyticsSettingsFromEnvironment());
    auto ads = services::HouseAdSettingsFromEnvironment();
    ads.catalogue = services::LoadHouseAdCatalogue(context.assetDir / "ads" / "house_ads.json");
    devices.Set<platform::AdSdk>(services::HouseAdNetwork::Create(world, std::move(ads)));
    // The player's stored choice, before anything can be recorded or requested.
    game::Consent::Apply(world);
  }

  // Remote configuration, push messaging and the SDK core's dependency check. With no URL the
  // bundled configuration is served and messaging stays off, so the game runs complete offline.
  {
    auto& devices = world.Service<engine::Devices>();
    auto http = devices.Share<platform::HttpClient>();
    auto settings = services::RemoteSettingsFromEnvironment();
    if (!context.options.remoteConfigUrl.empty())
      settings.remoteConfigUrl = context.options.remoteConfigUrl;
    if (!context.options.pushUrl.empty()) settings.pushUrl = context.options.pushUrl;
    devices.Set<platform::RemoteConfig>(std::make_shared<services::HttpRemoteConfig>(
        http, kMakeWorker, settings, (context.assetDir / "remote" / "defaults.json").string()));
#ifdef __EMSCRIPTEN__
    devices.Set<platform::SdkCore>(std::make_shared<backends::web::WebSdkCore>());
#else
    devices.Set<platform::SdkCore>(std::make_shared<backends::desktop::DesktopSdkCore>());
#endif
    devices.Set<platform::PushMessaging>(std::make_shared<services::StreamPushMessaging>(
        http, kMakeWorker, settings, context.paths->persistentDataPath()));
  }
}

void InstallOutsideWorld(engine::World& world, [[maybe_unused]] const AppContext& context) {
  // Cross-promotion: promotion videos played on FFmpeg, outside pages opened with the system's
  // handler, the network reachability the tap asks, and the video and overlay component types.
#ifdef __EMSCRIPTEN__  // the browser's own forms of them
  backends::web::InstallWebDevices(world);
#else
  {
    auto& devices = world.Service<engine::Devices>();
    devices.Set<platform::VideoPlayerFactory>(
        std::make_shared<backends::sdl::FfmpegVideoPlayerFactory>());
    devices.Set<platform::UrlOpener>(std::make_shared<backends::desktop::DesktopUrlOpener>());
    devices.Set<platform::Reachability>(std::make_shared<backends::desktop::DesktopReachability>());
  }

  // Share sheet: a shared picture is kept in the player's pictures folder and shown with the
  // system's viewer. A headless run, or one with its own data folder, keeps the pictures in that
  // folder instead, and a headless run opens no viewer.
  {
    backends::desktop::ShareSheetSettings share;
    if (context.headless || !context.options.dataDir.empty()) {
      share.picturesDir = std::filesystem::path(context.paths->persistentDataPath()) / "pictures";
      share.ownFolder = true;
    } else {
      share.picturesDir = backends::desktop::UserPicturesFolder();
    }
    if (context.headless) share.viewer.clear();
    auto sheet = std::make_shared<backends::desktop::DesktopShareSheet>(std::move(share));
    sheet->RemoveUnfinishedPictures();
    world.Service<engine::Devices>().Set<platform::ShareSheet>(std::move(sheet));
  }
#endif
}

}  // namespace

Services::Services(engine::World& world, const AppContext& context, Install install)
    : world_(world), context_(context) {
  if (install == Install::AtOnce)
    while (InstallNext()) continue;
}

bool Services::InstallNext() {
  using Step = void (*)(engine::World&, const AppContext&);
  static constexpr Step kSteps[] = {InstallAssets, InstallSavedData, InstallAudio, InstallSdks,
                                    InstallOutsideWorld};
  if (installed_ < std::size(kSteps)) kSteps[installed_++](world_, context_);
  return installed_ < std::size(kSteps);
}

Services::~Services() {
  world_.Service<engine::Audio>().SetDevice(nullptr);
  world_.Service<engine::RenderContext>().device = nullptr;
}

}  // namespace app
