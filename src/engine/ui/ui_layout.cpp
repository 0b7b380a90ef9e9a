#include "engine/ui/ui_layout.h"

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void UiLayout::LayOutChildren(Transform& parent, const Rect& parentRect) {
  for (Transform* child : parent.children()) {
    GameObject& o = child->gameObject();
    if (o.isDestroyed()) continue;  // inactive objects too: they show in place when activated
    if (auto* rt = o.GetComponent<RectTransform>()) {
      rt->drivenByCanvas_ = false;
      rt->Place(parentRect);
      LayOutChildren(*child, rt->RectIn(parentRect));
    } else {
      // A plain object passes on an empty rectangle, as RectTransform::ParentRect does.
      LayOutChildren(*child, Rect{});
    }
  }
}

UiLayout::UiLayout(World& world) : world_(world) {
  world_.AddSystem(FramePhase::AfterLateUpdate, [this] { Apply(); });
}

void UiLayout::Apply() {
  for (Canvas* c : canvases_) {
    if (!c->isRootCanvas()) continue;
    c->Place();
    LayOutChildren(c->transform(), c->GetComponent<RectTransform>()->rect());
  }
}

}  // namespace engine
