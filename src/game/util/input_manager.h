#pragma once
// InputManager: turns presses and drags of the primary pointer into swipe and press events, and
// finds the component under the finger. Nothing in the game calls it; a scene may place it and
// bind its events.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/physics/physics2d.h"

namespace game {

class InputManager : public engine::Component {
 public:
  float swipeThreshold = 10;   // screen pixels per axis between two swipe checks
  float timeThreshold = 0.3f;  // seconds after the press within which a movement is a swipe
  engine::Event<> OnSwipeLeft, OnSwipeRight, OnSwipeUp, OnSwipeDown;
  engine::Event<> OnMouseDown;   // the frame the primary pointer goes down
  engine::Event<> OnMouseEnter;  // every frame it is held
  engine::Event<> OnMouseUp;     // the frame it is released
  engine::Vec3 fingerDown;       // screen position at the latest press or held frame
  double fingerDownTime = 0;     // real seconds of the press
  engine::Vec2 fingerUp;         // screen position at the previous swipe check
  double fingerUpTime = 0;       // real seconds of the latest held frame
  engine::Vec3 initialWorldFingerDown;
  engine::Vec3 runtimeWorldFingerDown;

  // Raises at most one horizontal and one vertical swipe event.
  void CheckSwipe();
  // The pointer in world space, z set to 80.
  engine::Vec3 MousePosToWorld() const;

  // The first component T on an object whose 2D collider lies under the finger: its latest held
  // position when `runtime`, else the press position.
  template <class T>
  T* GetTouchObject(bool runtime) {
    return GetTouchObject<T>(runtime ? runtimeWorldFingerDown : initialWorldFingerDown);
  }
  template <class T>
  T* GetTouchObject(engine::Vec3 worldPos) {
    engine::Vec2 p{worldPos.x, worldPos.y};
    for (engine::Collider2D* hit : world().Service<engine::Physics2D>().LinecastAll(p, p))
      if (hit)
        if (T* found = hit->gameObject().GetComponent<T>()) return found;
    return nullptr;
  }

 protected:
  void Update() override;

 private:
  // The pointer's screen point at depth 0 in world space (unchanged without a main camera).
  engine::Vec3 PointerToWorld() const;
};

}  // namespace game
