// TQcrossinstall's display side: the overlay built from templates, its moves into the screens'
// containers, the delayed pop-in with a random cached promotion, and the tap.
#include "engine/assets/templates.h"
#include "engine/core/devices.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/text/strings.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/video/video_image.h"
#include "game/crosspromo/tq_crossinstall.h"
#include "platform/files.h"
#include "platform/reachability.h"
#include "platform/url_opener.h"

namespace game {
namespace {

constexpr float kPopInSeconds = 0.35f;
constexpr std::string_view kOfflineText = "crossads.offline";  // in the string catalogue

}  // namespace

void TQcrossinstall::Start() {
  if (instance.get() != this) return;  // a second copy, removed at the end of the frame
  auto* player = GetComponent<engine::VideoPlayer>();
  if (!player) player = gameObject().AddComponent<engine::VideoPlayer>();
  // The player loops and is muted: promotion videos play without sound.
  player->targetTexture = kRenderTexture;
  videoPlayer = player;
  BuildOverlay();
  HideAds();
}

void TQcrossinstall::BuildOverlay() {
  auto& templates = world().Service<engine::Templates>();
  engine::GameObject* canvasObject = templates.Instantiate(kCanvasTemplate, &transform());
  if (!canvasObject) return;  // the loader has logged why
  if (auto* canvas = canvasObject->GetComponent<engine::Canvas>())
    canvas->worldCamera = engine::Camera::main(world());
  engine::GameObject* overlayObject =
      templates.Instantiate(kOverlayTemplate, &canvasObject->transform());
  auto* overlay = overlayObject ? overlayObject->GetComponent<CrossAdsOverlay>() : nullptr;
  if (!overlay) {
    engine::Log::Error("Cross-promotion overlay could not be spawned: " +
                       std::string(kOverlayTemplate));
    if (overlayObject) world().DestroyImmediate(overlayObject);
    return;
  }
  crossAdsOverlay = overlay;
  engine::Log::Info("Cross-promotion overlay spawned");

  tv = overlay->tv;
  txtShowName = overlay->txtShowName;
  obcrossinstall = overlay->obcrossinstall;
  if (engine::GameObject* panel = tv.get()) {
    tvcg = panel->GetComponent<engine::CanvasGroup>();
    if (auto* image = panel->GetComponent<engine::VideoImage>()) image->SetNativeSize();
    panel->transform().SetLocalScale({0, 0, 0});
  }
  if (tvcg) tvcg->SetAlpha(0);
}

void TQcrossinstall::ShowCrossAds(engine::RectTransform* containter, float delay) {
  if (!containter) {
    engine::Log::Error("ShowCrossAds: no container");
    return;
  }
  containter->transform().SetAsLastSibling();
  CrossAdsOverlay* overlay = crossAdsOverlay.get();
  engine::GameObject* panel = tv.get();
  if (!overlay || !panel) return;
  overlay->OnClickCross = [self = engine::Ref<TQcrossinstall>(this)] {
    if (self) self->LoadLinkGame();
  };

  engine::Transform& placed = overlay->transform();
  placed.SetParent(&containter->transform(), true);  // keeps its world scale
  placed.SetLocalPosition({0, 0, 0});
  placed.SetLocalEulerAngles({0, 0, 0});

  // The panel-off look, also when a previous pop-in is still under way; the badge goes with the
  // panel, so it never shows alone while the next pop-in waits.
  auto& tweens = world().Service<engine::Tweens>();
  tweens.Kill(&panel->transform());
  if (tvcg) tweens.Kill(tvcg.get());
  if (engine::GameObject* badge = obcrossinstall.get()) {
    tweens.Kill(&badge->transform());
    badge->SetActive(false);
  }
  panel->transform().SetLocalScale({0, 0, 0});
  if (tvcg) tvcg->SetAlpha(0);
  panel->transform().SetLocalPosition({0, 0, panel->transform().localPosition().z});
  awaitingFirstPicture_ = false;  // an earlier reveal still waiting for its picture
  overlay->gameObject().SetActive(true);

  // A uniform pick among the slots below "CROSS_TOTAL" whose record and cache file exist: only
  // the picked slots' files are looked at, and no record is read from the store.
  auto* files = world().Service<engine::Devices>().Get<platform::Files>();
  const int total = CrossAdsTotal();
  std::vector<const AdsInfor*> candidates;
  for (const auto& [slot, record] : SlotRecords())
    if (slot < total) candidates.push_back(&record);
  std::optional<AdsInfor> picked;
  while (files && !candidates.empty() && !picked) {
    std::uniform_int_distribution<size_t> pick(0, candidates.size() - 1);
    size_t at = pick(random_);
    if (files->Exists(GetCachePath(*candidates[at]))) {
      picked = *candidates[at];
    } else {
      candidates[at] = candidates.back();  // its file is gone: not a candidate
      candidates.pop_back();
    }
  }
  if (!picked) return;  // open but empty until a download completes

  input = std::move(picked);
  std::string file = GetCachePath(*input);
  if (files->Exists(file)) {
    if (videoPlayer) videoPlayer->url = file;
    Delay(
        [self = engine::Ref<TQcrossinstall>(this)] {
          if (self) self->ShowStep();
        },
        delay);
  }
}

void TQcrossinstall::ShowStep() {
  // A cached file that is no playable video (the player has logged why) leaves the overlay
  // open but empty, as when no slot is usable. One that opens but yields no picture does too:
  // the panel pops in only once the first picture has been drawn.
  if (videoPlayer) videoPlayer->Play();
  if (!videoPlayer || !videoPlayer->isPlaying()) return;
  awaitingFirstPicture_ = true;
  RevealOnceDrawn();
}

void TQcrossinstall::RevealOnceDrawn() {
  if (!awaitingFirstPicture_) return;
  if (!videoPlayer || !videoPlayer->isPlaying()) {
    awaitingFirstPicture_ = false;
    return;
  }
  if (videoPlayer->framesDrawn() == 0) return;  // asked again next frame
  awaitingFirstPicture_ = false;
  auto& tweens = world().Service<engine::Tweens>();
  // The badge pops in with the panel, on the same curve.
  auto popIn = [&](engine::Transform& part) {
    part.SetLocalScale({0, 0, 0});
    engine::Tween& scale = tweens.Scale(part, 1, kPopInSeconds);
    if (crossAdsOverlay && crossAdsOverlay->curveIn) scale.SetEase(crossAdsOverlay->curveIn);
  };
  if (engine::GameObject* badge = obcrossinstall.get()) {
    badge->SetActive(true);
    popIn(badge->transform());
  }
  if (engine::GameObject* panel = tv.get()) {
    panel->SetActive(true);
    popIn(panel->transform());
  }
  if (tvcg) tweens.Fade(*tvcg, 1, kPopInSeconds).SetEase(engine::Ease::InQuad);
  if (txtShowName) txtShowName->text = input ? input->NameGame : "";
}

void TQcrossinstall::HideAds() {
  if (!crossAdsOverlay) return;
  crossAdsOverlay->gameObject().SetActive(false);
  if (tv) tv->SetActive(false);
  if (obcrossinstall) obcrossinstall->SetActive(false);
}

void TQcrossinstall::LoadLinkGame() {
  if (!input) return;
  auto& devices = world().Service<engine::Devices>();
  auto* reachability = devices.Get<platform::Reachability>();
  bool online = reachability &&
                reachability->internetReachability() != platform::NetworkReachability::NotReachable;
  if (!online) {
    if (txtShowName) txtShowName->text = engine::Tr(kOfflineText);
    return;
  }
  auto* opener = devices.Get<platform::UrlOpener>();
  if (!opener) {
    engine::Log::Error("Cross-promotion link not opened: no URL opener installed");
    return;
  }
  opener->OpenUrl(input->GameUrl);  // refuses, with an error line, anything but http and https
}

void TQcrossinstall::Delay(engine::Callback OnDone, float time) {
  world()
      .Service<engine::Tweens>()
      .To<float>([this] { return delayValue_; }, [this](float v) { delayValue_ = v; }, 1.0f, time)
      .From(0.0f)
      .SetLink(*this)
      .OnComplete(std::move(OnDone));
}

}  // namespace game
