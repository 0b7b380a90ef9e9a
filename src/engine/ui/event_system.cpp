/*
 * Finds the UI elements under a point and turns the primary button and the wheel into handler
 * calls. Process runs before the updates: a press ray-casts and stores the down, click and drag
 * handlers, later frames may turn the press into a drag, and the release ends both and clears the
 * stored handlers. RaycastAll applies the layout first, so its hits match the current placement,
 * and lists the front-most hit first; Process uses just that one.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/draw_order.h"
#include "engine/render/view.h"
#include "engine/ui/canvas_walk.h"
#include "engine/ui/ui_layout.h"

namespace engine {

namespace {
// Whether `p` lies in the quad a-b-c-d (convex, either winding). A quad without area (an element
// at scale 0) holds no point.
bool InQuad(const Vec2 q[4], Vec2 p) {
  // Each cross product tells on which side of an edge the point lies; inside, the signs agree. A
  // point on the border gives a 0, which counts for neither side, so it is inside. With no area
  // the signs are mixed or all 0, and both fail.
  bool pos = false, neg = false;
  for (int i = 0; i < 4; ++i) {
    float c = (q[(i + 1) % 4] - q[i]).Cross(p - q[i]);
    pos = pos || c > 0;
    neg = neg || c < 0;
  }
  return (pos || neg) && !(pos && neg);
}

// Canvases shown on the screen: drawn by an enabled camera without a target, or by no camera.
bool ShownOnScreen(const Canvas& canvas, const Camera* camera) {
  if (!camera) return true;
  return camera->isActiveAndEnabled() && !camera->targetTexture &&
         camera->DrawsLayer(canvas.gameObject().layer);
}

// Climbs from the object to the nearest ancestor with an active handler, so a press on a button's
// label reaches the button. A null object gives null.
template <class T>
Component* HandlerFrom(GameObject* object) {
  for (Transform* t = object ? &object->transform() : nullptr; t; t = t->parent())
    for (auto& c : t->gameObject().components())
      if (!c->isDestroyed() && c->isActiveAndEnabled() && dynamic_cast<T*>(c.get())) return c.get();
  return nullptr;
}
}  // namespace

EventSystem::EventSystem(World& world) : world_(world) {
  world_.AddSystem(FramePhase::BeforeUpdate, [this] { Process(); });
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screenPoint) {
  UiLayout& layout = world_.Service<UiLayout>();
  layout.Apply();
  std::vector<Canvas*> canvases;
  for (Canvas* c : layout.canvases())
    if (c->sortsOnItsOwn() && ShownOnScreen(*c, c->renderCamera())) canvases.push_back(c);
  SortByOrder(canvases, [](const Canvas* c) { return c->sortingOrder; });

  std::vector<RaycastResult> hits;
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Canvas& canvas = **it;
    const Camera* camera = canvas.renderCamera();
    View view = View::ForCamera(camera, world_);
    std::vector<RaycastResult> inCanvas;
    WalkCanvas(canvas, view, [&](GameObject& o, Graphic& g, const ElementState& s) {
      if (!g.raycastTarget || !s.blocksRaycasts || !s.clip.Contains(screenPoint)) return;
      if (camera && !camera->DrawsLayer(o.layer)) return;
      auto* rt = g.rectTransform();
      if (!rt) return;
      Vec2 corners[4];
      rt->GetWorldCorners(corners);
      for (Vec2& c : corners) c = view.WorldToScreen(c);
      if (InQuad(corners, screenPoint)) inCanvas.push_back({&o, &g});
    });
    // The walk yields drawing order, back to front, so it is appended reversed, like the canvases
    // themselves.
    hits.insert(hits.end(), inCanvas.rbegin(), inCanvas.rend());
  }
  return hits;
}

bool EventSystem::IsPointerOverGameObject() {
  return !RaycastAll(world_.input().mousePosition()).empty();
}

void EventSystem::Process() {
  if (!sendPointerEvents) return;
  InputState& input = world_.input();
  Vec2 position = input.mousePosition();
  pointer_.delta = position - lastPosition_;
  pointer_.position = position;
  lastPosition_ = position;

  if (input.GetMouseButtonDown(0)) {
    auto hits = RaycastAll(position);
    GameObject* top = hits.empty() ? nullptr : hits.front().gameObject;
    pressObject_ = top;
    pointer_.pressPosition = position;
    pointer_.pressed = top;
    pointer_.dragging = false;
    pointer_.delta = {};
    downHandler_ = HandlerFrom<PointerDownHandler>(top);
    // Each kind of handler is looked up separately and may sit on a different object: in a
    // scrolling list, a button can take the click while the list takes the drag.
    clickHandler_ = HandlerFrom<PointerClickHandler>(top);
    dragHandler_ = HandlerFrom<DragHandler>(top);
    eligibleForClick_ = true;
    if (auto* h = dynamic_cast<PointerDownHandler*>(downHandler_.get())) h->OnPointerDown(pointer_);
  }

  if (input.GetMouseButton(0) && !input.GetMouseButtonDown(0)) {
    auto* drag = dynamic_cast<DragHandler*>(dragHandler_.get());
    // Measured from the press position and not per frame: with a threshold of 10, two moves of 6
    // pixels the same way start the drag on the second.
    if (drag && !pointer_.dragging &&
        (position - pointer_.pressPosition).Length() >= pixelDragThreshold) {
      pointer_.dragging = true;
      // A drag taken by another object than the pressed one cancels the press.
      if (dragHandler_.get() != clickHandler_.get()) {
        if (auto* h = dynamic_cast<PointerDownHandler*>(downHandler_.get()))
          h->OnPointerUp(pointer_);
        // Forgotten here so that the release does not send a second OnPointerUp.
        downHandler_ = nullptr;
        eligibleForClick_ = false;
      }
      drag->OnBeginDrag(pointer_);
    }
    if (drag && pointer_.dragging && pointer_.delta.SqrLength() > 0) drag->OnDrag(pointer_);
  }

  if (input.GetMouseButtonUp(0)) {
    if (auto* h = dynamic_cast<PointerDownHandler*>(downHandler_.get())) h->OnPointerUp(pointer_);
    auto hits = RaycastAll(position);
    Component* releaseClick =
        HandlerFrom<PointerClickHandler>(hits.empty() ? nullptr : hits.front().gameObject);
    Component* pressClick = clickHandler_.get();
    // Handlers are compared, not the objects hit, so pressing a button's label and releasing on
    // its background still clicks. A component that takes both the click and the drag gets its
    // click even after dragging, with dragging still true.
    if (eligibleForClick_ && pressClick && releaseClick == pressClick)
      dynamic_cast<PointerClickHandler*>(pressClick)->OnPointerClick(pointer_);
    if (auto* drag = dynamic_cast<DragHandler*>(dragHandler_.get()); drag && pointer_.dragging)
      drag->OnEndDrag(pointer_);
    pointer_.dragging = false;
    downHandler_ = clickHandler_ = dragHandler_ = nullptr;
    pressObject_ = nullptr;
    eligibleForClick_ = false;
  }

  if (float scroll = input.mouseScrollDelta(); scroll != 0) {
    auto hits = RaycastAll(position);
    if (auto* h = dynamic_cast<ScrollHandler*>(
            HandlerFrom<ScrollHandler>(hits.empty() ? nullptr : hits.front().gameObject))) {
      // A copy, so the scroll amount does not linger in pointer_ for later events.
      PointerEventData e = pointer_;
      e.scrollDelta = scroll;
      h->OnScroll(e);
    }
  }
}

}  // namespace engine
