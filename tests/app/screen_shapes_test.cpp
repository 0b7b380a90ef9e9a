// The real first scene drawn on SDL's offscreen software renderer in the screen shapes players
// have: phones from 9:16 to 9:21, a 3:4 tablet and two landscape desktop windows, with the house
// banner at the bottom and the promotion shown. Nothing covers the promotion's offline text or
// the grid's level numbers, the offline text stays inside its plate's border and the banner's
// texts are readable in every language, the banner's art is whole, the menu's decoration and the
// consent panel's parts keep apart, a full-screen ad shows no piece of its art beyond its poster,
// and every full-screen picture keeps its aspect.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app_context.h"
#include "app/first_scene.h"
#include "app/options.h"
#include "app/services.h"
#include "engine/core/devices.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/listview/list_view.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/storage/prefs.h"
#include "engine/text/strings.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/text_fit.h"
#include "game/consent/consent.h"
#include "game/consent/consent_panel.h"
#include "game/crosspromo/cross_ads_event.h"
#include "game/crosspromo/cross_ads_overlay.h"
#include "game/crosspromo/tq_crossinstall.h"
#include "game/persistence/section_settings.h"
#include "game/screens/level_cell_view.h"
#include "game/screens/list_level.h"
#include "game/screens/ui_controller.h"
#include "game/screens/win_popup.h"
#include "platform/ad_sdk.h"
#include "services/files/xdg_paths.h"
#include "support/offscreen.h"
#include "support/temp_folder.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using game::SectionSettings;
using testing_app::Picture;

// The name becomes the last part of the test's name, where only letters, digits and underscores
// are allowed; hence "9x19_5" for 9:19.5.
struct Shape {
  const char* name;
  int width, height;
};

// Screen pixels, origin top-left as in a screenshot.
struct Box {
  float x0, y0, x1, y1;
  // Strict comparisons, so boxes that only share an edge do not overlap: one ending at x = 10 and
  // one starting there are clear of each other.
  bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  // The slack, one pixel by default, forgives rounding in the layout: a screen 720 wide holds a
  // box reaching 720.8 but not one reaching 721.5.
  bool Holds(const Box& o, float slack = 1) const {
    return o.x0 >= x0 - slack && o.x1 <= x1 + slack && o.y0 >= y0 - slack && o.y1 <= y1 + slack;
  }
};

// Lets the failure messages below print boxes as numbers.
std::ostream& operator<<(std::ostream& o, const Box& b) {
  return o << "[" << b.x0 << "," << b.y0 << " - " << b.x1 << "," << b.y1 << "]";
}

