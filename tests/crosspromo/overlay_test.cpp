// The cross-promotion overlay on the headless recording device: its creation from the real
// templates, the choice among usable slots, the delayed pop-in, hiding, moving between screens,
// the tap online and offline, and the screens' slots.
#include <gtest/gtest.h>

#include <map>

#include "backends/headless/render/recording_render_device.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas_group.h"
#include "engine/video/video_image.h"
#include "engine/video/video_texture.h"
#include "game/ads/bridge.h"
#include "game/crosspromo/cross_ads_cell_view.h"
#include "game/crosspromo/cross_ads_event.h"
#include "overlay_scene.h"

namespace {

using game::TQcrossinstall;
using platform::NetworkReachability;

// Each test drives the real controller in its own scene. The usual order is to set the total,
// cache entries, call ShowCrossAds, then run frames. A reveal has two waits: a fixed delay counted
// in simulated frames, then the decoder's first picture, which takes real time. That is why exact
// frame counts and open-ended polling are mixed below.
class OverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp also skips the test body, so no test sees the null `cross`. TearDown still
    // runs, and resetting an empty scene pointer is harmless.
    if (crosstest::RedVideo().empty()) GTEST_SKIP() << "ffmpeg command not installed";
    // The store must be in place before the scene, whose constructor creates the controller and
    // already runs a frame. A new in-memory store per test keeps slot records from leaking into
    // the next one.
    engine::Prefs::Install(engine::PreferenceStore::InMemory());
    scene = std::make_unique<crosstest::OverlayScene>(device, 720, 1280);
    cross = scene->cross;
  }
  // Destroys the world while the device it points to still exists. `cross` points into that world
  // and must not be used afterwards.
  void TearDown() override { scene.reset(); }

  void SetTotal(int total) { TQcrossinstall::CrossAdsTotal(total); }
  engine::GameObject& Overlay() { return cross->crossAdsOverlay->gameObject(); }
  engine::GameObject& Panel() { return *cross->tv; }
  float PanelScale() { return Panel().transform().localScale().x; }

  // Renders a frame and tells whether the video texture and the name were drawn.
  bool VideoDrawn() {
    // Forgets the draws of earlier frames, so the answer covers this render alone.
    device.ClearRecords();
    engine::Renderer::Render(scene->world, device);
    auto texture = scene->world.Service<engine::VideoTextures>()
                       .Get(TQcrossinstall::kRenderTexture)
                       ->texture();
    // Looks for draws by texture, the same one the video player targets, so a panel that is active
    // but not rendered counts as not drawn.
    return !device.DrawsOf(texture).empty();
  }

  // Runs fixed steps until the panel has popped in: it waits for the decoder thread's first
  // picture, so the frames leave the decoder real time.
  bool UntilRevealed() {
    // Returns at once, without running a frame, if the panel is already active. Otherwise it polls
    // before each frame and gives up after 3000 frames, about 50 simulated seconds.
    return crosstest::RunUntil(scene->world, [&] { return Panel().activeSelf(); });
  }
  // Shows the overlay in `slot` and runs until its panel has fully popped in.
  void ShowPoppedIn(engine::RectTransform* slot) {
    cross->ShowCrossAds(slot, 0.5f);
    scene->Frames(0.5f);
    // A failed ASSERT leaves this helper but not the calling test, which carries on with the
    // failure recorded.
    ASSERT_TRUE(UntilRevealed());
    // 24 more frames, enough for the pop-in to settle at full scale and alpha.
    scene->Frames(0.4f);
  }

  // Declared before the scene so that it already captures what the controller logs during SetUp.
  engine::ScopedLogCapture log;
  // The world holds a plain pointer to this device, so it must outlive `scene`; the member order
  // ensures that.
  backends::headless::RecordingRenderDevice device{720, 1280};
  std::unique_ptr<crosstest::OverlayScene> scene;
  TQcrossinstall* cross = nullptr;
};

