/*
 * Vectors, a colour, a rectangle and a 2x3 matrix as plain values: the operators return new
 * objects and share no state. Equality compares the floats exactly, member by member, so results
 * of arithmetic may differ by rounding. A Vec2 turns into a Vec3 with z = 0 implicitly, while the
 * way back needs xy().
 */
#pragma once
// Small value types shared by the whole runtime.
#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr bool operator==(const Vec2&) const = default;
  constexpr float Dot(Vec2 o) const { return x * o.x + y * o.y; }
  // The z of the 3D cross product: positive when o lies counter-clockwise of this with y up, so
  // (1, 0) and (0, 1) give 1.
  constexpr float Cross(Vec2 o) const { return x * o.y - y * o.x; }
  constexpr float SqrLength() const { return x * x + y * y; }
  float Length() const { return std::sqrt(SqrLength()); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr bool operator==(const Vec3&) const = default;
  constexpr Vec2 xy() const { return {x, y}; }
  constexpr float SqrLength() const { return x * x + y * y + z * z; }
  float Length() const { return std::sqrt(SqrLength()); }
  // t is not clamped: 0 gives a, 1 gives b up to rounding, and 2 goes as far again beyond b.
  static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  // Parses "#rrggbb" or "#rrggbbaa"; returns false on anything else.
  static bool FromHex(const char* text, Color& out);
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: lower-left corner
  // The edges count as inside, so a point on the border of two touching rectangles is in both.
  constexpr bool Contains(Vec2 p) const {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  constexpr bool operator==(const Rect&) const = default;
};

// A 2D affine transform (rotation, non-uniform scale, translation) as a 2x3 matrix.
struct Affine2 {
  // The defaults are the identity transform.
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // x' = a*x + c*y + tx; y' = b*x + d*y + ty

  static Affine2 Trs(Vec2 t, float degrees, Vec2 s);
  Affine2 operator*(const Affine2& o) const;  // this applied after o
  constexpr Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Leaves out tx and ty: for directions and offsets, which a translation must not change.
  constexpr Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  Affine2 Inverse() const;
};

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;

}  // namespace engine