class ScreenShapesTest : public ::testing::TestWithParam<Shape> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sdl_.ok()) << sdl_.error();
    device_ = backends::sdl::SoftwareRenderDevice::CreateOffscreen(W(), H());
    ASSERT_TRUE(device_);
    options_.headless = true;
    options_.language = "en";
    paths_ = std::make_shared<services::XdgPaths>(services::XdgPaths::Under(temp_.path()));
  }
  void TearDown() override {
    services_.reset();
    world_.reset();
    engine::Prefs::Install(nullptr);
  }

  int W() const { return GetParam().width; }
  int H() const { return GetParam().height; }

  // The game as launched with `biggest` levels reached, the consent given; the banner has
  // loaded and the main menu's promotion slot has asked for the overlay.
  void Launch(int biggest, bool winAll) {
    world_ = std::make_unique<engine::World>();
    world_->screen() = {W(), H(), 96};
    context_ = std::make_unique<app::AppContext>(
        app::AppContext{options_, paths_, GAME_TEST_ASSET_DIR, *device_, true});
    services_ = std::make_unique<app::Services>(*world_, *context_);
    // Progress and consent are written once the services exist and before the scene is built,
    // because the scene opens on the menu or the grid according to them.
    SectionSettings::FirstOpen(false);
    SectionSettings::BiggestPlayLevel(biggest);
    SectionSettings::CurrentLevel(biggest);
    SectionSettings::IsWinAll(winAll);
    engine::Prefs::SetInt(game::Consent::Key, 3);
    app::BuildFirstScene(*world_, *context_);
    // Ninety frames, in which the banner loads and the promotion slot asks for its overlay; the
    // helpers below expect both.
    Seconds(1.5f);
  }

  // Game time in fixed steps, not real time, so each run is the same. The count is rounded down:
  // 1.5 s are 90 frames, and less than a sixtieth of a second is none.
  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s * 60); ++i) world_->Frame(1 / 60.f);
  }

  // Renders without advancing the world, so two calls in a row differ only by what the test
  // changed in between.
  Picture Draw() {
    engine::Renderer::Render(*world_, *device_);
    Picture p;
    EXPECT_TRUE(device_->ReadPixels(p.rgb, p.width, p.height));
    return p;
  }

  Box BoxOf(const engine::RectTransform& rt) {
    Vec2 corners[4];
    rt.GetWorldCorners(corners);
    // Starts inside out, so that the first corner sets all four sides.
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    const engine::Camera* camera = engine::Camera::main(*world_);
    for (Vec2 c : corners) {
      engine::Vec3 s = camera->WorldToScreenPoint({c.x, c.y, 0});
      b.x0 = std::min(b.x0, s.x);
      b.x1 = std::max(b.x1, s.x);
      // The engine counts y from the bottom and a box from the top: on a screen 1280 high, a
      // corner at y = 100 lands at 1180. Taking the minimum and maximum over all corners keeps the
      // box right whichever corner comes first.
      b.y0 = std::min(b.y0, H() - s.y);
      b.y1 = std::max(b.y1, H() - s.y);
    }
    return b;
  }
  Box BoxOf(GameObject& o) { return BoxOf(engine::RectTransform::Of(o)); }

  GameObject* Root(const std::string& name) {
    for (GameObject* root : world_->roots())
      if (root->name == name) return root;
    return nullptr;
  }
  // Looks at direct children only. A missing parent gives a missing child, so lookups can be
  // nested and the result checked once at the end.
  GameObject* Child(GameObject* parent, const std::string& name) {
    if (parent)
      for (engine::Transform* child : parent->transform().children())
        if (child->gameObject().name == name) return &child->gameObject();
    return nullptr;
  }

  // The strip the banner takes at the bottom of the screen.
  Box BannerStrip() {
    GameObject* strip = Child(Root("HouseAdBanner"), "Banner");
    EXPECT_TRUE(strip && strip->activeInHierarchy()) << "no banner shown";
    // Without a banner the test has already failed above; a strip of no height at the bottom edge
    // lets the remaining checks run.
    return strip ? BoxOf(*strip) : Box{0, float(H()), float(W()), float(H())};
  }

  // The promotion in its current slot as the show step leaves it: panel and badge at full size.
  game::CrossAdsOverlay& ShowPromotion() {
    auto& cross = *game::TQcrossinstall::instance;
    EXPECT_TRUE(cross.crossAdsOverlay && cross.crossAdsOverlay->gameObject().activeInHierarchy());
    // The final state is set directly instead of waiting for the show animation, so that
    // measurements do not depend on how far it has come.
    cross.tv->SetActive(true);
    cross.tv->transform().SetLocalScale({1, 1, 1});
    cross.tvcg->SetAlpha(1);
    cross.obcrossinstall->SetActive(true);
    return *cross.crossAdsOverlay;
  }

  // The pixels where two pictures differ, as a box; none: an empty box.
  static Box Difference(const Picture& a, const Picture& b, int& count) {
    // With no difference the box stays inside out, and any box "holds" such a one. Callers
    // therefore have to check the count as well, or a fully covered text would pass.
    Box d{1e9f, 1e9f, -1e9f, -1e9f};
    count = 0;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x)
        if (!testing_app::Near(a.at(x, y), b.at(x, y), 24)) {
          ++count;
          // The far sides are one past the pixel, as in the layout boxes: a single changed pixel
          // at (10, 20) gives 10,20 - 11,21.
          d = {std::min(d.x0, float(x)), std::min(d.y0, float(y)), std::max(d.x1, x + 1.f),
               std::max(d.y1, y + 1.f)};
        }
    return d;
  }

  // What `label` shows with each of `texts` against showing nothing: the boxes of the changed
  // pixels, and how many changed.
  struct Drawn {
    Box box;
    int count = 0;
  };
  std::vector<Drawn> PixelsOf(engine::Text& label, const std::vector<std::string>& texts) {
    const std::string kept = label.text;
    label.text = "";
    const Picture without = Draw();
    std::vector<Drawn> drawn;
    for (const std::string& text : texts) {
      label.text = text;
      drawn.emplace_back();
      drawn.back().box = Difference(Draw(), without, drawn.back().count);
    }
    label.text = kept;
    return drawn;
  }
  Box PixelsOf(engine::Text& label, const std::string& text, int& count) {
    const Drawn drawn = PixelsOf(label, std::vector{text})[0];
    count = drawn.count;
    return drawn.box;
  }

  // The size in pixels `label` is drawn at with `text`, fitted to its box on this screen.
  int FittedPixelSize(engine::Text& label, const std::string& text) {
    const Box box = BoxOf(label.gameObject());
    const float scale =
        (box.x1 - box.x0) / engine::RectTransform::Of(label.gameObject()).rect().width;
    const std::string kept = label.text;
    label.text = text;
    const int width = static_cast<int>(box.x1 - box.x0), height = static_cast<int>(box.y1 - box.y0);
    const platform::Texture drawn = engine::RenderFittedText(
        *device_, label, static_cast<int>(std::lround(label.fontSize * scale)),
        label.wrap ? width : 0, width, height);
    EXPECT_TRUE(drawn) << text;
    label.text = kept;
    return label.fit.pixelSize;
  }

  // The offline text is seen whole, on its plate, above the banner.
  void ExpectOfflineTextSeen(game::CrossAdsOverlay& overlay, const char* screen) {
    SCOPED_TRACE(screen);
    engine::Text& label = *overlay.txtShowName;
    const Box plate = BoxOf(label.transform().parent()->gameObject());
    const Box banner = BannerStrip();
    EXPECT_LE(plate.y1, banner.y0) << "plate " << plate << " under the banner " << banner;
    EXPECT_TRUE((Box{0, 0, float(W()), float(H())}.Holds(plate))) << plate;
    int count = 0;
    const Box drawn = PixelsOf(label, engine::Tr("crossads.offline"), count);
    EXPECT_GT(count, 40) << "the offline text is covered";
    EXPECT_TRUE(InsideOf(plate).Holds(drawn))
        << "text " << drawn << " over its plate's border " << plate;
  }

  // Inside a name plate's border: clear of its round ends and of the outline's width.
  static Box InsideOf(const Box& plate) {
    const float dx = (plate.x1 - plate.x0) * 0.1f, dy = (plate.y1 - plate.y0) * 0.11f;
    return {plate.x0 + dx, plate.y0 + dy, plate.x1 - dx, plate.y1 - dy};
  }

  // The texts of `key` in every language of the catalogue.
  static std::vector<std::string> EveryTranslation(const std::string& key) {
    std::vector<std::string> texts;
    for (const auto& file :
         std::filesystem::directory_iterator(std::string(GAME_TEST_ASSET_DIR) + "/strings")) {
      std::ifstream in(file.path());
      texts.push_back(nlohmann::json::parse(in).value(key, ""));
      EXPECT_FALSE(texts.back().empty()) << key << " in " << file.path();
    }
    return texts;
  }

  // Every full-screen picture keeps its art's aspect.
  void ExpectFullScreenPicturesKeepTheirAspect() {
    for (engine::Image* image : world_->FindObjectsOfType<engine::Image>()) {
      // Images without a picture are plain colour and have no aspect to lose; inactive ones are
      // not seen.
      if (image->spriteFile().empty() || !image->gameObject().activeInHierarchy()) continue;
      const Box b = BoxOf(image->gameObject());
      // Full-screen means at least the screen in both directions, less two pixels for rounding. A
      // strip as wide as the screen but lower is not meant.
      if (b.x1 - b.x0 < W() - 2 || b.y1 - b.y0 < H() - 2) continue;
      EXPECT_TRUE(image->coverAspect || image->preserveAspect)
          << image->gameObject().name << " (" << image->sprite << ") is stretched";
    }
  }

  backends::sdl::SdlSystem sdl_{backends::sdl::VideoMode::Offscreen};
  std::unique_ptr<backends::sdl::SdlRenderDevice> device_;
  const test::TempFolder temp_{"screen_shapes"};
  app::Options options_;
  std::shared_ptr<platform::Paths> paths_;
  std::unique_ptr<app::AppContext> context_;
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<app::Services> services_;
};

