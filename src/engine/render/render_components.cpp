/*
 * Turns the JSON fields of a template component into a live Camera, LineRenderer or
 * ParticleSystem. RegisterRenderComponents gives the registry one loader for each type name. A
 * loader first checks the field names, then adds the component to the object and overwrites the
 * members whose fields it can read. Bad values are reported through the context and loading goes
 * on, so a loader returns null only when the check of field names fails. The range and colour
 * helpers above the loaders let one field take either a single value or a pair.
 */
#include "engine/render/render_components.h"

#include <string>

#include "engine/assets/template_fields.h"
#include "engine/assets/template_support.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"

namespace engine {

namespace {

using nlohmann::json;

// A number, or [min, max].
void ReadRange(const json& f, const char* key, FloatRange& out, TemplateContext& ctx) {
  // A missing field leaves `out` as the caller set it, so the component's own default survives.
  auto it = f.find(key);
  if (it == f.end()) return;
  if (it->is_number()) {
    out = FloatRange(it->get<float>());
  } else if (it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number()) {
    // The two numbers are passed on in the order they were written and are not compared, because
    // sizeOverLifetime uses them as start and end, where the first may well be the larger.
    out = FloatRange((*it)[0].get<float>(), (*it)[1].get<float>());
  } else {
    ctx.Fail("field \"" + std::string(key) + "\" must be a number or [min, max]");
  }
}

// A colour, or [from, to].
void ReadColorRange(const json& f, const char* key, ColorRange& out, TemplateContext& ctx) {
  auto it = f.find(key);
  if (it == f.end()) return;
  // An array of exactly two elements is taken as a range; anything else, a longer array included,
  // is read as one colour.
  if (it->is_array() && it->size() == 2) {
    // ReadField looks a value up by key, so the two elements are put under keys of their own and
    // each is parsed like a single colour.
    json pair = {{"min", (*it)[0]}, {"max", (*it)[1]}};
    ReadField(pair, "min", out.min, ctx);
    ReadField(pair, "max", out.max, ctx);
  } else {
    Color c;
    if (ReadField(f, key, c, ctx)) out.min = out.max = c;
  }
}

// [from, to] of colours or of numbers.
void ReadColorPair(const json& f, const char* key, Color& from, Color& to, TemplateContext& ctx) {
  // Starting from the current colours means that a missing field writes the same values back.
  ColorRange r{from, to};
  // A lone colour is refused here because ReadColorRange would accept it and make both ends equal.
  if (auto it = f.find(key); it != f.end() && !it->is_array()) {
    ctx.Fail("field \"" + std::string(key) + "\" must be [from, to]");
    return;
  }
  ReadColorRange(f, key, r, ctx);
  from = r.min;
  to = r.max;
}

// The field names are checked before the component is added, so a failed check leaves the object
// without a camera.
Component* LoadCamera(GameObject& o, const json& f, TemplateContext& ctx) {
  if (!CheckFields(f, {"orthographicSize", "backgroundColor", "clearFlags", "depth", "cullingMask"},
                   ctx))
    return nullptr;
  auto* camera = o.AddComponent<Camera>();
  ReadField(f, "orthographicSize", camera->orthographicSize, ctx);
  ReadField(f, "backgroundColor", camera->backgroundColor, ctx);
  ReadField(f, "depth", camera->depth, ctx);
  std::string clear;
  if (ReadField(f, "clearFlags", clear, ctx)) {
    if (clear == "SolidColor")
      camera->clearFlags = CameraClearFlags::SolidColor;
    else if (clear == "Nothing")
      camera->clearFlags = CameraClearFlags::Nothing;
    else
      ctx.Fail("unknown clearFlags \"" + clear + "\"");
  }
  if (auto it = f.find("cullingMask"); it != f.end()) {
    if (!it->is_array()) {
      ctx.Fail("field \"cullingMask\" must be a list of layer names");
    } else {
      // The listed layers replace the default mask instead of adding to it: layers 0 and 5 give 1
      // + 32 = 33, and an empty list gives 0, no layer at all.
      uint32_t mask = 0;
      for (const json& name : *it) {
        // An entry that is not a string becomes -1, so it fails the same range check as a bad
        // index.
        int layer = name.is_string() ? o.world().LayerIndex(name.get<std::string>()) : -1;
        // The mask has 32 bits, and shifting by 32 or more would be undefined.
        if (layer < 0 || layer >= 32) {
          ctx.Fail("field \"cullingMask\" must be a list of layer names");
          break;
        }
        mask |= 1u << layer;
      }
      camera->cullingMask = mask;
    }
  }
  return camera;
}

Component* LoadLineRenderer(GameObject& o, const json& f, TemplateContext& ctx) {
  if (!CheckFields(f, {"width", "color", "sortingOrder", "useWorldSpace", "positions"}, ctx))
    return nullptr;
  auto* line = o.AddComponent<LineRenderer>();
  // Zero is accepted; the renderer then draws nothing for the line.
  if (ReadField(f, "width", line->width, ctx) && line->width < 0)
    ctx.Fail("field \"width\" must not be negative");
  ReadField(f, "color", line->color, ctx);
  ReadField(f, "sortingOrder", line->sortingOrder, ctx);
  ReadField(f, "useWorldSpace", line->useWorldSpace, ctx);
  std::vector<Vec2> points;
  if (ReadField(f, "positions", points, ctx)) {
    // Templates give 2D points, while SetPositions takes Vec3, so the list is converted element by
    // element.
    std::vector<Vec3> positions(points.begin(), points.end());
    line->SetPositions(positions);
  }
  return line;
}

Component* LoadParticleSystem(GameObject& o, const json& f, TemplateContext& ctx) {
  // A new field has to be named in this list as well as read further down.
  if (!CheckFields(f, {"duration",
                       "loop",
                       "playOnAwake",
                       "startLifetime",
                       "startSpeed",
                       "startSize",
                       "startRotation",
                       "startColor",
                       "gravityModifier",
                       "maxParticles",
                       "simulationSpace",
                       "randomSeed",
                       "rateOverTime",
                       "bursts",
                       "shape",
                       "radius",
                       "angle",
                       "colorOverLifetime",
                       "sizeOverLifetime",
                       "sprite",
                       "sortingOrder"},
                   ctx))
    return nullptr;
  auto* p = o.AddComponent<ParticleSystem>();
  ReadField(f, "duration", p->duration, ctx);
  ReadField(f, "loop", p->loop, ctx);
  ReadField(f, "playOnAwake", p->playOnAwake, ctx);
  ReadRange(f, "startLifetime", p->startLifetime, ctx);
  ReadRange(f, "startSpeed", p->startSpeed, ctx);
  ReadRange(f, "startSize", p->startSize, ctx);
  ReadRange(f, "startRotation", p->startRotation, ctx);
  ReadColorRange(f, "startColor", p->startColor, ctx);
  ReadField(f, "gravityModifier", p->gravityModifier, ctx);
  ReadField(f, "maxParticles", p->maxParticles, ctx);
  int seed = 0;
  // JSON gives a signed int, and the cast wraps negative seeds: -1 becomes 4294967295.
  if (ReadField(f, "randomSeed", seed, ctx)) p->randomSeed = static_cast<uint32_t>(seed);
  ReadField(f, "rateOverTime", p->rateOverTime, ctx);
  ReadField(f, "radius", p->radius, ctx);
  ReadField(f, "angle", p->angle, ctx);
  ReadField(f, "sortingOrder", p->sortingOrder, ctx);
  // Shared by the two enum fields below; each looks at it only after its own successful read, so
  // no text is carried over from one to the other.
  std::string text;
  if (ReadField(f, "simulationSpace", text, ctx)) {
    if (text == "Local")
      p->simulationSpace = SimulationSpace::Local;
    else if (text == "World")
      p->simulationSpace = SimulationSpace::World;
    else
      ctx.Fail("unknown simulationSpace \"" + text + "\"");
  }
  if (ReadField(f, "shape", text, ctx)) {
    if (text == "Point")
      p->shape = ParticleShape::Point;
    else if (text == "Circle")
      p->shape = ParticleShape::Circle;
    else if (text == "Cone")
      p->shape = ParticleShape::Cone;
    else
      ctx.Fail("unknown shape \"" + text + "\"");
  }
  ReadColorPair(f, "colorOverLifetime", p->colorOverLifetimeStart, p->colorOverLifetimeEnd, ctx);
  // The range only carries the pair: `min` stands for the start and `max` for the end, and the
  // present values go in first so that a missing field changes nothing.
  FloatRange size{p->sizeOverLifetimeStart, p->sizeOverLifetimeEnd};
  ReadRange(f, "sizeOverLifetime", size, ctx);
  p->sizeOverLifetimeStart = size.min;
  p->sizeOverLifetimeEnd = size.max;
  if (auto it = f.find("bursts"); it != f.end()) {
    bool ok = it->is_array();
    // When the field is not an array the loop runs over an empty one, and the failure is reported
    // once after it.
    for (const json& b : ok ? *it : json::array()) {
      // `count` must be a whole number, so 2.5 is refused; `time` may be left out and is then 0.
      ok = ok && b.is_object() && b.contains("count") && b["count"].is_number_integer() &&
           (!b.contains("time") || b["time"].is_number());
      if (!ok) break;
      p->bursts.push_back({b.value("time", 0.0f), b["count"].get<int>()});
    }
    if (!ok) ctx.Fail("field \"bursts\" must be a list of {\"time\": s, \"count\": n}");
  }
  // The order of the tests matters: the picture is looked up only for a name that was read and is
  // not empty, since an empty sprite is allowed and draws plain dots.
  if (ReadField(f, "sprite", p->sprite, ctx) && !p->sprite.empty() &&
      ctx.PictureFile(p->sprite).empty())
    ctx.Fail("picture not found: \"" + p->sprite + "\"");
  return p;
}

}  // namespace

// The strings are the type names the loaders are registered under, so renaming one breaks
// templates that use it.
void RegisterRenderComponents(ComponentRegistry& registry) {
  registry.Register("Camera", WithEnabled(LoadCamera));
  registry.Register("LineRenderer", WithEnabled(LoadLineRenderer));
  registry.Register("ParticleSystem", WithEnabled(LoadParticleSystem));
}

}  // namespace engine
