// Every shipped level, through the game itself. Each template loads with every part that the
// stroke test and the level model use, in the visibility they expect at load; its own solution
// stroke (the template's "meta"), played as a finger at 60 frames a second on a 720 x 1280
// screen, wins it and advances the progress; the same stroke stopped before it reaches its last
// checkpoint, straight strokes across the whole picture and the template's careless strokes are
// taken by the stroke capture and lose.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/physics/colliders.h"
#include "game/core/tutorial.h"
#include "game/core_scene.h"
#include "game/persistence/section_settings.h"
#include "levels/finger.h"

namespace levels_test {
namespace {

using game::SectionSettings;
using puzzle_test::PuzzleScene;
using State = game::GameController::State;

const std::filesystem::path kAssets = GAME_TEST_ASSET_DIR;

// The picture's rectangle in level space (reference pixels from the level's centre).
constexpr float kLeft = -320, kRight = 320, kBottom = -290, kTop = 410;
// Spacing of scripted strokes: one frame apart, each point kept by the capture (0.03 world units
// is 3.84 reference pixels).
constexpr float kFingerStep = 4.2f;

std::vector<Vec2> ReadStroke(const nlohmann::json& points) {
  std::vector<Vec2> stroke;
  for (const auto& p : points) stroke.push_back({p.at(0).get<float>(), p.at(1).get<float>()});
  return stroke;
}

nlohmann::json ReadMeta(int level) {
  std::ifstream file(kAssets / "Levels" / ("Level_" + std::to_string(level) + ".json"));
  return nlohmann::json::parse(file).at("meta");
}

std::vector<Vec2> StraightStroke(Vec2 from, Vec2 to) {
  const float length = (to - from).Length();
  const int steps = std::max(1, static_cast<int>(length / kFingerStep));
  std::vector<Vec2> stroke;
  for (int i = 0; i <= steps; ++i) stroke.push_back(from + (to - from) * (float(i) / steps));
  return stroke;
}

// Strokes that ignore the picture: through its centre and corner to corner.
struct CrossingStroke {
  const char* name;
  Vec2 from, to;
};
constexpr CrossingStroke kCrossingStrokes[] = {
    {"across the middle", {kLeft, (kBottom + kTop) / 2}, {kRight, (kBottom + kTop) / 2}},
    {"down the middle", {(kLeft + kRight) / 2, kTop}, {(kLeft + kRight) / 2, kBottom}},
    {"lower left to upper right", {kLeft, kBottom}, {kRight, kTop}},
    {"upper left to lower right", {kLeft, kTop}, {kRight, kBottom}},
};

const char* Name(State state) {
  switch (state) {
    case State::Menu:
      return "Menu";
    case State::Play:
      return "Play";
    case State::Winning:
      return "Winning";
    case State::Losing:
      return "Losing";
  }
  return "?";
}

// What the capture made of one stroke: read while the finger is still down, then after it lifts.
struct Outcome {
  size_t samples = 0;
  int inside = 0;
  bool everyCheckpoint = false;
  State stateAfter = State::Menu;
  int lineAfter = -1;  // points the line shows after the release
  friend std::ostream& operator<<(std::ostream& o, const Outcome& r) {
    return o << r.inside << " of " << r.samples << " samples inside, "
             << (r.everyCheckpoint ? "every checkpoint passed" : "a checkpoint missed");
  }
};

void EachObject(engine::GameObject& root, const std::function<void(engine::GameObject&)>& visit) {
  visit(root);
  for (engine::Transform* child : root.transform().children())
    EachObject(child->gameObject(), visit);
}

bool Lists(const auto& refs, const engine::GameObject& object) {
  return std::any_of(refs.begin(), refs.end(),
                     [&](const auto& r) { return r && &r->gameObject() == &object; });
}

class EveryLevel : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    engine::Prefs::Install(store);
    number = GetParam();
    meta = ReadMeta(number);
    SectionSettings::BiggestPlayLevel(number);  // reached by playing every level before it
    SectionSettings::CurrentLevel(number);
    scene = std::make_unique<PuzzleScene>(kAssets);
    scene->Play(number);
    ASSERT_TRUE(scene->controller->currentLevel) << "the template loads";
    level = scene->controller->currentLevel.get();
    root = &scene->controller->currentLevelObject->transform();
  }
  void TearDown() override {
    scene.reset();
    engine::Prefs::Install(nullptr);
  }

