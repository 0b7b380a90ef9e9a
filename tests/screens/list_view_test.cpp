// The recycling list view: which rows are shown and where, the pool, reload, jumps, drags with
// inertia, the mouse wheel and the drag-begin event.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/listview/list_view.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

using namespace engine;

namespace {

// Drives a real ListView in a small world and checks which rows it shows, where they stand and how
// it scrolls. The fixture is also the list's delegate: a reload asks it for the number of rows,
// their height and a view for each row in sight. Its GetCellView takes that view from the list,
// recycled or newly built by rowTemplate, and fills it from entries. Since built counts only new
// views, the tests can tell recycling from creation. Later tests move the list by calls, pointer
// or wheel and step time with Frame(); the last two set up scenes of their own.
class NumberRow : public ListRowViewOf<int> {
 public:
  int shown = 0;
  // Copies the number when the row is filled, so a later change to entries does not show in the
  // row until the list has it filled again. That is how the reload test tells a refilled row from
  // a stale one.
  void SetData(const std::vector<int>& entries, int index) override {
    ListRowViewOf<int>::SetData(entries, index);
    shown = entries[index];
  }
};

// Rows of 100 units with 10 between them in a viewport 400 units tall, on a 720 x 1280 screen
// whose pixels are reference pixels.
class ListViewTest : public ::testing::Test, public ListViewDelegate {
 protected:
  void SetUp() override {
    world.screen() = {720, 1280, 96};
    world.CreateObject("Main Camera")->AddComponent<Camera>();
    GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    GameObject* viewport = world.CreateObject("Viewport", &canvas->transform());
    RectTransform& rect = RectTransform::Of(*viewport);
    rect.SetSizeDelta({600, 400});  // centred: screen y 440 to 840
    list = viewport->AddComponent<ListView>();
    list->spacing = 10;
    for (int i = 0; i < 20; ++i) entries.push_back(100 + i);
    // The entries and the delegate have to be in place before the reload, because the reload is
    // what asks for the row count and the views. Each test therefore starts with the list already
    // filled and at position 0.
    list->SetDelegate(this);
    list->ReloadData();
  }

  int GetNumberOfCells(ListView&) override { return static_cast<int>(entries.size()); }
  float GetCellViewSize(ListView&, int) override { return 100; }
  // The cast holds because rowTemplate builds nothing but NumberRow, and the list is given no
  // other template. A null view is passed on unfilled.
  ListRowView* GetCellView(ListView& scroller, int dataIndex, int) override {
    auto* row = static_cast<NumberRow*>(scroller.GetCellView(rowTemplate));
    if (row) row->SetData(entries, dataIndex);
    return row;
  }

  // The row's top edge, in layout units below the viewport's top.
  float TopInViewport(int dataIndex) {
    ListRowView* row = list->GetCellViewAtDataIndex(dataIndex);
    Vec2 corners[4];
    RectTransform::Of(row->gameObject()).GetWorldCorners(corners);
    Vec2 viewport[4];
    RectTransform::Of(list->gameObject()).GetWorldCorners(viewport);
    return (viewport[1].y - corners[1].y) * 128;  // world units to reference pixels
  }

  // Steps the world first, so that the input a test has just injected is seen by this step, and
  // only then opens the next input frame.
  void Frame() {
    world.Frame(1 / 60.f);
    world.input().BeginFrame();
  }

