/*
 * Converts single JSON fields into C++ values for the component loaders. Each reader finds its key
 * with Field, checks the JSON type and only then assigns, so a faulty field leaves the output as
 * it was. True means that a value was stored; false covers both an absent field, which is no
 * fault, and a wrong type, which WrongType has reported through the context.
 */
#include "engine/assets/template_fields.h"

namespace engine {
namespace {

using nlohmann::json;

// The field's value, or nullptr when it is absent.
const json* Field(const json& fields, std::string_view key) {
  // Fields that are not an object count as having no keys. A key set to null is not absent: its
  // null value is returned and fails the readers' type checks, except in ReadReferenceId, which
  // accepts it.
  if (!fields.is_object()) return nullptr;
  auto it = fields.find(std::string(key));
  return it == fields.end() ? nullptr : &*it;
}

// Returns false whatever it is given, so that a reader can report the fault and leave in one
// statement.
bool WrongType(std::string_view key, std::string_view expected, TemplateContext& ctx) {
  ctx.Fail("field \"" + std::string(key) + "\" must be " + std::string(expected));
  return false;
}

bool ToVec2(const json& v, Vec2& out) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
  out = {v[0].get<float>(), v[1].get<float>()};
  return true;
}

bool ToPoints(const json& v, std::vector<Vec2>& out) {
  if (!v.is_array()) return false;
  // Collected in a local list, so that a bad point halfway through does not leave `out` partly
  // filled.
  std::vector<Vec2> points;
  for (const auto& p : v) {
    Vec2 point;
    if (!ToVec2(p, point)) return false;
    points.push_back(point);
  }
  out = std::move(points);
  return true;
}

}  // namespace

bool ReadField(const json& fields, std::string_view key, bool& out, TemplateContext& ctx) {
  const json* v = Field(fields, key);
  if (!v) return false;
  if (!v->is_boolean()) return WrongType(key, "true or false", ctx);
  out = v->get<bool>();
  return true;
}

bool ReadField(const json& fields, std::string_view key, int& out, TemplateContext& ctx) {
  const json* v = Field(fields, key);
  if (!v) return false;
  // The range is tested on the JSON value before narrowing, so 2147483648 is a fault and does not
  // wrap to a negative int. A number written 3.0 is parsed as floating point and is refused too.
  if (!v->is_number_integer() || *v < INT32_MIN || *v > INT32_MAX)
    return WrongType(key, "a 32-bit integer", ctx);
  out = v->get<int>();
  return true;
}

bool ReadField(const json& fields, std::string_view key, float& out, TemplateContext& ctx) {
  const json* v = Field(fields, key);
  if (!v) return false;
  if (!v->is_number()) return WrongType(key, "a number", ctx);
  out = v->get<float>();
  return true;
}

bool ReadField(const json& fields, std::string_view key, std::string& out, TemplateContext& ctx) {
  const json* v = Field(fields, key);
  if (!v) return false;
  if (!v->is_string()) return WrongType(key, "a string", ctx);
  out = v->get<std::string>();
  return true;
}

bool ReadField(const json& fields, std::string_view key, Vec2& out, TemplateContext& ctx) {
  const json* v = Field(fields, key);
  if (!v) return false;
  if (!ToVec2(*v, out)) return WrongType(key, "[x, y]", ctx);
  return true;
}

bool ReadField(const json& fields, std::string_view key, Vec3& out, TemplateContext& ctx) {
  const json* v = Field(fields, key);
  if (!v) return false;
  // All three numbers are required here; there is no default z as in a template's "transform"
  // lists.
  if (!v->is_array() || v->size() != 3 || !(*v)[0].is_number() || !(*v)[1].is_number() ||
      !(*v)[2].is_number())
    return WrongType(key, "[x, y, z]", ctx);
  out = {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()};
  return true;
}

bool ReadField(const json& fields, std::string_view key, Color& out, TemplateContext& ctx) {
  const json* v = Field(fields, key);
  if (!v) return false;
  Color c;
  if (v->is_array() && (v->size() == 3 || v->size() == 4)) {
    // [r, g, b] or [r, g, b, a], each 0..1: a colour the hex form cannot hold exactly.
    float channel[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < v->size(); ++i) {
      const json& n = (*v)[i];
      if (!n.is_number() || n.get<float>() < 0 || n.get<float>() > 1)
        return WrongType(key, "a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)] in 0..1", ctx);
      channel[i] = n.get<float>();
    }
    out = {channel[0], channel[1], channel[2], channel[3]};
    return true;
  }
  // An array of another length also ends up here and is refused for not being a string. FromHex is
  // given the local c, so a text it rejects cannot touch `out`.
  if (!v->is_string() || !Color::FromHex(v->get_ref<const std::string&>().c_str(), c))
    return WrongType(key, "a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)] in 0..1", ctx);
  out = c;
  return true;
}

bool ReadField(const json& fields, std::string_view key, std::vector<Vec2>& out,
               TemplateContext& ctx) {
  const json* v = Field(fields, key);
  if (!v) return false;
  if (!ToPoints(*v, out)) return WrongType(key, "a list of points [[x, y], ...]", ctx);
  return true;
}

bool ReadField(const json& fields, std::string_view key, std::vector<std::vector<Vec2>>& out,
               TemplateContext& ctx) {
  const json* v = Field(fields, key);
  if (!v) return false;
  std::vector<std::vector<Vec2>> paths;
  bool ok = v->is_array();
  // Each turn appends an empty path for ToPoints to fill, and `ok` ends the loop at the first bad
  // one. An empty outer list is valid and gives no paths.
  for (size_t i = 0; ok && i < v->size(); ++i) ok = ToPoints((*v)[i], paths.emplace_back());
  if (!ok) return WrongType(key, "a list of paths [[[x, y], ...], ...]", ctx);
  out = std::move(paths);
  return true;
}

bool ReadReferenceId(const json& fields, std::string_view key, std::string& id,
                     TemplateContext& ctx) {
  const json* v = Field(fields, key);
  // With null, as with an absent field, ReadReferenceInto queues no step and the target keeps the
  // value it had.
  if (!v || v->is_null()) return false;
  if (!v->is_string()) return WrongType(key, "a reference \"#id\" or null", ctx);
  // Stored as written, with any leading '#'; TemplateBuilder::FindObject strips it.
  id = v->get<std::string>();
  return true;
}

bool ReadReferenceIds(const json& fields, std::string_view key, std::vector<std::string>& ids,
                      TemplateContext& ctx) {
  const json* v = Field(fields, key);
  if (!v) return false;
  bool ok = v->is_array();
  // Every item is checked before `ids` is cleared, so one non-string leaves the caller's list
  // alone. An empty array passes and returns true, which makes ReadReferencesInto empty its target
  // list.
  for (size_t i = 0; ok && i < v->size(); ++i) ok = (*v)[i].is_string();
  if (!ok) return WrongType(key, "a list of references [\"#id\", ...]", ctx);
  ids.clear();
  for (const auto& item : *v) ids.push_back(item.get<std::string>());
  return true;
}

}  // namespace engine