TEST_P(ScreenShapesTest, MainMenuShowsTheOfflineTextAboveTheBannerInEveryLanguage) {
  Launch(1, false);
  game::CrossAdsOverlay& overlay = ShowPromotion();
  ExpectOfflineTextSeen(overlay, "main menu");
  ExpectFullScreenPicturesKeepTheirAspect();

  // The banner's art lies whole on the screen.
  GameObject* art = Child(Child(Root("HouseAdBanner"), "Banner"), "Art");
  ASSERT_TRUE(art);
  EXPECT_TRUE((Box{0, 0, float(W()), float(H())}.Holds(BoxOf(*art)))) << BoxOf(*art);

  // The longest offline texts of the catalogue stay on the plate.
  engine::Text& label = *overlay.txtShowName;
  const Box plate = BoxOf(label.transform().parent()->gameObject());
  const std::vector<std::string> offline = EveryTranslation("crossads.offline");
  const std::vector<Drawn> drawn = PixelsOf(label, offline);
  for (size_t i = 0; i < offline.size(); ++i) {
    EXPECT_GT(drawn[i].count, 40) << offline[i];
    EXPECT_TRUE(InsideOf(plate).Holds(drawn[i].box))
        << offline[i] << ": " << drawn[i].box << " over its plate's border " << plate;
  }

  // The banner's texts are drawn large enough to read, in every language.
  GameObject* strip = Child(Root("HouseAdBanner"), "Banner");
  for (const char* name : {"Tagline", "Badge"}) {
    engine::Text& text = *Child(strip, name)->GetComponent<engine::Text>();
    const std::string key = name == std::string("Badge") ? "ads.badge" : "ads.tagline.block_garden";
    for (const std::string& translation : EveryTranslation(key))
      EXPECT_GE(FittedPixelSize(text, translation), 12) << name << " \"" << translation << "\"";
  }
}

