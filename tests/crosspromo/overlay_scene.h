#pragma once
// A small scene for the overlay tests: the main camera, a screen canvas with two slots (the
// menu's and the win dialog's), the controller built from the game's real templates, the files
// of a fresh data folder, the FFmpeg video players, and doubles of the URL opener and the
// network reachability.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backends/sdl/video/ffmpeg_video_player.h"
#include "crosspromo_support.h"
#include "engine/render/camera.h"
#include "engine/render/render_context.h"
#include "engine/text/strings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/crosspromo/tq_crossinstall.h"
#include "platform/reachability.h"
#include "platform/url_opener.h"
#include "support/recording_url_opener.h"

namespace crosstest {

using test::RecordingUrlOpener;

class SwitchableReachability : public platform::Reachability {
 public:
  platform::NetworkReachability internetReachability() const override { return state; }
  platform::NetworkReachability state = platform::NetworkReachability::ReachableViaLocalAreaNetwork;
};

// A red video made once for the whole program; "" without the ffmpeg command.
inline const std::string& RedVideo() {
  static const std::string file = MakeVideo(FreshFolder("crosspromo-red") / "red.mp4", "red", 0.5);
  return file;
}

class OverlayScene {
 public:
  OverlayScene(platform::RenderDevice& device, int width, int height) {
    engine::Strings::Load(std::string(GAME_TEST_ASSET_DIR) + "/strings",
                          {"en"});  // the game's texts
    world.screen().width = width;
    world.screen().height = height;
    world.Service<engine::RenderContext>().device = &device;
    InstallDesktopDevices(world, root);
    UseGameAssets(world);
    auto& devices = world.Service<engine::Devices>();
    devices.Set<platform::VideoPlayerFactory>(
        std::make_shared<backends::sdl::FfmpegVideoPlayerFactory>());
    devices.Set<platform::UrlOpener>(opener);
    devices.Set<platform::Reachability>(reachability);

    auto* camera = world.CreateObject("Main Camera");
    camera->tag = "MainCamera";
    camera->transform().SetLocalPosition({0, 0, -10});
    camera->AddComponent<engine::Camera>()->backgroundColor = {0.56f, 0.83f, 0.96f, 1};
    auto* canvas = world.CreateObject("Screens");
    engine::RectTransform::Of(*canvas);
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::CanvasScaler>()->matchWidthOrHeight = 1;
    menuSlot = Slot("MenuSlot", canvas->transform(), {0, 0});
    winSlot = Slot("WinSlot", canvas->transform(), {0, -300});

    cross = world.CreateObject("TQcrossinstall")->AddComponent<game::TQcrossinstall>();
    world.Frame(1 / 60.f);  // creation and start steps
  }
  ~OverlayScene() {
    world.Service<engine::RenderContext>().device = nullptr;
    std::filesystem::remove_all(root);
  }

  // Runs fixed steps of 1/60 s for `seconds`.
  void Frames(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) world.Frame(1 / 60.f);
  }

  // A completed download: the video at the entry's cache path and the record in `slot`.
  game::AdsInfor Cache(int slot, int id, const std::string& name, bool withFile = true) {
    game::AdsInfor entry(id, "https://videos.example/" + name + ".mp4",
                         "https://store.example/details?id=" + name, name);
    if (withFile)
      std::filesystem::copy_file(RedVideo(), cross->GetCachePath(entry),
                                 std::filesystem::copy_options::overwrite_existing);
    cross->AdsInfor_Save(entry, slot);
    return entry;
  }

  engine::World world;
  std::filesystem::path root = FreshFolder("crosspromo-overlay");
  std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
  std::shared_ptr<SwitchableReachability> reachability = std::make_shared<SwitchableReachability>();
  game::TQcrossinstall* cross = nullptr;
  engine::RectTransform* menuSlot = nullptr;
  engine::RectTransform* winSlot = nullptr;

 private:
  engine::RectTransform* Slot(const char* name, engine::Transform& parent, engine::Vec2 at) {
    auto* o = world.CreateObject(name, &parent);
    auto& rect = engine::RectTransform::Of(*o);
    rect.SetSizeDelta({300, 500});
    rect.SetAnchoredPosition(at);
    return &rect;
  }
};

}  // namespace crosstest
