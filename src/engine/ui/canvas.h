#pragma once
// Canvas: the root of a UI tree, drawn in the plane of its camera so that it fills the camera's
// view; and CanvasScaler, which sets the canvas size and scale from the screen.
//
// A root canvas (one with no canvas above it) is placed every frame: its Transform sits at its
// camera's position (z + planeDistance) with a scale that maps canvas units onto the view, and its
// RectTransform's size is the canvas size in canvas units (reference pixels when scaling with the
// screen size). A canvas inside another canvas is a plain part of that tree, unless it sets
// overrideSorting: then it is drawn (and ray-cast) on its own, at its own sortingOrder among the
// root canvases, lines and particles, while laid out and scaled as part of its root canvas.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class Camera;

class Canvas : public Component {
 public:
  int sortingOrder = 0;          // canvases draw in increasing order, ties in hierarchy order
  Ref<Camera> worldCamera;       // the camera that draws this canvas; none: the main camera
  float planeDistance = 100;     // in front of the camera, world units
  bool overrideSorting = false;  // a nested canvas: drawn on its own at sortingOrder

  bool isRootCanvas() const;
  Canvas* rootCanvas();
  const Canvas* rootCanvas() const;
  // Drawn and ray-cast as a unit of its own: a root canvas, or a nested one that overrides the
  // sorting.
  bool sortsOnItsOwn() const { return overrideSorting || isRootCanvas(); }
  // The camera this canvas is laid out against and drawn by; nullptr: none (then a default view
  // of half-height 5 at the origin on world.screen() is used).
  Camera* renderCamera() const;
  // Pixels of the camera's target per canvas unit (a nested canvas: its root's).
  float scaleFactor() const;
  // Size of the canvas in canvas units.
  Vec2 size() const;
  // Pixel size of the target this canvas is laid out against.
  Vec2 pixelSize() const;

  // Sets the canvas size, scale and placement from its camera and scaler now (layout does it
  // every frame).
  void Place();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  float scaleFactor_ = 1;
};

class CanvasScaler : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  // How a screen of another shape than the reference is met: MatchWidthOrHeight scales by the
  // width, the height or a blend (matchWidthOrHeight); Expand scales so that the whole
  // reference rectangle fits, so the canvas is at least the reference size both ways.
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand };
  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  Vec2 referenceResolution{720, 1280};
  // 0: scale by the width, 1: by the height, in between: a logarithmic blend.
  float matchWidthOrHeight = 0;
  float scaleFactor = 1;  // ConstantPixelSize: pixels per canvas unit

  // Pixels per canvas unit for a target of `pixels`.
  float ScaleFor(Vec2 pixels) const;
};

}  // namespace engine