  World world;
  ListView* list = nullptr;
  std::vector<int> entries;
  int built = 0;
  // Runs only when the list needs a view that it cannot take from its pool, so built is the number
  // of views ever created.
  ListRowTemplate rowTemplate{"number", [this](World& w, Transform& parent) -> ListRowView* {
                                ++built;
                                GameObject* o = w.CreateObject("Row", &parent);
                                o->AddComponent<Image>();
                                return o->AddComponent<NumberRow>();
                              }};
};

TEST_F(ListViewTest, ShowsOnlyTheRowsInViewAtTheirPlaces) {
  // Row 3 spans 330 to 430 and is cut by the viewport's end at 400, but still counts as visible;
  // row 4 would start at 440.
  EXPECT_EQ(list->visibleDataIndices(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(built, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(TopInViewport(i), 110 * i, 0.01) << i;
    EXPECT_EQ(static_cast<NumberRow*>(list->GetCellViewAtDataIndex(i))->shown, 100 + i);
  }
  // The scroll range is the content less one viewport: 2000 for the rows and 190 for the 19 gaps,
  // less 400, gives 1790.
  EXPECT_FLOAT_EQ(list->scrollSize(), 20 * 100 + 19 * 10 - 400);
}

TEST_F(ListViewTest, ScrollingRecyclesTheRowsThatLeaveAndRefillsThemForTheRowsThatCome) {
  ListRowView* first = list->GetCellViewAtDataIndex(0);
  // The view now covers 115 to 515. Row 0 ended at 100, and row 4 spans 440 to 540, so one view is
  // freed just as one is needed.
  list->SetScrollPosition(115);  // row 0 has left, row 4 has come
  EXPECT_EQ(list->visibleDataIndices(), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(list->GetCellViewAtDataIndex(4), first) << "the view of row 0 now shows row 4";
  EXPECT_EQ(static_cast<NumberRow*>(first)->shown, 104);
  EXPECT_NEAR(TopInViewport(4), 4 * 110 - 115, 0.01);
  EXPECT_FALSE(list->GetCellViewAtDataIndex(0));

  // Through the whole list and back: never more views than fit at once, plus one.
  std::set<ListRowView*> views;
  // Steps of 37 are shorter than a row, so the walk also meets positions where five rows show at
  // once: at 74, row 0 still reaches down to 100 and row 4 already starts at 440, above the lower
  // edge at 474. That fifth view is the one extra that may be built.
  for (float p = 0; p <= list->scrollSize(); p += 37) {
    list->SetScrollPosition(p);
    for (int i : list->visibleDataIndices()) views.insert(list->GetCellViewAtDataIndex(i));
  }
  EXPECT_LE(built, 5);
  // Every view built has been seen showing some row, so none was created and then left idle.
  EXPECT_EQ(views.size(), static_cast<size_t>(built));
  for (ListRowView* view : views)
    EXPECT_EQ(view->gameObject().activeSelf(), view->dataIndex >= 0) << "pooled rows are hidden";
}

TEST_F(ListViewTest, ReloadAsksTheDelegateAgainAndSetsTheScrollFactor) {
  list->SetScrollPosition(500);
  entries.resize(6);
  entries[5] = 42;
  // The argument is a fraction of the new range, 0 the start and 1 the end. Six rows make 650
  // units, so the end is at 250, and rows 2 to 5 reach into 250 to 650. The old position of 500
  // would lie beyond it.
  list->ReloadData(1);
  EXPECT_FLOAT_EQ(list->scrollSize(), 6 * 100 + 5 * 10 - 400);
  EXPECT_FLOAT_EQ(list->scrollPosition(), list->scrollSize());
  EXPECT_EQ(list->visibleDataIndices(), (std::vector<int>{2, 3, 4, 5}));
  EXPECT_EQ(static_cast<NumberRow*>(list->GetCellViewAtDataIndex(5))->shown, 42);
  list->ReloadData(0);
  EXPECT_EQ(list->scrollPosition(), 0);
  EXPECT_EQ(list->visibleDataIndices(), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(ListViewTest, JumpsMeetTheRowPointWithTheViewportPointWithinTheRange) {
  struct Case {
    int index;
    // Fractions of the viewport's height and of the row's height: 0 is the top edge, 1 the bottom
    // edge.
    float viewportOffset, rowOffset;
    bool useSpacing;
    float position;
  } cases[] = {
      {5, 0, 0, false, 550},                         // row top at the viewport top
      {5, 0.5f, 0.5f, false, 550 + 50 - 200},        // centred
      {5, 0.5f, 0.5f, true, 550 + 50 - 200},         // centred either way
      {5, 1, 1, false, 650 - 400},                   // bottoms meet
      {5, 1, 1, true, 655 - 400},                    // the spacing below the row shows too
      {5, 0, 0, true, 545},                          // and the spacing above it
      {0, 0.5f, 0.5f, true, 0},                      // clamped at the top
      {19, 1, 1, true, 20 * 100 + 19 * 10 - 400.f},  // clamped at the end
  };
  // The expected position is the row's top plus rowOffset times its height, less viewportOffset
  // times 400, held within 0 to 1790. With useSpacing the row counts as grown by half a gap on
  // both sides, so row 5 runs from 545 to 655 instead of 550 to 650, which leaves its centre at
  // 600. For row 0 centred the sum is 50 - 200 = -150, hence 0.
  for (const Case& c : cases) {
    list->JumpToDataIndex(c.index, c.viewportOffset, c.rowOffset, c.useSpacing);
    EXPECT_FLOAT_EQ(list->scrollPosition(), c.position)
        << c.index << " " << c.viewportOffset << " " << c.rowOffset << " " << c.useSpacing;
  }
  ScopedLogCapture log;
  list->JumpToDataIndex(20, 0.5f, 0.5f);
  EXPECT_TRUE(log->Contains("ListView: no entry 20 to jump to"));
}

TEST_F(ListViewTest, AnEasedJumpArrivesAfterItsTimeAndThenReportsIt) {
  int completed = 0;
  list->JumpToDataIndex(10, 0, 0, false, Ease::OutQuad, 0.5f, [&] { ++completed; });
  EXPECT_EQ(list->scrollPosition(), 0);
  // 15 frames are 0.25 s, half of the jump's time, so the list must be under way but short of row
  // 10 at 10 * 110 = 1100. The next 15 frames bring it there.
  for (int i = 0; i < 15; ++i) Frame();
  EXPECT_GT(list->scrollPosition(), 0);
  EXPECT_LT(list->scrollPosition(), 1100);
  EXPECT_EQ(completed, 0);
  for (int i = 0; i < 15; ++i) Frame();
  EXPECT_FLOAT_EQ(list->scrollPosition(), 1100);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(list->visibleDataIndices().front(), 10);
}

TEST_F(ListViewTest, ADragFollowsThePointerThenCoastsToAStopAndRaisesDragBeginOnce) {
  int dragBegins = 0;
  list->onBeginDrag.AddListener([&] { ++dragBegins; });
  world.input().MouseDown({360, 500});
  Frame();
  // Up by 20 pixels a frame: the list scrolls down with the pointer.
  for (int i = 1; i <= 10; ++i) {
    world.input().MouseMove({360, 500.f + 20 * i});
    Frame();
  }
  EXPECT_EQ(dragBegins, 1);
  EXPECT_TRUE(list->isDragging());
  const float released = list->scrollPosition();
  EXPECT_NEAR(released, 200, 0.01) << "the content moved with the pointer";
  world.input().MouseUp({360, 700});
  Frame();
  EXPECT_FALSE(list->isDragging());
  EXPECT_GT(list->velocity(), 500);
  for (int i = 0; i < 60; ++i) Frame();
  const float coasted = list->scrollPosition();
  EXPECT_GT(coasted, released + 200);
  // The loop is capped at 600 frames, 10 s, so a list that never came to rest would fail the next
  // check instead of hanging the test.
  for (int i = 0; i < 600 && list->velocity() != 0; ++i) Frame();
  EXPECT_EQ(list->velocity(), 0);
  EXPECT_LT(list->scrollPosition(), list->scrollSize()) << "this fling ends before the end";
  EXPECT_EQ(dragBegins, 1);
}

TEST_F(ListViewTest, AFlingStopsAtTheEndOfTheList) {
  // Only 50 units remain, while the drag below covers 5 * 40 = 200, so the list meets its end and
  // must neither overshoot nor keep any speed.
  list->SetScrollPosition(list->scrollSize() - 50);
  world.input().MouseDown({360, 500});
  Frame();
  for (int i = 1; i <= 5; ++i) {
    world.input().MouseMove({360, 500.f + 40 * i});
    Frame();
  }
  world.input().MouseUp({360, 700});
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_FLOAT_EQ(list->scrollPosition(), list->scrollSize());
  EXPECT_EQ(list->velocity(), 0);
}

TEST_F(ListViewTest, ADragThatStartsOnARowButtonScrollsAndDoesNotClickIt) {
  int clicks = 0;
  ListRowView* row = list->GetCellViewAtDataIndex(1);
  row->gameObject().AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  // The viewport's top is at screen y 840 and row 1 lies 110 to 210 below it, so it covers y 630
  // to 730.
  world.input().MouseDown({360, 690});  // on row 1
  Frame();
  for (int i = 1; i <= 3; ++i) {
    world.input().MouseMove({360, 690.f + 15 * i});
    Frame();
  }
  world.input().MouseUp({360, 735});
  Frame();
  EXPECT_EQ(clicks, 0);
  EXPECT_GT(list->scrollPosition(), 0);
  // A tap on the same row clicks it.
  world.input().MouseDown({360, 690});
  Frame();
  world.input().MouseUp({360, 690});
  Frame();
  EXPECT_EQ(clicks, 1);
}

TEST_F(ListViewTest, TheMouseWheelScrollsByStepsAwayFromTheUserTowardsTheTop) {
  world.input().MouseMove({360, 640});
  world.input().Scroll(-2);
  Frame();
  EXPECT_FLOAT_EQ(list->scrollPosition(), 2 * list->scrollSensitivity);
  world.input().Scroll(1);
  Frame();
  EXPECT_FLOAT_EQ(list->scrollPosition(), list->scrollSensitivity);
  // Five steps up from one step down would pass the top, so the position is held at 0.
  world.input().Scroll(5);
  Frame();
  EXPECT_EQ(list->scrollPosition(), 0);
}

TEST(ListViewWithoutDelegate, StaysEmptyAndSaysWhy) {
  World world;
  GameObject* canvas = world.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  GameObject* viewport = world.CreateObject("Grid", &canvas->transform());
  auto* list = viewport->AddComponent<ListView>();
  ScopedLogCapture log;
  list->ReloadData();
  EXPECT_TRUE(log->Contains("ListView: no delegate on Grid, the list is empty"));
  EXPECT_EQ(list->numberOfCells(), 0);
  EXPECT_TRUE(list->visibleDataIndices().empty());
}

}  // namespace

namespace {

TEST(ListViewNotYetActive, IsFilledBeforeItsObjectFirstShowsAndShowsTheRowsThen) {
  World world;
  world.screen() = {720, 1280, 96};
  GameObject* canvas = world.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<CanvasScaler>();
  GameObject* viewport = world.CreateObject("Viewport", &canvas->transform());
  RectTransform::Of(*viewport).SetSizeDelta({600, 400});
  // Deactivated before the ListView is added, so the component is given its delegate and reloaded
  // while its object has never been active.
  viewport->SetActive(false);
  auto* list = viewport->AddComponent<ListView>();
  struct Rows : ListViewDelegate {
    ListRowTemplate row{"row", [](World& w, Transform& parent) -> ListRowView* {
                          return w.CreateObject("Row", &parent)->AddComponent<ListRowView>();
                        }};
    int GetNumberOfCells(ListView&) override { return 10; }
    float GetCellViewSize(ListView&, int) override { return 150; }
    ListRowView* GetCellView(ListView& scroller, int, int) override {
      return scroller.GetCellView(row);
    }
  } rows;
  list->SetDelegate(&rows);
  list->ReloadData(1);
  // At the end of the list, rows 8 and 9 take up 300 of the 400 units, and the lower part of row 7
  // shows above them.
  EXPECT_EQ(list->visibleDataIndices(), (std::vector<int>{7, 8, 9}));
  viewport->SetActive(true);
  world.Frame(1 / 60.f);
  EXPECT_EQ(list->visibleDataIndices(), (std::vector<int>{7, 8, 9}));
  EXPECT_TRUE(list->GetCellViewAtDataIndex(9)->gameObject().activeInHierarchy());
}

}  // namespace