// No frames are run here: the scene's constructor has already stepped the world once, which covers
// creation and start.
TEST_F(OverlayTest, StartBuildsTheOverlayFromItsTemplatesAndHidesIt) {
  ASSERT_TRUE(cross->crossAdsOverlay);
  EXPECT_TRUE(log->Contains("Cross-promotion overlay spawned"));
  EXPECT_EQ(TQcrossinstall::instance.get(), cross);
  EXPECT_FALSE(Overlay().activeSelf());
  // Stops the test before the helpers below dereference any of these.
  ASSERT_TRUE(cross->tv && cross->txtShowName && cross->obcrossinstall && cross->tvcg);
  EXPECT_FALSE(Panel().activeSelf());
  EXPECT_FALSE(cross->obcrossinstall->activeSelf());
  EXPECT_EQ(PanelScale(), 0);
  EXPECT_EQ(cross->tvcg->alpha(), 0);
  // The panel takes the render texture's size; the canvas draws with the main camera.
  auto size = engine::RectTransform::Of(Panel()).sizeDelta();
  EXPECT_EQ(size.x, 180);
  EXPECT_EQ(size.y, 320);
  // Before the first show the overlay still hangs under its own canvas; later shows move it under
  // a slot.
  auto* canvas = Overlay().transform().parent()->gameObject().GetComponent<engine::Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->worldCamera.get(), engine::Camera::main(scene->world));
  EXPECT_EQ(cross->videoPlayer->targetTexture, TQcrossinstall::kRenderTexture);
  // The player sits on the controller's object, not on the overlay, so switching the overlay off
  // does not switch the player off.
  EXPECT_EQ(&cross->videoPlayer->gameObject(), &cross->gameObject());
}