  std::vector<Vec2> OnScreen(const std::vector<Vec2>& stroke) const {
    std::vector<Vec2> screen;
    for (Vec2 p : stroke) screen.push_back(finger().ScreenOf(*root, p));
    return screen;
  }
  Finger finger() const { return Finger(scene->world); }

  Outcome Play(const std::vector<Vec2>& stroke) {
    const std::vector<Vec2> screen = OnScreen(stroke);
    Finger f = finger();
    f.Draw(screen);
    Outcome r;
    r.samples = scene->controller->pointsList.size();
    r.inside = scene->controller->totalPointInside;
    r.everyCheckpoint = level->PassAllHint();
    f.Release(screen.back());
    r.stateAfter = scene->controller->currentState;
    r.lineAfter = scene->line->positionCount();
    return r;
  }

  void ExpectLoses(const std::vector<Vec2>& stroke) {
    const Outcome r = Play(stroke);
    EXPECT_GT(r.samples, 2u) << "the stroke is taken and judged";
    EXPECT_STREQ(Name(r.stateAfter), "Play") << "won with " << r;
    EXPECT_EQ(r.lineAfter, 0) << "the stroke is cleared";
    EXPECT_EQ(SectionSettings::CurrentLevel(), number) << "a lost stroke stores nothing";
  }

  // The solution without its last stretch: everything before the sample on which the last of
  // the checkpoints is first met, found with the level's own colliders.
  std::vector<Vec2> SolutionBeforeItsLastCheckpoint(const std::vector<Vec2>& solution) const {
    size_t cut = 0;
    for (const auto& checkpoint : level->listLevelHint) {
      auto* collider = checkpoint->GetComponent<engine::Collider2D>();
      size_t first = 0;
      while (first < solution.size() &&
             !collider->OverlapPoint(root->TransformPoint(solution[first])))
        ++first;
      EXPECT_LT(first, solution.size()) << checkpoint->gameObject().name << " is on the solution";
      cut = std::max(cut, first);
    }
    return {solution.begin(), solution.begin() + static_cast<std::ptrdiff_t>(cut)};
  }

  engine::ScopedLogCapture log;
  std::shared_ptr<engine::PreferenceStore> store = engine::PreferenceStore::InMemory();
  int number = 0;
  nlohmann::json meta;
  std::unique_ptr<PuzzleScene> scene;
  game::Level* level = nullptr;
  engine::Transform* root = nullptr;
};

void ExpectPicture(const engine::GameObject& object, const std::string& sprite) {
  auto* image = object.GetComponent<engine::Image>();
  ASSERT_TRUE(image) << object.name << " shows a picture";
  EXPECT_EQ(image->sprite, sprite) << object.name;
  EXPECT_FALSE(image->spriteFile().empty()) << sprite << " exists";
}

