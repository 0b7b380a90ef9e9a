#pragma once
// The collider shapes. Sizes are in the object's local units; negative sizes are refused with
// an error line and taken as zero.
#include <string_view>
#include <vector>

#include "engine/physics/collider2d.h"

namespace engine {

class CircleCollider2D : public Collider2D {
 public:
  float radius() const { return radius_; }
  void SetRadius(float radius);

  Aabb LocalBounds() const override;
  bool OverlapsLocalSegment(Vec2 a, Vec2 b) const override;

 private:
  float radius_ = 0.5f;
};

class BoxCollider2D : public Collider2D {
 public:
  Vec2 size() const { return size_; }
  void SetSize(Vec2 size);

  Aabb LocalBounds() const override;
  bool OverlapsLocalSegment(Vec2 a, Vec2 b) const override;

 private:
  Vec2 size_{1, 1};
};

enum class CapsuleDirection2D { Vertical, Horizontal };

// A stadium: a rectangle of `size` whose two ends along `direction` are half circles with the
// diameter of the other side. When the length along `direction` is the shorter side the shape is
// a circle of that other side's diameter.
class CapsuleCollider2D : public Collider2D {
 public:
  Vec2 size() const { return size_; }
  void SetSize(Vec2 size);
  CapsuleDirection2D direction() const { return direction_; }
  void SetDirection(CapsuleDirection2D direction);

  Aabb LocalBounds() const override;
  bool OverlapsLocalSegment(Vec2 a, Vec2 b) const override;

 private:
  float radius() const;
  Vec2 halfSpine() const;  // from the centre to one end of the core segment

  Vec2 size_{0.5f, 1};
  CapsuleDirection2D direction_ = CapsuleDirection2D::Vertical;
};

// One or more closed paths (the last point joins the first), concave or self-crossing allowed.
// Filled by the nonzero winding rule over all paths together: a point is inside when the paths'
// winding numbers around it sum to anything but zero. A hole is therefore a path wound opposite
// to the path around it; a path wound the same way adds to the fill. Paths with fewer than three
// points have no area and are ignored.
class PolygonCollider2D : public Collider2D {
 public:
  const std::vector<std::vector<Vec2>>& paths() const { return paths_; }
  void SetPaths(std::vector<std::vector<Vec2>> paths);

  Aabb LocalBounds() const override;
  bool OverlapsLocalSegment(Vec2 a, Vec2 b) const override;

 private:
  std::vector<std::vector<Vec2>> paths_;
  Aabb bounds_{{0, 0}, {0, 0}};  // of the paths, without the offset
  float edgeTolerance_ = 0;      // how near an edge still counts as on it
};

// A thick open polyline: every point within width / 2 of one of its segments, so joins and caps
// are round. A single point makes a disc; no points, nothing.
class PolylineCollider2D : public Collider2D {
 public:
  const std::vector<Vec2>& points() const { return points_; }
  void SetPoints(std::vector<Vec2> points);
  float width() const { return width_; }
  void SetWidth(float width);

  Aabb LocalBounds() const override;
  bool OverlapsLocalSegment(Vec2 a, Vec2 b) const override;

 private:
  std::vector<Vec2> points_;
  float width_ = 0;
};

}  // namespace engine