TEST_F(OverlayTest, WithoutAUsableSlotTheOverlayOpensEmpty) {
  // Covers two kinds of unusable slot: slot 0 has a record without a file, and slot 1 has no
  // record at all.
  SetTotal(2);
  scene->Cache(0, 7, "Cats", /*withFile=*/false);  // a record whose file is gone
  cross->ShowCrossAds(scene->menuSlot, 0.5f);
  scene->Frames(1);
  EXPECT_TRUE(Overlay().activeSelf());
  EXPECT_EQ(Overlay().transform().parent(), &scene->menuSlot->transform());
  EXPECT_FALSE(Panel().activeSelf());
  EXPECT_FALSE(cross->input);
  EXPECT_TRUE(cross->videoPlayer->url.empty());
  EXPECT_FALSE(VideoDrawn());
  for (const auto& line : log->lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

TEST_F(OverlayTest, PicksOnlySlotsWhoseFileExistsBelowTheTotal) {
  // A total of 3 allows slots 0 to 2, so D in slot 3 is out of range even though its file exists.
  SetTotal(3);
  scene->Cache(0, 10, "A");
  scene->Cache(1, 11, "B", /*withFile=*/false);
  scene->Cache(2, 12, "C");
  scene->Cache(3, 13, "D");  // beyond "CROSS_TOTAL": left from a longer catalogue
  std::map<int, int> picks;
  for (int i = 0; i < 300; ++i) {
    // Alternates the two screens. No frame is needed between shows, because the entry is chosen
    // inside the call and can be read from `input` right away.
    cross->ShowCrossAds(i % 2 ? scene->winSlot : scene->menuSlot, 0.5f);
    ++picks[cross->input->ID];
  }
  EXPECT_EQ(picks.count(11), 0u);
  EXPECT_EQ(picks.count(13), 0u);
  // With 300 even picks the standard deviation is about 8.7, so 100 lies more than five deviations
  // below the mean of 150.
  EXPECT_GT(picks[10], 100);  // an even chance: 150 each, far beyond chance of failing
  EXPECT_GT(picks[12], 100);
}

// A stored total above the catalogue's 50 entries (a damaged or edited store): only the first 50
// slots are read and offered.
TEST_F(OverlayTest, AStoredTotalAboveFiftyOffersOnlyTheFirstFiftySlots) {
  SetTotal(1000);
  // Slot 49 is the last one inside the limit and slot 50 the first outside it. Slots 0 to 48 hold
  // no records, so A must win all 40 shows.
  scene->Cache(49, 10, "A");
  scene->Cache(50, 11, "B");
  std::map<int, int> picks;
  for (int i = 0; i < 40; ++i) {
    cross->ShowCrossAds(scene->menuSlot, 0.5f);
    ASSERT_TRUE(cross->input);
    ++picks[cross->input->ID];
  }
  EXPECT_EQ(picks[10], 40);
  EXPECT_EQ(picks.count(11), 0u);
}

TEST_F(OverlayTest, AShowReadsNoSlotRecordsAndStillSeesFilesRemovedFromOutside) {
  SetTotal(3);
  // Writes slot 0's record directly, bypassing AdsInfor_Save, to get text that does not parse.
  engine::Prefs::SetString("adsInfor0", "{broken");
  scene->Cache(1, 11, "B");
  game::AdsInfor c = scene->Cache(2, 12, "C");
  std::map<int, int> picks;
  for (int i = 0; i < 40; ++i) {
    cross->ShowCrossAds(scene->menuSlot, 0.5f);
    ++picks[cross->input->ID];
  }
  // The records were read once, not at every show: the broken one is reported once.
  EXPECT_EQ(log->Count("cant load Ads infor"), 1u);
  // About 20 of the 40 picks are expected for each entry; five or fewer has a chance of roughly 7
  // in 10 million.
  EXPECT_GT(picks[11], 5);
  EXPECT_GT(picks[12], 5);

  // The file disappears without the controller being told, so a show has to notice it by checking
  // the disk.
  std::filesystem::remove(cross->GetCachePath(c));
  game::AdsInfor d = scene->Cache(2, 13, "D");  // a later download for the slot
  picks.clear();
  for (int i = 0; i < 40; ++i) {
    cross->ShowCrossAds(scene->menuSlot, 0.5f);
    ++picks[cross->input->ID];
  }
  EXPECT_EQ(picks.count(12), 0u);
  EXPECT_GT(picks[13], 5);
  std::filesystem::remove(cross->GetCachePath(d));
  std::filesystem::remove(cross->GetCachePath(game::AdsInfor(11, "", "", "")));
  // Drops the loop's last pick, so an entry found after the next show could only come from that
  // show.
  cross->input.reset();
  cross->ShowCrossAds(scene->menuSlot, 0.5f);
  EXPECT_FALSE(cross->input) << "every file gone: open but empty";
}

TEST_F(OverlayTest, EveryCachedSlotHasAnEqualChanceEachShow) {
  SetTotal(3);
  for (int i = 0; i < 3; ++i) scene->Cache(i, 20 + i, "G" + std::to_string(i));
  std::map<int, int> picks;
  // No entry has the ID -1, so the first pick never counts as a repeat.
  int repeats = 0, previous = -1;
  for (int i = 0; i < 600; ++i) {
    cross->ShowCrossAds(scene->menuSlot, 0.5f);
    ++picks[cross->input->ID];
    repeats += cross->input->ID == previous;
    previous = cross->input->ID;
  }
  // The mean is 600 / 3 = 200 with a deviation of about 11.5, so a margin of 70 is about six
  // deviations.
  for (int id = 20; id < 23; ++id) EXPECT_NEAR(picks[id], 200, 70) << id;
  EXPECT_GT(repeats, 100);  // the one shown before is picked again a third of the time
}

TEST_F(OverlayTest, ShowMovesTheOverlayInAndPopsThePanelInAfterTheDelay) {
  SetTotal(1);
  game::AdsInfor cats = scene->Cache(0, 7, "Cats");
  // Adds a sibling after the slot; otherwise finding the slot last would depend less clearly on
  // the show having moved it.
  scene->world.CreateObject("Later", scene->menuSlot->transform().parent());
  cross->ShowCrossAds(scene->menuSlot, 0.5f);
  EXPECT_EQ(scene->menuSlot->transform().parent()->children().back(),
            &scene->menuSlot->transform());  // drawn over its siblings
  EXPECT_EQ(Overlay().transform().parent(), &scene->menuSlot->transform());
  EXPECT_EQ(Overlay().transform().localPosition().x, 0);
  EXPECT_EQ(Overlay().transform().localPosition().y, 0);
  EXPECT_EQ(cross->input->ID, 7);
  // The file is chosen at the show, but playback starts only when the delay ends.
  EXPECT_EQ(cross->videoPlayer->url, cross->GetCachePath(cats));

  // 27 frames, three short of the 30 that make up the delay; the next 6 bring the count to 33 and
  // cross it.
  scene->Frames(0.45f);
  EXPECT_TRUE(Overlay().activeSelf());
  EXPECT_FALSE(Panel().activeSelf());
  EXPECT_FALSE(cross->videoPlayer->isPlaying());
  scene->Frames(0.1f);
  EXPECT_TRUE(cross->videoPlayer->isPlaying());
  // The panel pops in once the decoder's first picture is in the texture.
  ASSERT_TRUE(UntilRevealed());
  EXPECT_GT(cross->videoPlayer->framesDrawn(), 0);
  engine::Transform& badge = cross->obcrossinstall->transform();
  EXPECT_TRUE(cross->obcrossinstall->activeSelf());
  // Polling stops right after the frame that switched the panel on, so the animation is caught
  // before it reaches full size.
  EXPECT_LT(badge.localScale().x, 1) << "the badge pops in with the panel";
  EXPECT_EQ(cross->txtShowName->text, "Cats");
  EXPECT_LT(cross->tvcg->alpha(), 1);
  scene->Frames(0.4f);
  EXPECT_FLOAT_EQ(PanelScale(), 1);
  EXPECT_FLOAT_EQ(badge.localScale().x, 1);
  EXPECT_FLOAT_EQ(cross->tvcg->alpha(), 1);
  EXPECT_TRUE(VideoDrawn());

  // Shown again (the menu after the win dialog): the badge waits with the panel, never alone.
  cross->ShowCrossAds(scene->menuSlot, 0.5f);
  bool badgeAlone = false;
  for (int i = 0; i < 30; ++i) {
    scene->world.Frame(1 / 60.f);
    // Accumulates over the frames, so even a single frame with a visible badge and no visible
    // panel fails the test. Scales up to 0.01 count as invisible.
    badgeAlone |= cross->obcrossinstall->activeInHierarchy() && badge.localScale().x > 0.01f &&
                  !(Panel().activeSelf() && PanelScale() > 0.01f);
  }
  EXPECT_FALSE(badgeAlone);
  ASSERT_TRUE(
      crosstest::RunUntil(scene->world, [&] { return cross->obcrossinstall->activeSelf(); }));
  scene->Frames(0.4f);
  EXPECT_FLOAT_EQ(badge.localScale().x, 1);
}

TEST_F(OverlayTest, CachedFileThatIsNoVideoIsLoggedAndShowsNothing) {
  SetTotal(1);
  game::AdsInfor cats = scene->Cache(0, 7, "Cats");
  // The file still exists, so the slot stays eligible and is picked; the failure comes only when
  // the player opens it.
  std::ofstream(cross->GetCachePath(cats), std::ios::trunc) << "<html>503</html>";
  cross->ShowCrossAds(scene->menuSlot, 0.5f);
  scene->Frames(1);
  EXPECT_TRUE(log->Contains("Video could not be played: " + cross->GetCachePath(cats)));
  EXPECT_TRUE(Overlay().activeSelf());
  EXPECT_FALSE(Panel().activeSelf());
  EXPECT_FALSE(VideoDrawn());
}

TEST_F(OverlayTest, CachedFileThatOpensButDecodesNoPictureShowsNothing) {
  SetTotal(1);
  game::AdsInfor cats = scene->Cache(0, 7, "Cats");
  // Overwrites the good video at the same cache path, leaving the slot's record as it was.
  if (crosstest::MakeUndecodableVideo(cross->GetCachePath(cats)).empty())
    GTEST_SKIP() << "ffmpeg cannot encode H.264";
  cross->ShowCrossAds(scene->menuSlot, 0.5f);
  scene->Frames(0.5f);
  EXPECT_TRUE(cross->videoPlayer->isPlaying()) << "the file opens";
  // The decoder gives up on it; the panel stays off the whole time.
  bool everShown = false;
  // The condition doubles as a probe: it runs before every frame, so a panel that appeared only
  // briefly would still be noticed.
  EXPECT_TRUE(crosstest::RunUntil(scene->world, [&] {
    everShown |= Panel().activeSelf();
    return log->Contains("Video could not be played: ");
  }));
  scene->Frames(1);
  EXPECT_FALSE(everShown || Panel().activeSelf());
  EXPECT_EQ(cross->videoPlayer->framesDrawn(), 0);
  EXPECT_TRUE(Overlay().activeSelf());
  EXPECT_FALSE(VideoDrawn());
}

TEST_F(OverlayTest, PopInOvershootsWithTheTemplatesCurve) {
  SetTotal(1);
  scene->Cache(0, 7, "Cats");
  cross->ShowCrossAds(scene->menuSlot, 0.5f);
  scene->Frames(0.5f);
  ASSERT_TRUE(UntilRevealed());
  float largest = 0;
  // Samples every frame, because the peak lies in the middle of the animation and the final scale
  // of 1 would not show it.
  for (int i = 0; i < 25; ++i) {
    scene->world.Frame(1 / 60.f);
    largest = std::max(largest, PanelScale());
  }
  EXPECT_GT(largest, 1.05f);
  EXPECT_FLOAT_EQ(PanelScale(), 1);
}

TEST_F(OverlayTest, HideDuringTheDelayStillStartsThePlayerButShowsNothing) {
  SetTotal(1);
  scene->Cache(0, 7, "Cats");
  cross->ShowCrossAds(scene->menuSlot, 0.5f);
  scene->Frames(0.2f);
  // Hiding after 12 of the 30 delay frames does not cancel the pending reveal. It still runs, but
  // under an inactive overlay.
  cross->HideAds();
  scene->Frames(0.5f);
  EXPECT_TRUE(cross->videoPlayer->isPlaying());  // the reveal ran when its delay ended
  EXPECT_FALSE(Overlay().activeSelf());
  EXPECT_FALSE(VideoDrawn());
}

TEST_F(OverlayTest, MenuThenWinDialogMovesTheOverlayAndPopsItInAgain) {
  SetTotal(1);
  scene->Cache(0, 7, "Cats");
  ShowPoppedIn(scene->menuSlot);
  ASSERT_FLOAT_EQ(PanelScale(), 1);
  cross->HideAds();
  cross->ShowCrossAds(scene->winSlot, 0.5f);
  EXPECT_EQ(Overlay().transform().parent(), &scene->winSlot->transform());
  // The show itself resets the scale from 1 to 0, before any frame runs, so the old panel cannot
  // flash in the new slot.
  EXPECT_EQ(PanelScale(), 0);
  EXPECT_EQ(cross->tvcg->alpha(), 0);
  scene->Frames(0.4f);
  EXPECT_FALSE(Panel().activeSelf());
  // 54 frames in all: 30 for the delay and 24 for the pop-in.
  scene->Frames(0.5f);
  EXPECT_TRUE(Panel().activeSelf());
  EXPECT_FLOAT_EQ(PanelScale(), 1);
}

TEST_F(OverlayTest, TapOpensTheStorePageOnlineAndSaysConnectInternetOffline) {
  SetTotal(1);
  game::AdsInfor cats = scene->Cache(0, 7, "Cats");
  ShowPoppedIn(scene->menuSlot);
  scene->reachability->state = NetworkReachability::NotReachable;
  cross->crossAdsOverlay->ClickCross();
  EXPECT_EQ(cross->txtShowName->text, "Connect Internet!");
  EXPECT_TRUE(scene->opener->urls.empty());

  cross->ShowCrossAds(scene->winSlot, 0.5f);
  // 18 frames stay inside the delay; the next 18 make 36 and pass it, and the reveal writes the
  // entry's name over the message.
  scene->Frames(0.3f);
  EXPECT_EQ(cross->txtShowName->text, "Connect Internet!");  // until the next reveal
  scene->Frames(0.3f);
  EXPECT_EQ(cross->txtShowName->text, "Cats");

  scene->reachability->state = NetworkReachability::ReachableViaCarrierDataNetwork;
  cross->crossAdsOverlay->ClickCross();
  // Exactly one address: the offline tap neither opened the page nor left a request to be carried
  // out later.
  EXPECT_EQ(scene->opener->urls, std::vector<std::string>{cats.GameUrl});
}

TEST_F(OverlayTest, TapOnTheScreenReachesTheStorePage) {
  SetTotal(1);
  game::AdsInfor cats = scene->Cache(0, 7, "Cats");
  ShowPoppedIn(scene->menuSlot);
  // Projects the panel's world position to screen pixels, so the tap lands on it wherever the
  // canvas scaling puts it.
  engine::Vec3 at =
      engine::Camera::main(scene->world)->WorldToScreenPoint(Panel().transform().position());
  auto& input = scene->world.input();
  // Press and release each get their own input frame and world frame, at the same point, so the
  // interface sees a complete tap.
  input.BeginFrame();
  input.MouseDown({at.x, at.y});
  scene->world.Frame(1 / 60.f);
  input.BeginFrame();
  input.MouseUp({at.x, at.y});
  scene->world.Frame(1 / 60.f);
  EXPECT_EQ(scene->opener->urls, std::vector<std::string>{cats.GameUrl});
}

TEST_F(OverlayTest, TapWithNoCurrentEntryDoesNothing) {
  SetTotal(0);
  cross->ShowCrossAds(scene->menuSlot, 0.5f);
  scene->Frames(1);
  cross->crossAdsOverlay->ClickCross();
  scene->reachability->state = NetworkReachability::NotReachable;
  // Calls the link handler directly while offline: without an entry even the connection message is
  // not shown.
  cross->LoadLinkGame();
  EXPECT_TRUE(scene->opener->urls.empty());
  EXPECT_EQ(cross->txtShowName->text, "");
}

TEST_F(OverlayTest, ASecondControllerRemovesItselfAndTheFirstOutlivesTheScene) {
  // A Ref turns false once its object is destroyed, which makes the check after the frame
  // possible; a raw pointer would dangle.
  engine::Ref<TQcrossinstall> second =
      scene->world.CreateObject("Copy")->AddComponent<TQcrossinstall>();
  scene->world.Frame(1 / 60.f);
  EXPECT_FALSE(second);  // removed with its object at the end of the frame
  EXPECT_EQ(TQcrossinstall::instance.get(), cross);
  // Loads an empty scene. The controller has to survive the change, since `instance` must still
  // point to it a frame later.
  scene->world.LoadScene([](engine::World&) {});
  scene->world.Frame(1 / 60.f);
  EXPECT_EQ(TQcrossinstall::instance.get(), cross);
  EXPECT_FALSE(cross->isDestroyed());
}

TEST_F(OverlayTest, ScreenSlotsAskThroughTheBridge) {
  SetTotal(1);
  scene->Cache(0, 7, "Cats");
  scene->world.CreateObject("Bridge")->AddComponent<game::Bridge>();
  auto* event = scene->menuSlot->gameObject().AddComponent<game::CrossAdsEvent>();
  // The container tells the event which slot to ask for.
  event->container = scene->menuSlot;
  event->ShowCrossAds();
  EXPECT_TRUE(log->Contains("ShowCrossAds"));
  EXPECT_EQ(Overlay().transform().parent(), &scene->menuSlot->transform());
  scene->Frames(0.45f);
  EXPECT_FALSE(Panel().activeSelf());
  scene->Frames(0.1f);
  EXPECT_TRUE(UntilRevealed());  // 0.5 s later, with the first picture
  event->HideCrossAds();
  EXPECT_FALSE(Overlay().activeSelf());

  // The level list's closing cell asks for the overlay in its own slot when it starts.
  auto* cell = scene->world.CreateObject("[Cross Ads]", scene->winSlot->transform().parent());
  auto* cellEvent = cell->AddComponent<game::CrossAdsEvent>();
  cellEvent->container = &engine::RectTransform::Of(*cell);
  // Linked before the next frame, because the cell asks for the overlay through this event when it
  // starts.
  cell->AddComponent<game::CrossAdsCellView>()->crossAds = cellEvent;
  scene->world.Frame(1 / 60.f);
  EXPECT_EQ(Overlay().transform().parent(), &cell->transform());
  EXPECT_TRUE(Overlay().activeSelf());
}

}  // namespace
