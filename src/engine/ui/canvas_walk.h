#pragma once
// The walk over a canvas's elements in drawing order (hierarchy order), skipping inactive
// objects, disabled nested canvases and nested canvases that sort on their own (they are walked
// by themselves), carrying the group alpha, the ray-cast switch and the clip box of the
// RectMask2D components above each element.
#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/view.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// An axis-aligned box in screen pixels (origin lower-left).
struct ScreenBox {
  float x0 = -1e30f, y0 = -1e30f, x1 = 1e30f, y1 = 1e30f;
  bool limited = false;
  ScreenBox Intersect(const ScreenBox& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1), true};
  }
  bool Contains(Vec2 p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

struct ElementState {
  float alpha = 1;  // product of the group alphas above and on the element
  bool blocksRaycasts = true;
  ScreenBox clip;  // of the masks above and on the element
};

// The screen box of a RectTransform's rectangle.
inline ScreenBox ScreenBoundsOf(const RectTransform& rt, const View& view) {
  Vec2 corners[4];
  rt.GetWorldCorners(corners);
  ScreenBox box{1e30f, 1e30f, -1e30f, -1e30f, true};
  for (Vec2 c : corners) {
    Vec2 s = view.WorldToScreen(c);
    box.x0 = std::min(box.x0, s.x);
    box.y0 = std::min(box.y0, s.y);
    box.x1 = std::max(box.x1, s.x);
    box.y1 = std::max(box.y1, s.y);
  }
  return box;
}

// visit(GameObject&, Graphic&, const ElementState&) for every enabled Graphic, in order.
template <class Visit>
void WalkElements(GameObject& object, const View& view, ElementState state, Visit& visit,
                  bool isRoot) {
  if (!object.activeSelf() || object.isDestroyed()) return;
  Graphic* graphics[4];
  int graphicCount = 0;
  for (auto& c : object.components()) {
    Component* comp = c.get();
    if (comp->isDestroyed()) continue;
    if (auto* g = dynamic_cast<Graphic*>(comp)) {
      if (g->enabled() && graphicCount < 4) graphics[graphicCount++] = g;
    } else if (auto* group = dynamic_cast<CanvasGroup*>(comp)) {
      if (group->enabled()) {
        state.alpha *= group->alpha();
        state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
      }
    } else if (auto* mask = dynamic_cast<RectMask2D*>(comp)) {
      if (mask->enabled())
        if (auto* rt = object.GetComponent<RectTransform>())
          state.clip = state.clip.Intersect(ScreenBoundsOf(*rt, view));
    } else if (auto* canvas = dynamic_cast<Canvas*>(comp)) {
      if (!isRoot && (!canvas->enabled() || canvas->overrideSorting)) return;
    }
  }
  for (int i = 0; i < graphicCount; ++i) visit(object, *graphics[i], state);
  for (Transform* child : object.transform().children())
    WalkElements(child->gameObject(), view, state, visit, false);
}

// What the objects above `object` hand down to it: their group alphas, ray-cast switches and
// masks.
inline ElementState InheritedState(const GameObject& object, const View& view) {
  ElementState state;
  for (Transform* t = object.transform().parent(); t; t = t->parent()) {
    GameObject& above = t->gameObject();
    if (auto* group = above.GetComponent<CanvasGroup>(); group && group->enabled()) {
      state.alpha *= group->alpha();
      state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
    }
    if (auto* mask = above.GetComponent<RectMask2D>(); mask && mask->enabled())
      if (auto* rt = above.GetComponent<RectTransform>())
        state.clip = state.clip.Intersect(ScreenBoundsOf(*rt, view));
  }
  return state;
}

// `canvas` is a root canvas or a nested one that sorts on its own.
template <class Visit>
void WalkCanvas(Canvas& canvas, const View& view, Visit&& visit) {
  if (canvas.isRootCanvas()) {
    WalkElements(canvas.gameObject(), view, ElementState{}, visit, true);
  } else if (canvas.gameObject().activeInHierarchy()) {
    WalkElements(canvas.gameObject(), view, InheritedState(canvas.gameObject(), view), visit, true);
  }
}

}  // namespace engine
