/*
 * Parses hex colours and builds, chains and inverts 2D affine transforms.
 */
#include "engine/core/math.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {

// out is written only on success. With six digits alpha keeps its preset 255: "#ff8000" gives v =
// {255, 128, 0, 255}.
bool Color::FromHex(const char* text, Color& out) {
  if (!text || text[0] != '#') return false;
  size_t n = std::strlen(text + 1);
  if (n != 6 && n != 8) return false;
  unsigned v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < n / 2; ++i) {
    char part[3] = {text[1 + 2 * i], text[2 + 2 * i], 0};
    char* end = nullptr;
    v[i] = static_cast<unsigned>(std::strtoul(part, &end, 16));
    if (*end != 0) return false;
  }
  out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
  return true;
}

// Scales first, then rotates, then moves: with t = {0, 0}, 90 degrees and s = {2, 1}, point (1, 0)
// goes to (0, 2).
Affine2 Affine2::Trs(Vec2 t, float degrees, Vec2 s) {
  float r = degrees * kDegToRad;
  float cs = std::cos(r), sn = std::sin(r);
  return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
}

Affine2 Affine2::operator*(const Affine2& o) const {
  return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
          b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

// A matrix with determinant 0 (a zero scale, say) has no inverse; the result then maps each point
// to (0, 0).
Affine2 Affine2::Inverse() const {
  float det = a * d - b * c;
  if (det == 0) return {0, 0, 0, 0, 0, 0};
  float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

}  // namespace engine
