#pragma once
// LineRenderer: a thick polyline with round joins and caps, in world space (or in the object's
// local space when useWorldSpace is false), drawn anti-aliased. A long line keeps what it has
// drawn rasterised (LineRaster), so that points added to it cost the same however long it is.
#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/line_raster.h"

namespace engine {

class LineRenderer : public Component {
 public:
  float width = 0.1f;  // world units (local units when !useWorldSpace)
  Color color = Color::White();
  int sortingOrder = 0;
  bool useWorldSpace = true;

  int positionCount() const { return static_cast<int>(positions_.size()); }
  // Grows with copies of the last point (or the origin), or drops points from the end.
  void SetPositionCount(int count);
  Vec3 GetPosition(int index) const;
  // Logs and ignores an index out of range.
  void SetPosition(int index, Vec3 position);
  void SetPositions(std::span<const Vec3> positions);
  const std::vector<Vec3>& positions() const { return positions_; }
  // Takes `other`'s points and what it has drawn of them, leaving it empty (a copy of a stroke
  // that stays on screen after the stroke itself is cleared).
  void TakePositions(LineRenderer& other);

  // The renderer's: what is drawn of the points so far.
  LineRaster& raster() { return raster_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  const platform::RenderDevice* Device() const;

  std::vector<Vec3> positions_;
  LineRaster raster_;
};

}  // namespace engine
