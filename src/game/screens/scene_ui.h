#pragma once
// Small helpers that build UI elements of the game's scenes: anchored boxes, pictures, labels
// and press-animated buttons, in reference pixels of the 720 x 1280 portrait screen.
#include <functional>
#include <string>
#include <utility>

#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/screens/base_button.h"

namespace game {

constexpr engine::Color kInk{0.184f, 0.165f, 0.239f, 1};  // #2f2a3d, the outline of all the art
constexpr engine::Color kWhite = engine::Color::White();

// Anchor points of the parent's rectangle.
constexpr engine::Vec2 kCentre{0.5f, 0.5f};
constexpr engine::Vec2 kTop{0.5f, 1};
constexpr engine::Vec2 kBottom{0.5f, 0};
constexpr engine::Vec2 kTopLeft{0, 1};
constexpr engine::Vec2 kTopRight{1, 1};
constexpr engine::Vec2 kBottomLeft{0, 0};
constexpr engine::Vec2 kBottomRight{1, 0};

// Drawing order over the game canvas (0): the win dialog's effects, then the dimming panel and the
// rate prompt, then the stroke; the overlay canvas (pencil, curtain) comes after all of them.
constexpr int kEffectsSortingOrder = 1;
constexpr int kPopupSortingOrder = 2;
constexpr int kStrokeSortingOrder = 5;

class SceneUi {
 public:
  using GameObject = engine::GameObject;
  using Transform = engine::Transform;
  using Vec2 = engine::Vec2;

  explicit SceneUi(engine::World& world) : world_(world) {}

  // An element filling its parent.
  GameObject* Fill(Transform& parent, std::string name) {
    GameObject* o = world_.CreateObject(std::move(name), &parent);
    engine::RectTransform::Of(*o).Stretch();
    return o;
  }
  // An element of `size` whose centre sits at `position` from the parent's point `anchor`.
  GameObject* Box(Transform& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size) {
    GameObject* o = world_.CreateObject(std::move(name), &parent);
    auto& rect = engine::RectTransform::Of(*o);
    rect.SetAnchors(anchor, anchor);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return o;
  }
  // An element over the region [anchorMin, anchorMax] of its parent.
  GameObject* Region(Transform& parent, std::string name, Vec2 anchorMin, Vec2 anchorMax) {
    GameObject* o = world_.CreateObject(std::move(name), &parent);
    auto& rect = engine::RectTransform::Of(*o);
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetSizeDelta({0, 0});
    return o;
  }

  // A band `height` high across the whole width of its parent's top.
  GameObject* TopBand(Transform& parent, std::string name, float height) {
    GameObject* o = Region(parent, std::move(name), {0, 1}, {1, 1});
    auto& rect = engine::RectTransform::Of(*o);
    rect.SetPivot({0.5f, 1});
    rect.SetSizeDelta({0, height});
    rect.SetAnchoredPosition({0, 0});
    return o;
  }

  static engine::Image* Picture(GameObject& o, std::string sprite, bool raycastTarget = false) {
    auto* image = o.AddComponent<engine::Image>();
    image->sprite = std::move(sprite);
    image->raycastTarget = raycastTarget;
    return image;
  }
  // A screen's background: the picture fills the element at its own aspect, cutting what
  // overflows, on a screen of any shape.
  static engine::Image* Backdrop(GameObject& o, std::string sprite, bool raycastTarget = false) {
    engine::Image* image = Picture(o, std::move(sprite), raycastTarget);
    image->coverAspect = true;
    return image;
  }
  // Draws `o` and what it holds on its own, at `sortingOrder` of its canvas's drawing order.
  static void DrawnAt(GameObject& o, int sortingOrder) {
    auto* canvas = o.AddComponent<engine::Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = sortingOrder;
  }
  static engine::Text* Label(GameObject& o, std::string text, int fontSize, engine::Color color) {
    auto* label = o.AddComponent<engine::Text>();
    label->text = std::move(text);
    label->fontSize = fontSize;
    label->SetColor(color);
    label->raycastTarget = false;
    return label;
  }
  // A label with a soft shadow `drop` pixels below it; returns the label.
  engine::Text* ShadowedLabel(Transform& parent, const std::string& name, Vec2 anchor,
                              Vec2 position, Vec2 size, const std::string& text, int fontSize,
                              engine::Color color, engine::Color shadow, float drop) {
    Label(*Box(parent, name + "Shadow", anchor, position + Vec2{0, -drop}, size), text, fontSize,
          shadow);
    return Label(*Box(parent, name, anchor, position, size), text, fontSize, color);
  }

  // A press-animated button: the click pulses the button, then `action` runs.
  BaseButton* Button(Transform& parent, std::string name, const std::string& sprite, Vec2 anchor,
                     Vec2 position, Vec2 size, engine::Callback action) {
    GameObject* o = Box(parent, std::move(name), anchor, position, size);
    return Press(*o, sprite, std::move(action));
  }
  // Makes `o` a press-animated button showing `sprite` (none: a child's picture is pressed).
  static BaseButton* Press(GameObject& o, const std::string& sprite, engine::Callback action) {
    if (!sprite.empty()) Picture(o, sprite, true);
    auto* button = o.AddComponent<engine::Button>();
    auto* feel = o.AddComponent<BaseButton>();
    button->onClick.AddListener([feel = engine::Ref<BaseButton>(feel)] {
      if (feel) feel->ButtonClick();
    });
    feel->completedAnimCallback.AddListener(std::move(action));
    return feel;
  }

  engine::World& world() { return world_; }

 private:
  engine::World& world_;
};

// Binds an action (a member function or a callable taking T&) to a component that may be gone
// by the time it runs.
template <class T, class Action>
engine::Callback On(T* target, Action action) {
  return [target = engine::Ref<T>(target), action] {
    if (T* live = target.get()) std::invoke(action, *live);
  };
}

}  // namespace game
