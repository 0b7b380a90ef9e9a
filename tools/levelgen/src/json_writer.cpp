/*
 * Turns a JSON tree into text by recursion, choosing the layout from the shape of each value.
 * Objects spread over lines, arrays of scalars stay on one, lists of such arrays are packed, and
 * other arrays put one item on a line. The ordered JSON type keeps keys in insertion order, so the
 * output follows the order in which the caller built it.
 */
#include "json_writer.h"

#include "geometry.h"

namespace levelgen {

namespace {

using Json = nlohmann::ordered_json;

bool IsScalar(const Json& j) { return !j.is_object() && !j.is_array(); }

// An empty array counts as flat and is written as "[]".
bool IsFlat(const Json& j) {  // an array of scalars
  if (!j.is_array()) return false;
  for (const Json& e : j) {
    if (!IsScalar(e)) return false;
  }
  return true;
}

// Checks only that every item is a flat array, not that it holds two numbers, so rows of any
// length are packed alike.
bool IsPointList(const Json& j) {
  if (!j.is_array() || j.empty()) return false;
  for (const Json& e : j) {
    if (!IsFlat(e)) return false;
  }
  return true;
}

std::string Scalar(const Json& j) {
  // Only floats are rounded: 3.0 becomes "3" and 1.257 becomes "1.26", while integers and strings
  // keep the library's own form, escapes included.
  if (j.is_number_float()) return Num(j.get<double>(), 2);
  return j.dump();
}

std::string Flat(const Json& j) {
  std::string s = "[";
  for (size_t i = 0; i < j.size(); ++i) s += (i ? ", " : "") + Scalar(j[i]);
  return s + "]";
}

// The caller writes the indent before a value, so `pad` is needed only for closing brackets.
void Write(const Json& j, int indent, std::string& out) {
  std::string pad(indent, ' '), inner(indent + 2, ' ');
  if (j.is_object()) {
    if (j.empty()) {
      out += "{}";
      return;
    }
    out += "{\n";
    size_t i = 0;
    for (auto it = j.begin(); it != j.end(); ++it, ++i) {
      out += inner + Json(it.key()).dump() + ": ";
      Write(it.value(), indent + 2, out);
      out += i + 1 < j.size() ? ",\n" : "\n";
    }
    out += pad + "}";
  } else if (IsFlat(j)) {
    out += Flat(j);
  } else if (IsPointList(j)) {
    constexpr size_t kPerLine = 8;
    if (j.size() <= kPerLine) {
      out += "[";
      for (size_t i = 0; i < j.size(); ++i) out += (i ? ", " : "") + Flat(j[i]);
      out += "]";
      return;
    }
    out += "[\n";
    for (size_t i = 0; i < j.size(); ++i) {
      if (i % kPerLine == 0) out += inner;
      out += Flat(j[i]);
      // The line breaks after every eighth item: 20 points fill rows of 8, 8 and 4.
      if (i + 1 < j.size()) out += (i + 1) % kPerLine == 0 ? ",\n" : ", ";
    }
    out += "\n" + pad + "]";
  } else if (j.is_array()) {
    out += "[\n";
    for (size_t i = 0; i < j.size(); ++i) {
      out += inner;
      Write(j[i], indent + 2, out);
      out += i + 1 < j.size() ? ",\n" : "\n";
    }
    out += pad + "]";
  } else {
    out += Scalar(j);
  }
}

}  // namespace

std::string WriteJson(const nlohmann::ordered_json& j) {
  std::string out;
  Write(j, 0, out);
  return out + "\n";
}

}  // namespace levelgen
