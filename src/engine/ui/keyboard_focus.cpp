/*
 * Lets keys move a focus among the buttons and press the focused one, and draws a ring round it.
 * Process runs once per frame before the components' updates: it drops a focus that the pointer
 * took over or that can no longer be reached, then handles the keys, then redraws the ring. Move
 * works on the list from Reachable, which keeps the buttons that pass Reaches. Changes of focus go
 * through Focus, and DrawRing follows focused_.
 */
#include "engine/ui/keyboard_focus.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/view.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

constexpr float kRowTolerance = 24;  // screen pixels: centres this close in height share a row
constexpr float kRingGap = 9;        // reference pixels between the button and the ring
constexpr float kRingWidth = 8;      // reference pixels
// The ink shows where it is wider than the ring: (15 - 8) / 2 = 3.5 on each side.
constexpr float kEdgeWidth = 15;     // reference pixels, the ink under the ring
constexpr int kArcSegments = 10;     // per corner

// The first button on the path from `object` up to the root: the one a click there reaches.
Button* ButtonAbove(GameObject* object) {
  // A disabled button is passed over, so one further up may be the answer.
  for (Transform* t = object ? &object->transform() : nullptr; t; t = t->parent())
    if (auto* button = t->gameObject().GetComponent<Button>();
        button && button->isActiveAndEnabled())
      return button;
  return nullptr;
}

// A unit vector with y upwards, as on the screen. Move deals with Next and Previous before it
// calls this, so the default serves as the way right.
Vec2 Direction(NavigationKey key) {
  switch (key) {
    case NavigationKey::Up:
      return {0, 1};
    case NavigationKey::Down:
      return {0, -1};
    case NavigationKey::Left:
      return {-1, 0};
    default:
      return {1, 0};
  }
}

}  // namespace

KeyboardFocus::KeyboardFocus(World& world) : world_(world) {
  world_.AddSystem(FramePhase::BeforeUpdate, [this] { Process(); });
}

// Tests the button as a click on its middle would. `centre` is set once a canvas is found, even if
// the answer is then false; before that it is left alone.
bool KeyboardFocus::Reaches(Button& button, Vec2& centre) {
  if (!button.IsInteractable()) return false;
  auto* graphic = button.gameObject().GetComponent<Graphic>();
  Canvas* canvas = graphic ? graphic->canvas() : nullptr;
  if (!canvas) return false;
  Vec2 corners[4];
  RectTransform::Of(button.gameObject()).GetWorldCorners(corners);
  const View view = View::ForCamera(canvas->renderCamera(), world_);
  // Opposite corners average to the middle: (0, 0) and (100, 40) give (50, 20).
  centre = view.WorldToScreen((corners[0] + corners[2]) * 0.5f);
  const auto hits = world_.Service<EventSystem>().RaycastAll(centre);
  // The top hit may be a label inside the button, so the search goes up from it. A panel covering
  // the middle leads elsewhere and makes the button unreachable.
  return !hits.empty() && ButtonAbove(hits.front().gameObject) == &button;
}

std::vector<Button*> KeyboardFocus::Reachable() {
  struct Found {
    Button* button;
    Vec2 centre;
  };
  std::vector<Found> found;
  for (Button* button : world_.FindObjectsOfType<Button>()) {
    Vec2 centre;
    if (Reaches(*button, centre)) found.push_back({button, centre});
  }
  // Screen y grows upwards: a higher row first.
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    if (std::abs(a.centre.y - b.centre.y) > kRowTolerance) return a.centre.y > b.centre.y;
    return a.centre.x < b.centre.x;
  });
  std::vector<Button*> buttons;
  buttons.reserve(found.size());
  for (const Found& f : found) buttons.push_back(f.button);
  return buttons;
}

void KeyboardFocus::Process() {
  InputState& input = world_.input();
  if (input.GetMouseButtonDown(0)) Focus(nullptr);  // the pointer takes over
  if (focused_) {
    Vec2 centre;
    if (!focused_->isActiveAndEnabled() || !Reaches(*focused_, centre)) Focus(nullptr);
  }
  for (NavigationKey key : input.navigation()) {
    if (key != NavigationKey::Press) {
      // The focus is tested anew for each key, since a listener run by an earlier one may have
      // disabled the button.
      Move(key);
    } else if (focused_ && focused_->IsInteractable()) {
      // Invoked directly, without a pointer press, so onHeld is not raised.
      focused_->onClick.Invoke();
    }
  }
  DrawRing();
}