TEST_P(ScreenShapesTest, TheMenusDecorationKeepsClearOfItsTextsInEveryLanguage) {
  Launch(1, false);
  GameObject* menu = game::UIController::instance->menuObj.get();
  const Box screen{0, 0, float(W()), float(H())};
  engine::Text& title = *Child(menu, "Title")->GetComponent<engine::Text>();
  int count = 0;
  const Box titleDrawn = PixelsOf(title, title.text, count);
  const Box subtitle = BoxOf(*Child(menu, "Subtitle"));
  GameObject* play = Child(menu, "PlayButton");
  for (const char* name : {"Sun", "Dots", "Cloud", "CloudRight", "CloudLeft"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(Child(menu, name)) << "the menu's decoration is made of pieces";
    const Box piece = BoxOf(*Child(menu, name));
    EXPECT_TRUE(screen.Holds(piece)) << piece << " cut by the screen's edge";
    EXPECT_FALSE(piece.Overlaps(titleDrawn)) << piece << " over the title " << titleDrawn;
    if (name != std::string("CloudLeft")) {
      EXPECT_FALSE(piece.Overlaps(subtitle)) << piece << " over the subtitle " << subtitle;
    }
  }
  EXPECT_FALSE(BoxOf(*Child(menu, "Dots")).Overlaps(BoxOf(*play)));

  // The play label keeps clear of the button's triangle (its art: x 49 to 103 of 380).
  const Box button = BoxOf(*play);
  const float triangleEnd = button.x0 + (button.x1 - button.x0) * 103 / 380;
  engine::Text& label = *Child(play, "Label")->GetComponent<engine::Text>();
  const std::vector<std::string> labels = EveryTranslation("menu.play");
  const std::vector<Drawn> drawn = PixelsOf(label, labels);
  for (size_t i = 0; i < labels.size(); ++i) {
    EXPECT_GT(drawn[i].count, 40) << labels[i];
    EXPECT_GE(drawn[i].box.x0, triangleEnd + 2) << labels[i] << " touches the triangle";
    EXPECT_TRUE(button.Holds(drawn[i].box)) << labels[i];
  }
}

TEST_P(ScreenShapesTest, TheConsentPanelsPartsLieApartOnItsBox) {
  Launch(1, false);
  game::ConsentPanel::instance->Open();
  Seconds(0.5f);
  GameObject* box = Child(Child(Child(Root("ConsentCanvas"), "ConsentPanel"), "Container"), "Box");
  ASSERT_TRUE(box && box->activeInHierarchy());
  const Box whole = BoxOf(*box);
  EXPECT_TRUE((Box{0, 0, float(W()), float(H())}.Holds(whole))) << whole;
  std::vector<std::pair<std::string, Box>> parts;
  for (engine::Transform* child : box->transform().children())
    parts.emplace_back(child->gameObject().name, BoxOf(child->gameObject()));
  ASSERT_GE(parts.size(), 8u);
  for (size_t i = 0; i < parts.size(); ++i) {
    SCOPED_TRACE(parts[i].first);
    EXPECT_TRUE(whole.Holds(parts[i].second)) << parts[i].second;
    for (size_t j = i + 1; j < parts.size(); ++j)
      EXPECT_FALSE(parts[i].second.Overlaps(parts[j].second))
          << parts[i].second << " over " << parts[j].first << " " << parts[j].second;
  }
}

TEST_P(ScreenShapesTest, TheOpenSettingsGroupClearsPlayThePromotionAndTheBanner) {
  Launch(1, false);
  game::CrossAdsOverlay& overlay = ShowPromotion();
  auto& ui = *game::UIController::instance;
  ui.OnSettingButtonClick();
  // Sixty frames for the group to open; the scale of 1 asserted in the loop shows that the buttons
  // have arrived.
  Seconds(1);
  GameObject* play = Child(ui.menuObj.get(), "PlayButton");
  ASSERT_TRUE(play);
  std::vector<Box> others{BoxOf(*play)};
  // Each image of the promotion counts as its own obstacle, as a badge may reach beyond the panel.
  for (engine::Image* part : overlay.gameObject().GetComponentsInChildren<engine::Image>())
    others.push_back(BoxOf(part->gameObject()));
  const Box banner = BannerStrip();
  std::vector<Box> group;
  for (engine::Transform* button : ui.listSettingButton) {
    SCOPED_TRACE(button->gameObject().name);
    ASSERT_NEAR(button->localScale().x, 1, 1e-3f) << "the group is open";
    const Box box = BoxOf(button->gameObject());
    for (const Box& other : others) EXPECT_FALSE(box.Overlaps(other)) << box << " over " << other;
    // Compared with the buttons already checked, and added to them only at the end: each pair is
    // tested once and no button against itself.
    for (const Box& other : group) EXPECT_FALSE(box.Overlaps(other)) << box << " over " << other;
    EXPECT_LE(box.y1, banner.y0);
    EXPECT_TRUE((Box{0, 0, float(W()), float(H())}.Holds(box))) << box;
    group.push_back(box);
  }
  // Also makes sure that the loop ran: with an empty list all of its checks would pass unseen.
  EXPECT_EQ(group.size(), 4u);
}

TEST_P(ScreenShapesTest, ARewardedVideoFillsTheScreenWithAllOfItsPosterOnIt) {
  Launch(50, false);
  auto* ads = world_->Service<engine::Devices>().Get<platform::AdSdk>();
  ASSERT_TRUE(ads && ads->IsRewardedVideoAvailable());
  ads->ShowRewardedVideo();
  Seconds(0.2f);
  GameObject* root = Root("HouseAdRewarded");
  ASSERT_TRUE(root && root->activeInHierarchy());
  const Box screen{0, 0, float(W()), float(H())};
  GameObject* backdrop = Child(root, "Backdrop");
  GameObject* poster = Child(root, "Poster");
  ASSERT_TRUE(backdrop && poster);
  EXPECT_TRUE(BoxOf(*backdrop).Holds(screen)) << BoxOf(*backdrop);
  const Box whole = BoxOf(*poster);
  EXPECT_TRUE(screen.Holds(whole)) << whole;
  // As large as it fits: it meets two opposite edges of the screen.
  EXPECT_TRUE(whole.x1 - whole.x0 >= W() - 2 || whole.y1 - whole.y0 >= H() - 2) << whole;
  ExpectFullScreenPicturesKeepTheirAspect();

  // Around the poster the screen continues its edges plainly: each row beside it and each column
  // above and below it is one colour, the colour of the poster's own pixel next to it, so no
  // piece of the art (nor of its button) shows outside it.
  const Picture shot = Draw();
  auto plain = [&](int x0, int y0, int x1, int y1, int refX, int refY, bool rows) {
    int faults = 0;
    for (int a = rows ? y0 : x0; a < (rows ? y1 : x1); a += 7) {
      const testing_app::Rgb edge = rows ? shot.at(refX, a) : shot.at(a, refY);
      for (int b = rows ? x0 : y0; b < (rows ? x1 : y1); b += 3)
        faults += !testing_app::Near(rows ? shot.at(b, a) : shot.at(a, b), edge, 12);
    }
    return faults;
  };
  const int inset = 12;  // clear of the poster's smoothed border pixels
  const int px0 = int(whole.x0), px1 = int(whole.x1), py0 = int(whole.y0), py1 = int(whole.y1);
  const int midX = (px0 + px1) / 2;
  if (px0 > 2) {
    EXPECT_EQ(plain(0, 0, px0 - 1, H(), px0 + inset, 0, true), 0) << "left of the poster";
    EXPECT_EQ(plain(px1 + 1, 0, W(), H(), px1 - inset, 0, true), 0) << "right of the poster";
  }
  if (py0 > 2) {
    EXPECT_EQ(plain(0, 0, W(), py0 - 1, 0, py0 + inset, false), 0) << "above the poster";
    EXPECT_EQ(plain(0, py1 + 1, W(), H(), 0, py1 - inset, false), 0) << "below the poster";
    EXPECT_FALSE(testing_app::Near(shot.at(midX, py0 / 2), shot.at(midX, H() - py0 / 2), 24))
        << "the top band and the ground go on in their own colours";
  }
}

TEST_P(ScreenShapesTest, WinDialogShowsTheOfflineTextAboveTheBanner) {
  Launch(7, false);
  auto& ui = *game::UIController::instance;
  ui.menuObj->SetActive(false);  // the dialog opens over a level, not the menu
  GameObject& dialog = ui.winPopup->gameObject();
  dialog.SetActive(true);
  ui.winPopup->container->SetAlpha(1);
  // Moves the promotion to the dialog's slot; it has to come before the measurement, which takes
  // the overlay wherever it currently is.
  ui.winPopup->crossAds->ShowCrossAds();
  Seconds(0.1f);
  ExpectOfflineTextSeen(ShowPromotion(), "win dialog");
}

TEST_P(ScreenShapesTest, TheGridsLastLevelNumbersAreNotCovered) {
  Launch(140, true);
  game::ListLevel& list = *game::UIController::instance->listLevel;
  ASSERT_TRUE(list.container->activeInHierarchy()) << "a launch at level 140 opens the grid";
  // The last cell is where the grid's end meets the promotion and the banner. The half second
  // after it lets the list settle and fill its cells.
  list.scroller->JumpToDataIndex(list.GetNumberOfCells(*list.scroller) - 1);
  Seconds(0.5f);
  game::CrossAdsOverlay& overlay = ShowPromotion();
  ExpectFullScreenPicturesKeepTheirAspect();

  std::vector<Box> promotion;
  for (engine::Image* part : overlay.gameObject().GetComponentsInChildren<engine::Image>())
    promotion.push_back(BoxOf(part->gameObject()));
  ASSERT_FALSE(promotion.empty());
  const Box banner = BannerStrip();
  int numbers = 0;
  for (game::LevelCellView* cell : world_->FindObjectsOfType<game::LevelCellView>()) {
    engine::Text& number = *cell->itemLevelIdText;
    // Cells of other levels may be scrolled partly out of view, so only the last two numbers are
    // held to these rules.
    if (number.text != "139" && number.text != "140") continue;
    ++numbers;
    SCOPED_TRACE("level " + number.text);
    const Box box = BoxOf(number.gameObject());
    for (const Box& part : promotion) EXPECT_FALSE(part.Overlaps(box)) << part << " over " << box;
    EXPECT_LE(box.y1, banner.y0);
    int count = 0;
    // Only the count matters here. The boxes above show that no promotion image reaches the
    // number; this shows that nothing else is drawn over it either.
    PixelsOf(number, number.text, count);
    EXPECT_GT(count, 40) << "the number is covered";
  }
  // Both numbers have to be found; otherwise the loop could pass without having checked a single
  // cell.
  EXPECT_EQ(numbers, 2);
  for (const Box& part : promotion) EXPECT_LE(part.y1, banner.y0) << part << " under the banner";
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ScreenShapesTest,
    ::testing::Values(Shape{"Phone9x16", 720, 1280}, Shape{"Phone9x19_5", 1080, 2340},
                      Shape{"Phone9x21", 1080, 2520}, Shape{"Tablet3x4", 1536, 2048},
                      Shape{"Landscape16x9", 1920, 1080}, Shape{"SmallLandscape16x9", 1280, 720}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
