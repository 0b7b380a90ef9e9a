/*
 * Registers a template loader for each of five collider types. A loader adds the component,
 * applies the fields colliders share, then passes it to a callback that reads the shape. Apart
 * from isTrigger, values are read into locals and reach a setter only if the read succeeds, so a
 * refused value leaves the collider's own in place. Errors go to the TemplateContext, and the
 * loader still returns the component it added.
 */
#include "engine/physics/physics_components.h"

#include <string>

#include "engine/assets/template_fields.h"
#include "engine/physics/colliders.h"

namespace engine {

namespace {

using nlohmann::json;

// Works on a copy of out, so a refused value such as -1 leaves the caller's number untouched. Zero
// is accepted.
bool ReadLength(const json& fields, std::string_view key, float& out, TemplateContext& ctx) {
  float value = out;
  if (!ReadField(fields, key, value, ctx)) return false;
  if (value < 0) {
    ctx.Fail("field \"" + std::string(key) + "\" must not be negative");
    return false;
  }
  out = value;
  return true;
}

// Checks both components before storing either: {2, -1} is refused whole and out keeps its old x
// as well.
bool ReadSize(const json& fields, std::string_view key, Vec2& out, TemplateContext& ctx) {
  Vec2 value = out;
  if (!ReadField(fields, key, value, ctx)) return false;
  if (value.x < 0 || value.y < 0) {
    ctx.Fail("field \"" + std::string(key) + "\" must not be negative");
    return false;
  }
  out = value;
  return true;
}

// Reads the fields every collider shares, then its shape's through readShape.
template <class T, class ReadShape>
void RegisterCollider(ComponentRegistry& registry, const char* type, ReadShape readShape) {
  registry.Register(
      type,
      [readShape](GameObject& object, const json& fields, TemplateContext& ctx) -> Component* {
        auto* collider = object.AddComponent<T>();
        Vec2 offset;
        if (ReadField(fields, "offset", offset, ctx)) collider->SetOffset(offset);
        // isTrigger has no setter here, so it is read straight into the component, unlike offset
        // and enabled.
        ReadField(fields, "isTrigger", collider->isTrigger, ctx);
        bool enabled = true;
        if (ReadField(fields, "enabled", enabled, ctx)) collider->SetEnabled(enabled);
        readShape(fields, ctx, *collider);
        return collider;
      });
}

}  // namespace

void RegisterPhysicsComponents(ComponentRegistry& registry) {
  RegisterCollider<CircleCollider2D>(registry, "CircleCollider2D",
                                     [](const json& fields, TemplateContext& ctx, auto& c) {
                                       float radius = c.radius();
                                       if (ReadLength(fields, "radius", radius, ctx))
                                         c.SetRadius(radius);
                                     });
  RegisterCollider<BoxCollider2D>(registry, "BoxCollider2D",
                                  [](const json& fields, TemplateContext& ctx, auto& c) {
                                    Vec2 size = c.size();
                                    if (ReadSize(fields, "size", size, ctx)) c.SetSize(size);
                                  });
  RegisterCollider<CapsuleCollider2D>(
      registry, "CapsuleCollider2D", [](const json& fields, TemplateContext& ctx, auto& c) {
        Vec2 size = c.size();
        if (ReadSize(fields, "size", size, ctx)) c.SetSize(size);
        std::string direction;
        // Returning here keeps the collider's current direction; a size read above has already
        // been applied.
        if (!ReadField(fields, "direction", direction, ctx)) return;
        if (direction == "vertical")
          c.SetDirection(CapsuleDirection2D::Vertical);
        else if (direction == "horizontal")
          c.SetDirection(CapsuleDirection2D::Horizontal);
        else
          ctx.Fail("field \"direction\" must be \"vertical\" or \"horizontal\"");
      });
  RegisterCollider<PolygonCollider2D>(
      registry, "PolygonCollider2D", [](const json& fields, TemplateContext& ctx, auto& c) {
        std::vector<std::vector<Vec2>> paths;
        if (!ReadField(fields, "paths", paths, ctx)) return;
        // Every path is checked before SetPaths, so a single path of two points rejects the whole
        // set and no partial polygon is stored.
        for (const auto& path : paths)
          if (path.size() < 3) return ctx.Fail("field \"paths\" needs at least 3 points a path");
        c.SetPaths(std::move(paths));
      });
  RegisterCollider<PolylineCollider2D>(registry, "PolylineCollider2D",
                                       [](const json& fields, TemplateContext& ctx, auto& c) {
                                         std::vector<Vec2> points;
                                         if (ReadField(fields, "points", points, ctx))
                                           c.SetPoints(std::move(points));
                                         // Width is read whether or not points succeeded; the two
                                         // fields do not depend on each other.
                                         float width = c.width();
                                         if (ReadLength(fields, "width", width, ctx))
                                           c.SetWidth(width);
                                       });
}

}  // namespace engine
