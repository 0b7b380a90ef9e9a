// The level grid of the real first scene: the state of every cell for the saved progress, the row
// the list opens at, presses on locked and playable cells, the rows' names and the page-turn
// sound; and one cell on its own, without pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

#include "engine/assets/assets.h"
#include "engine/ui/canvas.h"
#include "first_scene_fixture.h"
#include "game/screens/level_cell_view.h"
#include "game/screens/level_row_cell_view.h"
#include "support/temp_folder.h"

namespace screens_test {
namespace {

using game::LevelCellView;
using game::LevelRowCellView;

// The WCAG contrast ratio of two opaque colours.
double Contrast(engine::Color a, engine::Color b) {
  // Expects channels from 0 to 1. Black gives 0 and white gives 1, so the ratio of the two is 1.05
  // / 0.05 = 21.
  auto luminance = [](engine::Color c) {
    auto linear = [](double v) {
      return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
  };
  const double la = luminance(a), lb = luminance(b);
  // The lighter colour goes on top, so the order of the arguments does not matter and the result
  // is never below 1; equal luminances give exactly 1.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The fill of the band a card's number sits on: the card picture's path along its foot.
engine::Color BandOf(const std::string& card) {
  std::ifstream in(std::filesystem::path(GAME_TEST_ASSET_DIR) / (card + ".svg"));
  const std::string svg{std::istreambuf_iterator<char>(in), {}};
  std::smatch band;
  engine::Color colour{};
  // Relies on how the card pictures are written: the path starts at "M6 180", fill follows d
  // directly, and the colour is six lower-case hex digits. A card redrawn otherwise fails the
  // search below with its name.
  static const std::regex kBand(R"re(<path d="M6 180 [^"]*" fill="(#[0-9a-f]{6})")re");
  EXPECT_TRUE(std::regex_search(svg, band, kBand)) << card;
  EXPECT_TRUE(engine::Color::FromHex(band[1].str().c_str(), colour)) << card;
  return colour;
}

class LevelListTest : public FirstSceneTest {
 protected:
  engine::ListView& scroller() { return *list().scroller; }

  // The row view of row `row`, scrolled into view.
  LevelRowCellView& Row(int row) {
    // A row out of view may have no view object, so the list jumps to it first. A row that already
    // has one is left where it is, and the scroll position does not change.
    if (!scroller().GetCellViewAtDataIndex(row)) scroller().JumpToDataIndex(row, 0, 0);
    // The cast is needed because the list also holds a row of another type, the cross-promotion
    // row at index 47; this helper is for level rows, 0 to 46.
    auto* view = dynamic_cast<LevelRowCellView*>(scroller().GetCellViewAtDataIndex(row));
    EXPECT_TRUE(view) << "row " << row;
    return *view;
  }
  // Levels count from 1, rows and places from 0: level 50 is row 49 / 3 = 16, place 49 % 3 = 1,
  // the middle cell.
  LevelCellView& Cell(int level) { return *Row((level - 1) / 3).rowCellViews[(level - 1) % 3]; }

  // Where row `row` lies in the viewport: its top and bottom, in layout units from the
  // viewport's top.
  std::pair<float, float> RowInViewport(int row) {
    engine::ListRowView* view = scroller().GetCellViewAtDataIndex(row);
    if (!view) return {-1, -1};
    engine::Vec2 rowCorners[4], viewport[4];
    engine::RectTransform::Of(view->gameObject()).GetWorldCorners(rowCorners);
    engine::RectTransform::Of(scroller().gameObject()).GetWorldCorners(viewport);
    // The 1280 units of screen height span 10 world units, so one world unit is 128 layout units.
    // World y grows upwards, so subtracting from the viewport's top edge gives distances that grow
    // downwards; corner 1 is a top corner and corner 0 a bottom one.
    const float unitsPerWorld = 1280 / 10.f;
    return {(viewport[1].y - rowCorners[1].y) * unitsPerWorld,
            (viewport[1].y - rowCorners[0].y) * unitsPerWorld};
  }
};

TEST_F(LevelListTest, EveryCellShowsItsStateForTheHighestLevelReached) {
  struct Case {
    int biggest;
    bool winAll;
    int current;  // the cell with the marker; 0: none
  } cases[] = {{1, false, 1}, {50, false, 50}, {140, false, 140}, {140, true, 0}};
  // Kept across the cases, since no single case shows all three looks: with highest level 1 there
  // is no passed cell, and with all won there is neither a current nor a locked one.
  std::map<std::string, engine::Color> numbers;  // the number's colour on each card
  for (const Case& c : cases) {
    SCOPED_TRACE("highest level " + std::to_string(c.biggest) + (c.winAll ? " won all" : ""));
    // The current level is 5 in each case and differs from the highest, so a marker that followed
    // the current level would be caught.
    Launch({.biggest = c.biggest, .current = 5, .winAll = c.winAll});
    list().OnOpen(false, true);
    for (int id = 1; id <= 140; ++id) {
      SCOPED_TRACE("level " + std::to_string(id));
      LevelCellView& cell = Cell(id);
      ASSERT_EQ(cell.ID, id);
      // With 50 as the highest, 1 to 49 are passed, 50 is current and 51 to 140 are locked. Level
      // 140 has no later level to prove it passed, so the won-all flag decides it.
      const bool passed = id < c.biggest || (id == 140 && c.winAll);
      const bool current = id == c.current;
      // Numbers have at least two digits: 7 shows as "07", 50 and 140 as they are.
      const std::string number = (id <= 9 ? "0" : "") + std::to_string(id);
      EXPECT_EQ(cell.itemLevelIdText->text, number);
      EXPECT_TRUE(cell.container->activeSelf());
      EXPECT_EQ(cell.playingObj->activeSelf(), current);
      EXPECT_EQ(cell.button->interactable, passed || current);
      EXPECT_EQ(cell.currentItemWin->activeSelf(), passed) << "pictures show on passed levels";
      EXPECT_EQ(cell.currentItemWin->name, "ItemWin");
      auto* picture = cell.currentItemWin->GetComponent<engine::Image>();
      ASSERT_TRUE(picture);
      EXPECT_EQ(picture->sprite, "ItemWin/lv_" + std::to_string(id));
      EXPECT_EQ(cell.bgImage->sprite, passed    ? "ui/cell_pass"
                                      : current ? "ui/cell_current"
                                                : "ui/cell_locked");
      // emplace keeps the colour of the first cell seen with this card and returns that entry, so
      // each later cell with the same card is compared with the first.
      const auto [look, added] =
          numbers.emplace(cell.bgImage->sprite, cell.itemLevelIdText->color());
      EXPECT_EQ(look->second, cell.itemLevelIdText->color()) << "one number colour a look";
    }
    // The last row: 139, 140 and an empty third place.
    LevelRowCellView& last = Row(46);
    EXPECT_FALSE(last.rowCellViews[2]->container->activeSelf());
    // Row names use cell indexes from 0, not level numbers: row 46 starts at 46 * 3 = 138, and
    // index 140 is the empty third place.
    EXPECT_EQ(last.gameObject().name, "Cell 138 to 140");
    // Ends the run as between two tests, so the next case starts without a world or installed
    // preferences. The framework's own TearDown after the last case then finds nothing left to
    // end, which it allows.
    TearDown();
    SetUp();
  }
  // Each number is readable as large text on its band (WCAG: 3:1 at least), and the three looks
  // stay apart by the number's lightness too, not by hue alone.
  ASSERT_EQ(numbers.size(), 3u);
  for (const auto& [card, number] : numbers) {
    SCOPED_TRACE(card);
    EXPECT_GE(Contrast(number, BandOf(card)), 3.0);
    // Each pair is met twice, which is harmless as the ratio is symmetric. Two hues of equal
    // lightness would give 1 and fail.
    for (const auto& [other, otherNumber] : numbers) {
      if (other != card) {
        EXPECT_GT(Contrast(number, otherNumber), 1.2) << other;
      }
    }
  }
}

TEST_F(LevelListTest, TheListOpensAtTheRowThatMattersToItsCaller) {
  // LaunchAt140 opens nothing itself: the list has to be showing after the launch alone. The other
  // two go through the menu's and the in-game panel's own calls.
  enum class Caller { Menu, InGame, LaunchAt140 };
  struct Case {
    const char* name;
    Caller caller;
    // A level's own row is (level - 1) / 3, so 130 gives 43, which is centred. Level 133 gives 44,
    // too near the end for that, so the check there is that the last level row, 46, sits at the
    // bottom.
    int level;  // highest reached for the menu, current for the in-game panel
    int row;
    bool atBottom;  // the row's bottom at the viewport's bottom; else centred (or at the top)
  } cases[] = {
      {"fresh progress", Caller::Menu, 1, 0, false},
      {"highest 50", Caller::Menu, 50, 16, false},
      {"highest 130", Caller::Menu, 130, 43, false},
      {"highest 133", Caller::Menu, 133, 46, true},
      {"highest 139", Caller::Menu, 139, 46, true},
      {"playing 50", Caller::InGame, 50, 16, false},
      {"playing 134", Caller::InGame, 134, 46, true},
      {"launch at 140", Caller::LaunchAt140, 140, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // For the in-game caller the highest level is 140 while the current one is lower, so opening
    // at the highest level's row would fail the case.
    Launch({.biggest = c.caller == Caller::InGame ? 140 : c.level,
            .current = c.caller == Caller::LaunchAt140 ? 140 : c.level});
    if (c.caller == Caller::Menu) {
      ui().OnClickSelectLevel();
    } else if (c.caller == Caller::InGame) {
      ui().OnPlayButtonClick();
      Seconds(1);
      ui().gamePlay->OnClickSelectLevel();
    }
    Seconds(1);
    ASSERT_TRUE(list().showing);
    const auto [top, bottom] = RowInViewport(c.row);
    ASSERT_GE(top, -1000) << "row " << c.row << " is in view";
    const float viewport = scroller().viewportSize();
    if (c.atBottom) {
      // Half a row gap stays free below the last level row. The next check states the same as a
      // scroll position: the row's start plus its height of 275 and half the gap, less the
      // viewport's height.
      EXPECT_NEAR(bottom, viewport - scroller().spacing / 2, 0.5f);
      EXPECT_FLOAT_EQ(scroller().scrollPosition(),
                      scroller().layout().RowStart(46) + 275 + scroller().spacing / 2 - viewport);
    } else if (c.row == 0) {
      // Row 0 cannot be centred, since that would take a scroll position below zero; the list
      // stays at its very top.
      EXPECT_EQ(scroller().scrollPosition(), 0);
    } else {
      EXPECT_NEAR((top + bottom) / 2, viewport / 2, 0.5f);
    }
    TearDown();
    SetUp();
  }
}

TEST_F(LevelListTest, ALockedCellRefusesAPressAndAPlayableOneStartsItsLevel) {
  // Levels 1 to 4 are passed and 5 is current, so 6 is the first locked cell and 2 a replay of a
  // passed one.
  Launch({.biggest = 5});
  ui().OnClickSelectLevel();
  Seconds(1);
  Tap(Cell(6).gameObject());
  // 18 frames, well beyond the 6 that the playable cell needs below, so a press wrongly accepted
  // would have acted by now.
  Seconds(0.3f);
  EXPECT_TRUE(list().showing);
  EXPECT_FALSE(gc().currentLevel);
  EXPECT_EQ(LinesEqual("LoadLevel"), 0);
  EXPECT_EQ(EffectsPlayed("button.ogg"), 0) << "a disabled button gives no click either";

  // The tap itself runs only two frames, press and release, which is too short for the pulse to
  // end.
  Tap(Cell(2).gameObject());
  EXPECT_FALSE(gc().currentLevel) << "the cell acts when its pulse is over";
  Frames(6);
  EXPECT_EQ(LinesEqual("LoadLevel"), 1) << "picking a level asks for an interstitial";
  ASSERT_TRUE(gc().currentLevel);
  EXPECT_EQ(gc().currentLevelObject->name, "Level_2");
  EXPECT_EQ(gc().currentState, State::Play);
  EXPECT_FALSE(list().showing);
  EXPECT_FALSE(list().container->activeSelf());
  EXPECT_TRUE(ui().gamePlay->gameObject().activeSelf());
  EXPECT_EQ(ui().gamePlay->levelName->text, "LEVEL 2");
  EXPECT_EQ(SectionSettings::BiggestPlayLevel(), 5) << "picking changes no progress";
}

TEST_F(LevelListTest, RowsAreNamedByTheirCellsAndTheListEndsWithTheCrossPromotionRow) {
  Launch();
  list().OnOpen(true, false);
  EXPECT_EQ(Row(0).gameObject().name, "Cell 0 to 2");
  EXPECT_EQ(Row(1).gameObject().name, "Cell 3 to 5");
  // 140 levels at three a row fill 46 rows and two places of another, so 47 level rows, plus one
  // row for the cross promotion.
  EXPECT_EQ(scroller().numberOfCells(), 48);
  scroller().JumpToDataIndex(47, 1, 1);
  engine::ListRowView* footer = scroller().GetCellViewAtDataIndex(47);
  ASSERT_TRUE(footer);
  EXPECT_EQ(footer->gameObject().name, "[Cross Ads]");
  EXPECT_FALSE(dynamic_cast<LevelRowCellView*>(footer));
}

TEST_F(LevelListTest, DraggingTheListPlaysThePageTurnOnceWhileItSounds) {
  // Level 50 puts the list at row 16, well inside its range, so it has room to scroll both ways.
  Launch({.biggest = 50});
  ui().OnClickSelectLevel();
  Seconds(1);
  const float start = scroller().scrollPosition();
  // The way is split into five moves with a frame after each, 60 pixels at a time for 400 to 700,
  // so the list sees a drag and not one leap. These are input coordinates, with y growing upwards.
  auto drag = [&](float from, float to) {
    world().input().MouseDown({360, from});
    Frames(1);
    for (int i = 1; i <= 5; ++i) {
      world().input().MouseMove({360, from + (to - from) * i / 5});
      Frames(1);
    }
    world().input().MouseUp({360, to});
    Frames(1);
  };
  drag(400, 700);
  EXPECT_GT(scroller().scrollPosition(), start);
  EXPECT_TRUE(sound().nextPageLevelAudioSource->isPlaying());
  using backends::headless::AudioCall;
  // Taken after the first drag, so it already includes that drag's page turn; the second drag has
  // to leave it unchanged.
  const int plays = audio->Count(0, AudioCall::Play);
  drag(700, 400);
  EXPECT_EQ(audio->Count(0, AudioCall::Play), plays) << "not restarted while it plays";
}

TEST_F(LevelListTest, PicturesOfPassedLevelsAreMadeAheadOneAFrameNearestTheHighestFirst) {
  Launch({.biggest = 6});
  // The launch frame made the first; the cell pictures are 164 reference pixels square, drawn 1:1.
  auto made = [&] {
    // Goes through the whole load record in order and keeps repeats, so the comparisons below
    // check the order and that no picture is loaded twice. The slash and extension in the match
    // keep level 5 apart from 15.
    std::vector<int> levels;
    for (const auto& load : device().loads)
      for (int id = 1; id <= 140; ++id)
        if (load.file.ends_with("/ItemWin/lv_" + std::to_string(id) + ".svg")) {
          EXPECT_EQ(load.width, 164);
          EXPECT_EQ(load.height, 164);
          levels.push_back(id);
        }
    return levels;
  };
  EXPECT_EQ(made(), (std::vector<int>{5}));
  // Four pictures are left and one is made a frame, so nine frames leave five spare in which a
  // picture of level 6 or a repeated load would show.
  Frames(9);
  EXPECT_EQ(made(), (std::vector<int>{5, 4, 3, 2, 1})) << "passed levels only, each once";
}

TEST_F(LevelListTest, TheListsArtIsMadeAheadWithACellsBackgroundInEveryLook) {
  // With no passed cell on the list, a load of the passed background can only come from preparing
  // it ahead, not from drawing a cell.
  Launch({.biggest = 1});  // no level passed: no cell shows the passed look yet
  Seconds(1.5f);
  const LevelCellView& cell = Cell(1);
  for (const std::string& sprite : {cell.spritePass, cell.spriteNotPass, cell.spritePlaying}) {
    std::string file = world().Service<engine::Assets>().PictureFile(sprite);
    // One and the same load has to meet all the conditions: this picture, made ahead, at exactly
    // this size. A load at another size does not count.
    EXPECT_TRUE(std::ranges::any_of(device().loads, [&](const auto& load) {
      return load.file == file && load.prepared && load.width == 207 && load.height == 255;
    })) << sprite;
  }
}

TEST_F(LevelListTest, TheGamesBackgroundIsOffWhileAnOpaqueScreenCoversIt) {
  Launch();
  // Found once and kept, since the moves between screens switch this object on and off. activeSelf
  // reads its own flag, whatever its parents are.
  engine::GameObject& background = *Find("GameCanvas/Background");
  EXPECT_FALSE(background.activeSelf()) << "under the main menu";
  ui().OnClickSelectLevel();
  Seconds(1);
  EXPECT_FALSE(background.activeSelf()) << "under the level list";
  Tap(*Find("GameCanvas/ListLevel/Container/BackButton"));
  Seconds(1);
  EXPECT_FALSE(background.activeSelf()) << "back under the menu";
  ui().OnPlayButtonClick();
  Seconds(1);
  EXPECT_TRUE(background.activeSelf()) << "behind the level";
}

// One cell on its own in an asset folder without pictures.
TEST(LevelCellWithoutPicture, GetsAnEmptyPlaceholderAndRefillsDestroyThePreviousOneAtOnce) {
  const test::TempFolder empty("screens_no_pictures");
  // This test builds no services, so it installs a preference store of its own, kept in memory,
  // and takes it out again at the end because the installed store is shared by the whole process.
  engine::Prefs::Install(engine::PreferenceStore::InMemory());
  engine::World world;
  world.Service<engine::Assets>().SetRoot(empty.path());
  engine::GameObject* canvas = world.CreateObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  engine::GameObject* cellObject = world.CreateObject("Level", &canvas->transform());
  auto* cell = cellObject->AddComponent<LevelCellView>();
  // The container is the only reference set by hand; the cell gets no background, number or button
  // here, and SetData has to cope with that.
  cell->container = world.CreateObject("Container", &cellObject->transform());
  engine::ScopedLogCapture log;
  cell->SetData({}, 5);
  ASSERT_TRUE(cell->currentItemWin);
  EXPECT_EQ(cell->currentItemWin->name, "ItemWin");
  EXPECT_EQ(cell->currentItemWin->transform().parent(), &cell->container->transform());
  // The placeholder keeps the usual name and parent and lacks only the Image, so code that
  // switches currentItemWin on or off works without a picture too.
  EXPECT_FALSE(cell->currentItemWin->GetComponent<engine::Image>());
  // Counted before the refill. No frame runs in between, so an old picture merely queued for
  // destruction would still be counted and make the number one higher.
  const size_t objects = world.objectCount();
  engine::GameObject* first = cell->currentItemWin.get();
  cell->SetData({}, 6);
  EXPECT_NE(cell->currentItemWin.get(), first);
  EXPECT_EQ(world.objectCount(), objects) << "the previous picture went at once";
  EXPECT_EQ(cell->container->transform().childCount(), 1);
  // A picture that is not there is an accepted case: neither fill may log it as an error.
  for (const auto& line : log->lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
  // 141 is one past the last level, as in the third place of the last row. The call hides the
  // container and returns with the data of level 6 still in place.
  cell->SetData({}, 141);
  EXPECT_FALSE(cell->container->activeSelf());
  EXPECT_EQ(cell->ID, 6) << "the 141st cell changes nothing but its container";
  engine::Prefs::Install(nullptr);
}

}  // namespace
}  // namespace screens_test