void ExpectEveryPartAsLoaded(game::Level& level, engine::GameObject& root, int number,
                             const nlohmann::json& meta) {
  const std::string art = "Levels/art/lv_" + std::to_string(number);
  ASSERT_TRUE(level.poseBefore);
  EXPECT_TRUE(level.poseBefore->activeInHierarchy()) << "the unsolved picture is shown";
  ExpectPicture(*level.poseBefore, art + "_before");
  ASSERT_TRUE(level.poseAfter);
  EXPECT_FALSE(level.poseAfter->activeSelf()) << "the solved picture waits for the win";
  ExpectPicture(*level.poseAfter, art + "_after");

  ASSERT_TRUE(level.winObj);
  EXPECT_EQ(level.winObj->alpha(), 0) << "the win overlay is clear";
  EXPECT_TRUE(level.winObj->gameObject().activeInHierarchy()) << "so that its fade shows";
  std::vector<engine::Image*> shine =
      level.winObj->gameObject().GetComponentsInChildren<engine::Image>();
  ASSERT_EQ(shine.size(), 1u);
  ExpectPicture(shine.front()->gameObject(), art + "_win");
  EXPECT_TRUE(level.focusWin);

  ASSERT_TRUE(level.drawBoxCollider);
  EXPECT_TRUE(level.drawBoxCollider->isActiveAndEnabled());
  auto* band = dynamic_cast<engine::PolylineCollider2D*>(level.drawBoxCollider.get());
  ASSERT_TRUE(band) << "the drawing area is a band";
  EXPECT_EQ(band->width(), meta.at("bandWidth").get<float>());
  EXPECT_GE(band->points().size(), 2u);

  EXPECT_GE(level.listLevelHint.size(), 1u);
  EXPECT_LE(level.listLevelHint.size(), 6u);
  for (const auto& checkpoint : level.listLevelHint) {
    ASSERT_TRUE(checkpoint);
    const engine::GameObject& o = checkpoint->gameObject();
    EXPECT_EQ(o.tag, "LevelHint") << o.name;
    EXPECT_TRUE(o.activeInHierarchy()) << o.name << " is met by the stroke";
    auto* collider = o.GetComponent<engine::CircleCollider2D>();
    ASSERT_TRUE(collider) << o.name;
    EXPECT_TRUE(collider->isActiveAndEnabled()) << o.name;
    EXPECT_GT(collider->radius(), 0) << o.name;
    EXPECT_FALSE(checkpoint->pass) << o.name;
  }

  EXPECT_GE(level.listHintDot.size(), 3u);
  EXPECT_LE(level.listHintDot.size(), 6u);
  for (const auto& dot : level.listHintDot) {
    ASSERT_TRUE(dot);
    const engine::GameObject& o = dot->gameObject();
    EXPECT_EQ(o.tag, "HintDot") << o.name;
    EXPECT_FALSE(o.activeSelf()) << o.name << " is hidden until a hint";
    EXPECT_TRUE(o.GetComponent<engine::CircleCollider2D>()) << o.name;
    ExpectPicture(o, "Levels/common/hint_dot");
  }

  ASSERT_TRUE(level.tutorial) << "found at start";
  EXPECT_EQ(&level.tutorial->gameObject(), &root);
  EXPECT_GT(level.tutorial->time, 0);
  ASSERT_TRUE(level.tutorial->handObj);
  EXPECT_FALSE(level.tutorial->handObj->activeSelf()) << "the hand is hidden until a hint";
  std::vector<engine::Image*> hand =
      level.tutorial->handObj->GetComponentsInChildren<engine::Image>(true);
  ASSERT_EQ(hand.size(), 1u);
  ExpectPicture(hand.front()->gameObject(), "Levels/common/hand");

  // The stroke test takes any collider's tag at its word, and a press over a picture that the
  // interface ray-cast finds would start no stroke.
  EachObject(root, [&](engine::GameObject& o) {
    if (o.tag == "LevelHint") {
      EXPECT_TRUE(o.GetComponent<game::LevelHint>()) << o.name;
      EXPECT_TRUE(o.GetComponent<engine::Collider2D>()) << o.name;
      EXPECT_TRUE(Lists(level.listLevelHint, o)) << o.name << " is one of the level's checkpoints";
    } else if (o.tag == "HintDot") {
      EXPECT_TRUE(o.GetComponent<game::HintDot>()) << o.name;
      EXPECT_TRUE(o.GetComponent<engine::Collider2D>()) << o.name;
      EXPECT_TRUE(Lists(level.listHintDot, o)) << o.name << " is one of the level's markers";
    } else {
      EXPECT_FALSE(o.GetComponent<game::LevelHint>() || o.GetComponent<game::HintDot>())
          << o.name << " has the wrong tag " << o.tag;
    }
    for (engine::Image* image : o.GetComponents<engine::Image>())
      EXPECT_FALSE(image->raycastTarget) << o.name << " would block strokes";
  });
}

