/*
 * Describes how the camera, line and particle components are filled from JSON, as one table of
 * named fields per type. Simple members are bound directly by member pointer, while fields with a
 * looser or different JSON form go through the reader functions and lambdas here. Those readers
 * leave the component's value alone when the key is absent and report bad input through the
 * TemplateContext. RegisterRenderComponents hands the finished tables to the registry.
 */
#include "engine/render/render_components.h"

#include <string>

#include "engine/assets/field_table.h"
#include "engine/assets/template_fields.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"

namespace engine {

namespace {

using nlohmann::json;

// A number, or [min, max].
void ReadRange(const json& f, std::string_view key, FloatRange& out, TemplateContext& ctx) {
  auto it = f.find(key);
  if (it == f.end()) return;
  if (it->is_number()) {
    // A single number sets both ends, so 5 reads as the range 5..5.
    out = FloatRange(it->get<float>());
  } else if (it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number()) {
    // The order of the two numbers is not checked here: [3, 1] is stored with min 3 and max 1.
    out = FloatRange((*it)[0].get<float>(), (*it)[1].get<float>());
  } else {
    ctx.Fail("field \"" + std::string(key) + "\" must be a number or [min, max]");
  }
}

// A colour, or [from, to].
void ReadColorRange(const json& f, std::string_view key, ColorRange& out, TemplateContext& ctx) {
  auto it = f.find(key);
  if (it == f.end()) return;
  if (it->is_array() && it->size() == 2) {
    // ReadField looks a value up by key in an object, so the two elements are wrapped in a
    // temporary one. An array of any other length is passed on below as one colour.
    json pair = {{"min", (*it)[0]}, {"max", (*it)[1]}};
    ReadField(pair, "min", out.min, ctx);
    ReadField(pair, "max", out.max, ctx);
  } else {
    Color c;
    if (ReadField(f, key, c, ctx)) out.min = out.max = c;
  }
}

// [from, to] of colours or of numbers.
void ReadColorPair(const json& f, std::string_view key, Color& from, Color& to,
                   TemplateContext& ctx) {
  // Starts from the current colours, so that an absent key writes the same values back.
  ColorRange r{from, to};
  // ReadColorRange would accept a lone colour and use it for both ends, so a value that is not an
  // array is refused before it gets there.
  if (auto it = f.find(key); it != f.end() && !it->is_array()) {
    ctx.Fail("field \"" + std::string(key) + "\" must be [from, to]");
    return;
  }
  ReadColorRange(f, key, r, ctx);
  from = r.min;
  to = r.max;
}

// A number or [min, max] field of a particle system.
FieldOf<ParticleSystem> Range(std::string_view name, FloatRange ParticleSystem::*member) {
  // The member pointer is captured by value because the returned entry outlives this call.
  return {name, [member](ParticleSystem& p, const json& f, std::string_view key,
                         TemplateContext& ctx) { ReadRange(f, key, p.*member, ctx); }};
}

const FieldTable<Camera> kCameraFields = {
    {"orthographicSize", &Camera::orthographicSize},
    {"backgroundColor", &Camera::backgroundColor},
    {"depth", &Camera::depth},
    Choice<Camera>(
        "clearFlags", &Camera::clearFlags,
        {{"SolidColor", CameraClearFlags::SolidColor}, {"Nothing", CameraClearFlags::Nothing}}),
    {"cullingMask",
     [](Camera& camera, const json& f, std::string_view key, TemplateContext& ctx) {
       auto it = f.find(key);
       if (it == f.end()) return;
       uint32_t mask = 0;
       // A value that is not a list is replaced by a list holding one null, so it runs into the
       // same failure as an entry that is not a string. An empty list passes and gives mask 0.
       for (const json& name : it->is_array() ? *it : json::array({nullptr})) {
         int layer = name.is_string() ? camera.world().LayerIndex(name.get<std::string>()) : -1;
         // The mask has 32 bits, and shifting by 32 or more would be undefined. Layers 0 and 5
         // together give 1 + 32 = 33.
         if (layer < 0 || layer >= 32) {
           ctx.Fail("field \"cullingMask\" must be a list of layer names");
           return;
         }
         mask |= 1u << layer;
       }
       // Assigned only once every name has resolved, so a failing list leaves the camera's mask as
       // it was.
       camera.cullingMask = mask;
     }},
};

const FieldTable<LineRenderer> kLineRendererFields = {
    {"width", &LineRenderer::width, NotNegative()},
    {"color", &LineRenderer::color},
    {"sortingOrder", &LineRenderer::sortingOrder},
    {"useWorldSpace", &LineRenderer::useWorldSpace},
    {"positions",
     [](LineRenderer& line, const json& f, std::string_view key, TemplateContext& ctx) {
       // Templates give 2D points, which are widened to Vec3. The temporary vector may die after
       // the call, as SetPositions copies the points.
       std::vector<Vec2> points;
       if (ReadField(f, key, points, ctx))
         line.SetPositions(std::vector<Vec3>(points.begin(), points.end()));
     }},
};

const FieldTable<ParticleSystem> kParticleSystemFields = {
    {"duration", &ParticleSystem::duration},
    {"loop", &ParticleSystem::loop},
    {"playOnAwake", &ParticleSystem::playOnAwake},
    Range("startLifetime", &ParticleSystem::startLifetime),
    Range("startSpeed", &ParticleSystem::startSpeed),
    Range("startSize", &ParticleSystem::startSize),
    Range("startRotation", &ParticleSystem::startRotation),
    {"startColor", [](ParticleSystem& p, const json& f, std::string_view key,
                      TemplateContext& ctx) { ReadColorRange(f, key, p.startColor, ctx); }},
    {"gravityModifier", &ParticleSystem::gravityModifier},
    {"maxParticles", &ParticleSystem::maxParticles},
    {"randomSeed",
     [](ParticleSystem& p, const json& f, std::string_view key, TemplateContext& ctx) {
       // Read as a signed int and converted modulo 2^32, so a seed of -1 becomes 4294967295.
       if (int seed = 0; ReadField(f, key, seed, ctx)) p.randomSeed = static_cast<uint32_t>(seed);
     }},
    {"rateOverTime", &ParticleSystem::rateOverTime},
    {"radius", &ParticleSystem::radius},
    {"angle", &ParticleSystem::angle},
    {"sortingOrder", &ParticleSystem::sortingOrder},
    Choice<ParticleSystem>("simulationSpace", &ParticleSystem::simulationSpace,
                           {{"Local", SimulationSpace::Local}, {"World", SimulationSpace::World}}),
    Choice<ParticleSystem>("shape", &ParticleSystem::shape,
                           {{"Point", ParticleShape::Point},
                            {"Circle", ParticleShape::Circle},
                            {"Cone", ParticleShape::Cone}}),
    {"colorOverLifetime",
     [](ParticleSystem& p, const json& f, std::string_view key, TemplateContext& ctx) {
       ReadColorPair(f, key, p.colorOverLifetimeStart, p.colorOverLifetimeEnd, ctx);
     }},
    {"sizeOverLifetime",
     [](ParticleSystem& p, const json& f, std::string_view key, TemplateContext& ctx) {
       // FloatRange serves here as a start and end pair, not as random bounds: [1, 0] shrinks a
       // particle to nothing over its life, and a single 2 keeps it at double size throughout.
       // Starting from the current values keeps them when the key is absent.
       FloatRange size{p.sizeOverLifetimeStart, p.sizeOverLifetimeEnd};
       ReadRange(f, key, size, ctx);
       p.sizeOverLifetimeStart = size.min;
       p.sizeOverLifetimeEnd = size.max;
     }},
    {"bursts",
     [](ParticleSystem& p, const json& f, std::string_view key, TemplateContext& ctx) {
       auto it = f.find(key);
       if (it == f.end()) return;
       bool ok = it->is_array();
       for (const json& b : ok ? *it : json::array()) {
         // The order of the tests matters: `contains` and the [] lookup need an object, and [] on
         // a const object requires the key to exist. A count must be an integer, while a time may
         // be any number or be left out: {"count": 30} becomes a burst of 30 at time 0.
         ok = ok && b.is_object() && b.contains("count") && b["count"].is_number_integer() &&
              (!b.contains("time") || b["time"].is_number());
         if (!ok) break;
         // Bursts are appended to those the system already has, in the order of the list, which is
         // not sorted by time here.
         p.bursts.push_back({b.value("time", 0.0f), b["count"].get<int>()});
       }
       if (!ok) ctx.Fail("field \"bursts\" must be a list of {\"time\": s, \"count\": n}");
     }},
    {"sprite",
     [](ParticleSystem& p, const json& f, std::string_view key, TemplateContext& ctx) {
       // An empty path is valid and means a round dot, so only a non-empty one has to name an
       // existing picture.
       if (ReadField(f, key, p.sprite, ctx) && !p.sprite.empty() &&
           ctx.PictureFile(p.sprite).empty())
         ctx.Fail("picture not found: \"" + p.sprite + "\"");
     }},
};

}  // namespace

// A component type added here needs its own field table above. The tables have static storage, so
// they outlive this call.
void RegisterRenderComponents(ComponentRegistry& registry) {
  RegisterTable(registry, "Camera", kCameraFields);
  RegisterTable(registry, "LineRenderer", kLineRendererFields);
  RegisterTable(registry, "ParticleSystem", kParticleSystemFields);
}

}  // namespace engine
