/*
 * Registers a template field table for each of five collider shapes, joining the fields they share
 * with those of the shape. Values that affect the shape go through the collider's setters, which
 * tell the physics service of the change. Bad values are refused by a rule attached to the field
 * or by a check inside its reader.
 */
#include "engine/physics/physics_components.h"

#include <string>

#include "engine/assets/field_table.h"
#include "engine/physics/colliders.h"

namespace engine {

namespace {

using nlohmann::json;

// A size whose sides are both 0 or more.
Rule<Vec2> NotNegativeSize() {
  // Zero passes, so {0, 2} is accepted while {-1, 2} is not; a NaN side fails too, as its
  // comparison is false.
  return {[](const Vec2& v) { return v.x >= 0 && v.y >= 0; }, "must not be negative"};
}

// The fields every collider reads, then its shape's.
template <class T>
FieldTable<T> ColliderFields(FieldTable<T> shape) {
  // isTrigger is written directly because queries ignore it, while offset moves the shape and so
  // needs its setter.
  FieldTable<T> fields = {
      Property<T>("offset", &Collider2D::offset, &Collider2D::SetOffset),
      {"isTrigger", &Collider2D::isTrigger},
  };
  // Appended after the shared fields, so a circle's table holds offset, isTrigger and radius in
  // that order.
  fields.insert(fields.end(), shape.begin(), shape.end());
  return fields;
}

}  // namespace

void RegisterPhysicsComponents(ComponentRegistry& registry) {
  RegisterTable(
      registry, "CircleCollider2D",
      ColliderFields<CircleCollider2D>({Property<CircleCollider2D>(
          "radius", &CircleCollider2D::radius, &CircleCollider2D::SetRadius, NotNegative())}));
  RegisterTable(registry, "BoxCollider2D",
                ColliderFields<BoxCollider2D>({Property<BoxCollider2D>(
                    "size", &BoxCollider2D::size, &BoxCollider2D::SetSize, NotNegativeSize())}));
  RegisterTable(registry, "CapsuleCollider2D",
                ColliderFields<CapsuleCollider2D>(
                    {Property<CapsuleCollider2D>("size", &CapsuleCollider2D::size,
                                                 &CapsuleCollider2D::SetSize, NotNegativeSize()),
                     {"direction", [](CapsuleCollider2D& c, const json& f, std::string_view key,
                                      TemplateContext& ctx) {
                        std::string direction;
                        if (!ReadField(f, key, direction, ctx)) return;
                        // The match is exact: "Vertical" with a capital fails the template, and
                        // the collider keeps the direction it had.
                        if (direction == "vertical")
                          c.SetDirection(CapsuleDirection2D::Vertical);
                        else if (direction == "horizontal")
                          c.SetDirection(CapsuleDirection2D::Horizontal);
                        else
                          ctx.Fail("field \"direction\" must be \"vertical\" or \"horizontal\"");
                      }}}));
  RegisterTable(registry, "PolygonCollider2D",
                ColliderFields<PolygonCollider2D>(
                    {{"paths", [](PolygonCollider2D& c, const json& f, std::string_view key,
                                  TemplateContext& ctx) {
                        std::vector<std::vector<Vec2>> paths;
                        if (!ReadField(f, key, paths, ctx)) return;
                        // The paths are checked before the setter runs, so one path of 2 points
                        // among good ones leaves the collider's paths untouched.
                        for (const auto& path : paths)
                          if (path.size() < 3)
                            return ctx.Fail("field \"paths\" needs at least 3 points a path");
                        c.SetPaths(std::move(paths));
                      }}}));
  RegisterTable(
      registry, "PolylineCollider2D",
      ColliderFields<PolylineCollider2D>(
          {{"points",
            [](PolylineCollider2D& c, const json& f, std::string_view key, TemplateContext& ctx) {
              // Unlike polygon paths, points have no minimum count: one point makes a disc and an
              // empty list a collider that covers nothing.
              std::vector<Vec2> points;
              if (ReadField(f, key, points, ctx)) c.SetPoints(std::move(points));
            }},
           Property<PolylineCollider2D>("width", &PolylineCollider2D::width,
                                        &PolylineCollider2D::SetWidth, NotNegative())}));
}

}  // namespace engine