TEST_P(EveryLevel, LoadsWholeAndOnlyItsSolutionWins) {
  EXPECT_EQ(scene->LoadedLevelName(), "Level_" + std::to_string(number));
  EXPECT_STREQ(Name(scene->controller->currentState), "Play");
  {
    SCOPED_TRACE("as loaded");
    ExpectEveryPartAsLoaded(*level, *scene->controller->currentLevelObject, number, meta);
  }
  // Level space is reference pixels centred on the 720 x 1280 screen, one pixel each.
  for (Vec2 corner : {Vec2{kLeft, kBottom}, Vec2{kRight, kTop}, Vec2{0, 0}}) {
    const Vec2 screen = finger().ScreenOf(*root, corner);
    EXPECT_NEAR(screen.x, corner.x + 360, 0.01f);
    EXPECT_NEAR(screen.y, corner.y + 640, 0.01f);
  }

  const nlohmann::json& careless = meta.at("careless");
  ASSERT_FALSE(careless.empty());
  for (const auto& stroke : careless) {
    SCOPED_TRACE("careless: " + stroke.at("name").get<std::string>());
    ExpectLoses(ReadStroke(stroke.at("stroke")));
  }
  for (const CrossingStroke& stroke : kCrossingStrokes) {
    SCOPED_TRACE(std::string("straight ") + stroke.name);
    ExpectLoses(StraightStroke(stroke.from, stroke.to));
  }

  const std::vector<Vec2> solution = ReadStroke(meta.at("solution"));
  {
    SCOPED_TRACE("without its last stretch");
    const std::vector<Vec2> cut = SolutionBeforeItsLastCheckpoint(solution);
    ASSERT_GT(cut.size(), 2u) << "long enough to be judged";
    const Outcome r = Play(cut);
    EXPECT_FALSE(r.everyCheckpoint) << r;
    EXPECT_STREQ(Name(r.stateAfter), "Play") << "won with " << r;
    EXPECT_EQ(SectionSettings::CurrentLevel(), number);
  }

  SCOPED_TRACE("the solution");
  const Outcome r = Play(solution);
  EXPECT_EQ(r.samples, solution.size()) << "every point of the solution is a sample";
  EXPECT_EQ(r.inside, static_cast<int>(r.samples)) << r;
  EXPECT_TRUE(r.everyCheckpoint) << r;
  EXPECT_STRNE(Name(r.stateAfter), "Play") << "the win starts";
  const int next = std::min(number + 1, SectionSettings::TotalLevel());
  EXPECT_EQ(SectionSettings::CurrentLevel(), next);
  EXPECT_EQ(SectionSettings::BiggestPlayLevel(), next);
  Finger(scene->world).Idle(60);
  EXPECT_EQ(level->winObj->alpha(), 1) << "the overlay has faded in";
  EXPECT_FALSE(level->poseBefore->activeSelf());
  EXPECT_TRUE(level->poseAfter->activeSelf()) << "the solved picture shows after 1 s";

  // The test scene has no analytics or social SDK and no music, and says so; nothing may go
  // wrong with the level's own template or pictures.
  for (const engine::CaptureSink::Line& line : log->lines())
    if (line.level == engine::LogLevel::Error) {
      EXPECT_TRUE(line.text.find("Levels/") == std::string::npos &&
                  line.text.find("Level_") == std::string::npos)
          << line.text;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel, ::testing::Range(1, SectionSettings::TotalLevel() + 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Level_" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace levels_test