void KeyboardFocus::Move(NavigationKey key) {
  const std::vector<Button*> buttons = Reachable();
  if (buttons.empty()) return Focus(nullptr);
  const auto at = std::find(buttons.begin(), buttons.end(), focused_.get());
  // Without a focus in the list, Previous enters at the last button and other keys at the first.
  if (at == buttons.end()) {
    return Focus(key == NavigationKey::Previous ? buttons.back() : buttons.front());
  }
  // Next and Previous wrap round at the ends; the arrow keys below don't.
  if (key == NavigationKey::Next)
    return Focus(at + 1 == buttons.end() ? buttons.front() : *(at + 1));
  if (key == NavigationKey::Previous)
    return Focus(at == buttons.begin() ? buttons.back() : *(at - 1));

  // The nearest button that way, one straight ahead before one off to the side.
  const Vec2 way = Direction(key);
  Vec2 from;
  // The result can be ignored: this button came from Reachable, so `from` gets set.
  Reaches(**at, from);
  Button* best = nullptr;
  float bestScore = 0;
  for (Button* button : buttons) {
    Vec2 centre;
    if (button == *at || !Reaches(*button, centre)) continue;
    const Vec2 d = centre - from;
    const float along = d.x * way.x + d.y * way.y;
    // Drops buttons behind, or less than about a pixel ahead.
    if (along <= 1) continue;
    // Distance off to the side counts double. Going right, a button at (100, 0) scores 100 and one
    // at (60, 30) scores 60 + 2 * 30 = 120, so the first wins although it is farther away.
    const float score = along + 2 * std::abs(d.Cross(way));
    if (!best || score < bestScore) {
      best = button;
      bestScore = score;
    }
  }
  if (best) Focus(best);
}

void KeyboardFocus::Focus(Button* button) {
  if (focused_.get() == button) return;
  focused_ = button;
  // The ring has to be redrawn, so the world must not rest now. The early return above avoids
  // waking it when nothing changed.
  world_.KeepAwake();
}

void KeyboardFocus::DrawRing() {
  if (!focused_) {
    // The count is tested first so that an empty line isn't set again in every frame without
    // focus.
    if (ring_ && ring_->positionCount() > 0) ring_->SetPositionCount(0);
    if (edge_ && edge_->positionCount() > 0) edge_->SetPositionCount(0);
    return;
  }
  // Made at the first focus and reused after that. The ring's object is a child of the edge's, and
  // its sorting order is one higher, so it is drawn over the ink.
  if (!ring_ || !edge_) {
    GameObject* o = world_.CreateObject("KeyboardFocus");
    world_.KeepAcrossScenes(o);
    edge_ = o->AddComponent<LineRenderer>();
    ring_ = world_.CreateObject("Ring", &o->transform())->AddComponent<LineRenderer>();
    edge_->color = kRingEdgeColor;
    edge_->sortingOrder = kSortingOrder;
    ring_->color = kRingColor;
    ring_->sortingOrder = kSortingOrder + 1;
  }
  // A rounded box round the button, in world units; its corners are as round as the button's
  // shorter side allows, so a round button gets a circle and a long one a pill.
  GameObject& object = focused_->gameObject();
  Vec2 corners[4];
  RectTransform::Of(object).GetWorldCorners(corners);
  Vec2 low = corners[0], high = corners[0];
  // Taking the extremes gives an upright box even when the button is turned.
  for (const Vec2& c : corners) {
    low = {std::min(low.x, c.x), std::min(low.y, c.y)};
    high = {std::max(high.x, c.x), std::max(high.y, c.y)};
  }
  const auto* graphic = object.GetComponent<Graphic>();
  const Canvas* canvas = graphic ? graphic->canvas() : nullptr;
  // World units per reference pixel: at a canvas scale of 0.01 the gap of 9 becomes 0.09.
  const float unit = canvas ? canvas->transform().lossyScale().x : 1;
  const float gap = kRingGap * unit;
  low = {low.x - gap, low.y - gap};
  high = {high.x + gap, high.y + gap};
  // A box of 200 by 100 gets radius 50, which leaves straight sides of 100 and 0, a pill. At 100
  // by 100 the four centres meet and the arcs form a circle.
  const float radius = std::min(high.x - low.x, high.y - low.y) / 2;
  const float z = object.transform().position().z;
  // Anticlockwise from the top right, to match the angles below: corner 0 covers 0 to 90 degrees,
  // corner 1 covers 90 to 180, and so on.
  const Vec2 centres[4] = {{high.x - radius, high.y - radius},
                           {low.x + radius, high.y - radius},
                           {low.x + radius, low.y + radius},
                           {high.x - radius, low.y + radius}};
  std::vector<Vec3> path;
  for (int corner = 0; corner < 4; ++corner)
    for (int i = 0; i <= kArcSegments; ++i) {
      // For corner 1 and i = 5 this is 90 * 1.5 = 135 degrees. Both ends of each arc are included,
      // so a corner gives 11 points.
      const float a = std::numbers::pi_v<float> / 2 * (corner + float(i) / kArcSegments);
      path.push_back(
          {centres[corner].x + radius * std::cos(a), centres[corner].y + radius * std::sin(a), z});
    }
  // Repeating the first point closes the outline: 44 points become 45.
  path.push_back(path.front());
  if (path == ring_->positions()) return;  // unchanged: the scene may rest
  ring_->width = kRingWidth * unit;
  edge_->width = kEdgeWidth * unit;
  ring_->SetPositions(path);
  edge_->SetPositions(path);
}

}  // namespace engine
