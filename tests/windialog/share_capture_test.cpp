// Sharing a picture of the solved level: the copy on the capture canvas, the screen-size PNG
// "shared img.png" in the temporary cache drawn by the real (software) SDL renderer, the share
// sheet with its texts, and the captures that share nothing.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "backends/sdl/sdl_system.h"
#include "backends/sdl/software/software_render_device.h"
#include "engine/text/strings.h"
#include "windialog/win_dialog_world.h"

namespace windialog_test {
namespace {

using game::ImageCapturing;

// Follows a share from the win dialog's button to the PNG and the share sheet, in two set-ups.
// ShareCaptureTest uses a device that lists the PNGs written and checks the copied level, the
// texts and the clean-up; SharePictureTest draws with SDL's software renderer and reads colours
// back from the file. In both, a level is won first, OnClickShare makes the copy at once, and the
// capture happens in later frames, so time must pass before the file or the shares are checked.
engine::GameObject* ChildNamed(engine::GameObject& parent, const std::string& name) {
  for (engine::Transform* child : parent.transform().children())
    if (child->gameObject().name == name) return &child->gameObject();
  // Grandchildren are not searched, so winMark is reached by looking for winObj first and then
  // inside it.
  return nullptr;
}

// The name is fixed, so a second share writes to the same path as the first.
fs::path SharedFile(const AssetFolder& folder) {
  return folder.data() / "cache" / std::string(ImageCapturing::SharedFileName);
}

void ExpectShareTexts(const platform::ShareContent& share, const fs::path& file) {
  EXPECT_EQ(share.filePath, file.string());
  EXPECT_EQ(share.mimeType, "");
  EXPECT_EQ(share.subject, "Get for free now!");
  EXPECT_EQ(share.text, "Varello would be proud of you!");
  EXPECT_EQ(share.title, "No War");
}

class ShareCaptureTest : public WinDialogTest {
 protected:
  engine::Transform& captureParent() { return *scene->scene.captureParent; }
};

TEST_F(ShareCaptureTest, EachShareCopiesTheSolvedLevelAndSharesItsPicture) {
  scene->WinLevel(7);
  scene->Seconds(1.1f);
  scene->scene.winPopup->OnClickShare();
  ASSERT_EQ(captureParent().childCount(), 1);
  engine::GameObject& copy = captureParent().GetChild(0)->gameObject();
  EXPECT_FALSE(ChildNamed(copy, "poseBefore")->activeSelf()) << "the copy shows the solved level";
  EXPECT_TRUE(ChildNamed(copy, "poseAfter")->activeSelf());
  EXPECT_FLOAT_EQ(ChildNamed(copy, "winObj")->GetComponent<engine::CanvasGroup>()->alpha(), 1);
  EXPECT_EQ(copy.transform().localScale().x, 1) << "not the 0.9 of the level on the board";
  EXPECT_EQ(engine::RectTransform::Of(copy).offsetMin(), (engine::Vec2{0, 0}));
  EXPECT_EQ(engine::RectTransform::Of(copy).offsetMax(), (engine::Vec2{0, 0}));
  EXPECT_TRUE(scene->scene.captureCanvas->activeSelf());
  EXPECT_TRUE(device->pngsWritten.empty()) << "the copy is laid out before the capture";

  scene->Seconds(0.1f);
  const fs::path file = SharedFile(folder);
  ASSERT_EQ(device->pngsWritten.size(), 1u);
  EXPECT_EQ(device->pngsWritten[0], file.string());
  ASSERT_EQ(scene->shareSheet->shares.size(), 1u);
  ExpectShareTexts(scene->shareSheet->shares[0], file);
  EXPECT_FALSE(scene->scene.captureCamera->targetTexture) << "the camera's target is cleared";
  EXPECT_FALSE(scene->scene.imageCapturing->cachedTexture) << "the picture is let go";

  scene->scene.winPopup->OnClickShare();  // again: another copy, capture and share sheet
  scene->Seconds(0.1f);
  EXPECT_EQ(captureParent().childCount(), 2);
  EXPECT_EQ(device->pngsWritten, (std::vector<std::string>{file.string(), file.string()}));
  ASSERT_EQ(scene->shareSheet->shares.size(), 2u);
  ExpectShareTexts(scene->shareSheet->shares[1], file);
  EXPECT_TRUE(scene->scene.winPopup->gameObject().activeSelf()) << "sharing leaves it open";

  scene->scene.winPopup->OnClickNextLevel();
  scene->Seconds(0.6f);
  EXPECT_FALSE(scene->scene.captureCanvas->activeSelf()) << "the capture canvas closes with it";
  EXPECT_EQ(captureParent().childCount(), 0) << "the next level's load removes the copies";
}

TEST_F(ShareCaptureTest, ACaptureUnder64PixelsSharesNothing) {
  scene->WinLevel(7);
  auto& capturing = *scene->scene.imageCapturing;
  // The first rect is only too narrow, by 0.1, so a width rounded up to 64 would let it through;
  // the second is only too low; the third has no area.
  for (engine::Rect rect :
       {engine::Rect{0, 0, 63.9f, 1280}, engine::Rect{0, 0, 720, 63}, engine::Rect{0, 0, 0, 0}}) {
    capturing.TakeLevelScreenshot(rect);
    // As many frames pass as for the 64 x 64 capture below, so an empty list here means a refusal
    // and not a capture still to come.
    scene->Frames(2);
  }
  EXPECT_TRUE(device->pngsWritten.empty());
  EXPECT_TRUE(scene->shareSheet->shares.empty());
  capturing.TakeLevelScreenshot({0, 0, 64, 64});  // the smallest that is shared
  scene->Frames(2);
  EXPECT_EQ(device->pngsWritten.size(), 1u);
  EXPECT_EQ(scene->shareSheet->shares.size(), 1u);
}

TEST_F(ShareCaptureTest, WithoutAShareSheetThePictureIsStillWritten) {
  scene->world.Service<engine::Devices>().Set<platform::ShareSheet>(nullptr);
  scene->WinLevel(7);
  scene->scene.winPopup->OnClickShare();
  scene->Seconds(0.1f);
  EXPECT_EQ(device->pngsWritten.size(), 1u);
  EXPECT_TRUE(log->Contains("ImageCapturing: no share sheet"));
}

// The target follows the screen: after a resize the picture is the screen's new size.
TEST_F(ShareCaptureTest, TheTargetIsRemadeWhenTheScreenWasResized) {
  auto& capturing = *scene->scene.imageCapturing;
  EXPECT_EQ(capturing.renderTexture->width(), 720);
  EXPECT_EQ(capturing.renderTexture->height(), 1280);
  EXPECT_EQ(capturing.renderTexture->depth(), 300);
  // The screen the scene sees and the device's output are set separately, so both get the new
  // size.
  scene->world.screen() = {1080, 1920, 96};
  device->SetOutputSize(1080, 1920);
  scene->WinLevel(7);
  scene->scene.winPopup->OnClickShare();
  scene->Seconds(0.1f);
  // The texture is asked for again through the component, since a remade target may be another
  // object than the one checked before the resize.
  EXPECT_EQ(capturing.renderTexture->width(), 1080);
  EXPECT_EQ(capturing.renderTexture->height(), 1920);
  EXPECT_EQ(device->pngsWritten.size(), 1u);
}

struct Rgb {
  int r = 0, g = 0, b = 0;
  friend std::ostream& operator<<(std::ostream& o, const Rgb& c) {
    return o << "rgb(" << c.r << "," << c.g << "," << c.b << ")";
  }
};

::testing::AssertionResult Near(Rgb actual, Rgb expected) {
  // The limit is inclusive and holds for each channel by itself: (0, 243, 12) is near (0, 255, 0),
  // but (0, 242, 0) is not, as green is 13 away.
  constexpr int kTolerance = 12;
  if (std::abs(actual.r - expected.r) <= kTolerance &&
      std::abs(actual.g - expected.g) <= kTolerance &&
      std::abs(actual.b - expected.b) <= kTolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual << " is not near " << expected;
}

// The same scene drawn by SDL's software renderer on a 1080 x 1920 offscreen device, as the
// headless game draws.
class SharePictureTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 1080, kHeight = 1920;

  void SetUp() override {
    ASSERT_TRUE(sdl_.ok()) << sdl_.error();
    engine::Strings::Load(std::string(GAME_TEST_ASSET_DIR) + "/strings",
                          {"en"});  // the game's texts
    engine::Prefs::Install(store_);
    SectionSettings::FirstOpen(false);
    device_ = backends::sdl::SoftwareRenderDevice::CreateOffscreen(kWidth, kHeight);
    ASSERT_TRUE(device_);
    scene_ = std::make_unique<WinDialogWorld>(folder_, *device_, kWidth, kHeight);
  }
  void TearDown() override {
    // The scene was built on the device and the installed preferences, so it goes before either.
    // GoogleTest calls TearDown even when an assertion stopped SetUp; scene_ may then be null, and
    // reset does nothing.
    scene_.reset();
    engine::Prefs::Install(nullptr);
  }

  // The PNG as the device reads it back: its size, and its pixels (top row first).
  struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    // Fractions are cut to whole pixels. In a picture 1080 wide the point (540, 960) gives (960 *
    // 1080 + 540) * 3 = 3112020, its red byte; green and blue follow. An index past the end
    // throws.
    Rgb at(engine::Vec2 p) const {
      const size_t i = (static_cast<size_t>(p.y) * width + static_cast<size_t>(p.x)) * 3;
      return {rgb.at(i), rgb.at(i + 1), rgb.at(i + 2)};
    }
  };
  // The pixels are read from a render target, so the file is drawn one to one on a target texture
  // of its own size, over opaque black, and that is read back.
  Picture Load(const fs::path& file) {
    Picture picture;
    platform::Texture texture = device_->LoadImage(file.string());
    const platform::TextureSize size = device_->SizeOf(texture);
    picture.width = size.width;
    picture.height = size.height;
    platform::Texture target =
        device_->CreateTexture(platform::TextureKind::Target, size.width, size.height);
    device_->SetTarget(target);
    device_->Clear(0, 0, 0, 1);
    const float w = static_cast<float>(size.width), h = static_cast<float>(size.height);
    // The corners run clockwise from the top left with texture coordinates from 0 to 1 in step, so
    // the picture is neither flipped nor scaled.
    platform::Vertex v[4] = {{0, 0, 1, 1, 1, 1, 0, 0},
                             {w, 0, 1, 1, 1, 1, 1, 0},
                             {w, h, 1, 1, 1, 1, 1, 1},
                             {0, h, 1, 1, 1, 1, 0, 1}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    device_->DrawTriangles(texture, v, indices);
    int readWidth = 0, readHeight = 0;
    EXPECT_TRUE(device_->ReadPixels(picture.rgb, readWidth, readHeight));
    // The target is let go before its texture is destroyed, so the device is not left drawing to a
    // texture that is gone.
    device_->SetTarget({});
    device_->DestroyTexture(target);
    return picture;
  }
  // Where the centre of an element of the capture canvas lands in the picture (top-left origin).
  engine::Vec2 InPicture(engine::GameObject& element) {
    engine::Vec2 corners[4];
    engine::RectTransform::Of(element).GetWorldCorners(corners);
    // Corners 0 and 2 lie opposite each other, so their mean is the centre.
    const engine::Vec2 mid = (corners[0] + corners[2]) / 2;
    const engine::Vec3 p = scene_->scene.captureCamera->WorldToScreenPoint({mid.x, mid.y, 0});
    // Screen y counts up from the bottom and picture rows count down from the top: y 1900 becomes
    // row 20.
    return {p.x, kHeight - p.y};
  }

  // Members are destroyed in reverse order, so SDL, declared first, outlives the device, and the
  // device and the folder outlive the scene built on them.
  backends::sdl::SdlSystem sdl_{backends::sdl::VideoMode::Offscreen};
  std::shared_ptr<engine::PreferenceStore> store_ = engine::PreferenceStore::InMemory();
  AssetFolder folder_;
  std::unique_ptr<backends::sdl::SdlRenderDevice> device_;
  std::unique_ptr<WinDialogWorld> scene_;
  engine::ScopedLogCapture log_;
};

TEST_F(SharePictureTest, AScreenSizePngShowsTheSolvedLevel) {
  scene_->WinLevel(7);
  scene_->Seconds(1.1f);
  scene_->scene.winPopup->OnClickShare();
  scene_->Seconds(0.1f);
  const fs::path file = SharedFile(folder_);
  ASSERT_TRUE(fs::is_regular_file(file));
  ASSERT_EQ(scene_->shareSheet->shares.size(), 1u);
  ExpectShareTexts(scene_->shareSheet->shares[0], file);

  const Picture picture = Load(file);
  EXPECT_EQ(picture.width, kWidth);
  EXPECT_EQ(picture.height, kHeight);
  // The copy stays under the capture parent after the share, so the places of its parts can still
  // be worked out and looked up in the picture.
  engine::GameObject& copy = scene_->scene.captureParent->GetChild(0)->gameObject();
  const engine::Vec2 solved = InPicture(*ChildNamed(copy, "poseAfter"));
  const engine::Vec2 mark = InPicture(*ChildNamed(*ChildNamed(copy, "winObj"), "winMark"));
  EXPECT_TRUE(Near(picture.at(solved), {0, 255, 0})) << "the solved picture, not the red one";
  EXPECT_TRUE(Near(picture.at(mark), {0, 0, 255})) << "the win overlay as it shows";
  // The same column, but only 40 rows from the top: green there would mean the solved picture
  // reached beyond its card.
  EXPECT_FALSE(Near(picture.at({solved.x, 40}), {0, 255, 0})) << "the picture has its card";
  EXPECT_FALSE(log_->Contains("ImageCapturing:"));
}

// A PNG that cannot be written shares nothing: an earlier file would show another level.
TEST_F(SharePictureTest, APictureThatCannotBeWrittenSharesNothing) {
  // A folder cannot be opened as a file, so it goes first; with a plain file named cache in its
  // place, no path below it can be created.
  fs::remove_all(folder_.data() / "cache");
  std::ofstream(folder_.data() / "cache") << "a file where the cache folder should be";
  scene_->WinLevel(7);
  scene_->scene.winPopup->OnClickShare();
  scene_->Seconds(0.1f);
  EXPECT_TRUE(scene_->shareSheet->shares.empty());
  EXPECT_TRUE(log_->Contains("ImageCapturing: the picture could not be made, nothing is shared"));
}

}  // namespace
}  // namespace windialog_test
