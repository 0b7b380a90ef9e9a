#include "backends/sdl/software/software_geometry.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace backends::sdl {
namespace {

using platform::TextureSize;
using platform::Vertex;

// The rasteriser's products must stay below 2^31; half of that leaves room for its rounding.
constexpr double kProductLimit = double(1u << 30);
// Half-pixel fixed point: coordinates are doubled, products of two of them four times as large.
constexpr double kFixedPointScale = 4;
constexpr int kMaxSplitDepth = 24;

Vertex Midpoint(const Vertex& a, const Vertex& b) {
  return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.r + b.r) / 2, (a.g + b.g) / 2,
          (a.b + b.b) / 2, (a.a + b.a) / 2, (a.u + b.u) / 2, (a.v + b.v) / 2};
}

bool SameColour(const Vertex& a, const Vertex& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool OutsideTarget(const Vertex& a, const Vertex& b, const Vertex& c, TextureSize target) {
  return std::max({a.x, b.x, c.x}) < 0 || std::max({a.y, b.y, c.y}) < 0 ||
         std::min({a.x, b.x, c.x}) > float(target.width) ||
         std::min({a.y, b.y, c.y}) > float(target.height);
}

// The smallest whole number not below v, for values within a few pixels of a target's (beyond
// that, the nearest of +-2^30); std::ceil is a library call on plain x86-64.
int CeilToInt(float v) {
  v = std::clamp(v, -1073741824.0f, 1073741824.0f);
  int i = int(v);
  return i + int(float(i) < v);
}

// The pixels of the target whose centres lie in the triangle, row by row. Each edge is followed
// from its upper end, and a pixel on an edge belongs to the triangle on its right (below for a
// flat edge), so triangles that share an edge cover each pixel once.
template <typename Emit>
void ForEachRow(const Vertex& a, const Vertex& b, const Vertex& c, TextureSize target,
                Emit&& emit) {
  // The corners from top to bottom: three compare-and-swaps.
  const Vertex* p[3] = {&a, &b, &c};
  auto order = [&](int i, int j) {
    if (p[j]->y < p[i]->y) std::swap(p[i], p[j]);
  };
  order(0, 1);
  order(1, 2);
  order(0, 1);
  // Each edge as x = top.x + slope * (y - top.y); an edge without height is never followed.
  struct Edge {
    float x, y, slope;
    float At(float at) const { return x + slope * (at - y); }
  };
  auto edge = [](const Vertex& top, const Vertex& bottom) {
    float height = bottom.y - top.y;
    return Edge{top.x, top.y, height > 0 ? (bottom.x - top.x) / height : 0};
  };
  const Edge longEdge = edge(*p[0], *p[2]), upper = edge(*p[0], *p[1]), lower = edge(*p[1], *p[2]);
  int first = std::max(0, CeilToInt(p[0]->y - 0.5f));
  int last = std::min(target.height, CeilToInt(p[2]->y - 0.5f));  // exclusive
  for (int row = first; row < last; ++row) {
    float y = float(row) + 0.5f;
    float x0 = longEdge.At(y);
    float x1 = y < p[1]->y ? upper.At(y) : lower.At(y);
    if (x0 > x1) std::swap(x0, x1);
    int left = std::max(0, CeilToInt(x0 - 0.5f));
    int right = std::min(target.width, CeilToInt(x1 - 0.5f));
    if (right > left) emit(Span{left, row, right - left});
  }
}

void AppendSpans(const Vertex& a, const Vertex& b, const Vertex& c, TextureSize target,
                 std::vector<Span>& out) {
  ForEachRow(a, b, c, target, [&](Span s) { out.push_back(s); });
}

// The affine map from target pixels to texels that the triangle's corners give; false for a
// triangle without area.
bool MapOf(const Vertex& a, const Vertex& b, const Vertex& c, TextureSize texture, TexelMap& m) {
  double x1 = b.x - a.x, y1 = b.y - a.y, x2 = c.x - a.x, y2 = c.y - a.y;
  double det = x1 * y2 - x2 * y1;
  if (std::fabs(det) < 1e-9) return false;
  auto solve = [&](double a0, double a1, double a2, double scale, float& at0, float& dx,
                   float& dy) {
    double d1 = (a1 - a0) * scale, d2 = (a2 - a0) * scale;
    double gx = (d1 * y2 - d2 * y1) / det, gy = (d2 * x1 - d1 * x2) / det;
    dx = float(gx);
    dy = float(gy);
    at0 = float(a0 * scale - gx * a.x - gy * a.y);
  };
  solve(a.u, b.u, c.u, texture.width, m.u, m.dudx, m.dudy);
  solve(a.v, b.v, c.v, texture.height, m.v, m.dvdx, m.dvdy);
  return true;
}

class Splitter {
 public:
  Splitter(SoftwareGeometry& out, TextureSize texture, TextureSize target)
      : out_(out), texture_(texture), target_(target) {}

  void Emit(int ia, int ib, int ic) {
    const auto& v = out_.vertices;
    if (OutsideTarget(v[ia], v[ib], v[ic], target_)) return;
    if (FitsSoftwareRasteriser(v[ia], v[ib], v[ic], texture_)) {
      out_.indices.insert(out_.indices.end(), {ia, ib, ic});
      return;
    }
    Split(v[ia], v[ib], v[ic], 0);
  }

 private:
  void Split(Vertex a, Vertex b, Vertex c, int depth) {
    if (OutsideTarget(a, b, c, target_)) return;
    if (depth >= kMaxSplitDepth || FitsSoftwareRasteriser(a, b, c, texture_)) {
      int base = int(out_.vertices.size());
      out_.vertices.insert(out_.vertices.end(), {a, b, c});
      out_.indices.insert(out_.indices.end(), {base, base + 1, base + 2});
      return;
    }
    auto length = [](const Vertex& p, const Vertex& q) {
      return (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y);
    };
    float ab = length(a, b), bc = length(b, c), ca = length(c, a);
    // Rotate so that a-b is the longest side, keeping the winding.
    if (bc >= ab && bc >= ca) {
      std::swap(a, b);
      std::swap(b, c);
    } else if (ca >= ab && ca >= bc) {
      std::swap(a, c);
      std::swap(b, c);
    }
    Vertex m = Midpoint(a, b);
    Split(a, m, c, depth + 1);
    Split(m, b, c, depth + 1);
  }

  SoftwareGeometry& out_;
  TextureSize texture_, target_;
};

}  // namespace

bool AsRectangle(std::span<const Vertex> v, const int* t0, const int* t1, bool textured,
                 QuadRect& q) {
  int ids[6] = {t0[0], t0[1], t0[2], t1[0], t1[1], t1[2]};
  for (int id : ids)
    if (id < 0 || id >= int(v.size())) return false;
  const Vertex& first = v[ids[0]];
  float minX = first.x, maxX = first.x, minY = first.y, maxY = first.y;
  for (int id : ids) {
    minX = std::min(minX, v[id].x);
    maxX = std::max(maxX, v[id].x);
    minY = std::min(minY, v[id].y);
    maxY = std::max(maxY, v[id].y);
  }
  if (!(maxX > minX && maxY > minY)) return false;
  int corners[2] = {0, 0};  // bit per corner, per triangle
  bool haveU[2] = {}, haveV[2] = {};
  float u[2] = {}, vv[2] = {};
  for (int k = 0; k < 6; ++k) {
    const Vertex& p = v[ids[k]];
    bool right = p.x == maxX, top = p.y == maxY;
    if ((!right && p.x != minX) || (!top && p.y != minY)) return false;
    if (!SameColour(p, first)) return false;
    int corner = int(right) + 2 * int(top);
    corners[k / 3] |= 1 << corner;
    if (textured) {
      if (haveU[right] && u[right] != p.u) return false;
      if (haveV[top] && vv[top] != p.v) return false;
      haveU[right] = haveV[top] = true;
      u[right] = p.u;
      vv[top] = p.v;
    }
  }
  // Each triangle has three corners; the one each lacks lies diagonally across from the other's.
  auto lacking = [](int bits) {
    for (int c = 0; c < 4; ++c)
      if (!(bits >> c & 1)) return c;
    return -1;
  };
  if (std::popcount(unsigned(corners[0])) != 3 || std::popcount(unsigned(corners[1])) != 3)
    return false;
  if ((lacking(corners[0]) ^ lacking(corners[1])) != 3) return false;
  if (textured && (u[0] == u[1] || vv[0] == vv[1])) return false;
  q.x = minX;
  q.y = minY;
  q.width = maxX - minX;
  q.height = maxY - minY;
  q.u0 = u[0];
  q.u1 = u[1];
  q.v0 = vv[0];
  q.v1 = vv[1];
  q.colour = first;
  return true;
}

bool FitsSoftwareRasteriser(const Vertex& a, const Vertex& b, const Vertex& c,
                            TextureSize textureSize) {
  // The largest value interpolated across the triangle: a texel coordinate or a colour channel.
  double largest = std::max({double(textureSize.width), double(textureSize.height), 255.0}) + 1;
  // Both products of the cross product, not their difference: each must fit on its own.
  double products = std::fabs(double(b.x - a.x) * double(c.y - a.y)) +
                    std::fabs(double(b.y - a.y) * double(c.x - a.x));
  return products * kFixedPointScale * largest < kProductLimit;
}

void SoftwareGeometry::Build(std::span<const Vertex> in, std::span<const int> inIndices,
                             TextureSize textureSize, TextureSize targetSize, bool mapTextures) {
  steps.clear();
  spans.clear();
  vertices.assign(in.begin(), in.end());
  indices.clear();
  bool textured = textureSize.width > 0 && textureSize.height > 0;
  Splitter splitter(*this, textureSize, targetSize);
  size_t runStart = 0;
  auto endRun = [&] {
    if (indices.size() > runStart) {
      Step s;
      s.firstIndex = runStart;
      s.indexCount = indices.size() - runStart;
      steps.push_back(s);
    }
    runStart = indices.size();
  };
  auto valid = [&](int i) { return i >= 0 && i < int(in.size()); };
  // A row is joined to the last one of this run of one colour on the same target row when the
  // two meet (the triangles of a mesh share their edges), else added. An index left from an
  // earlier run or build is told by where it points.
  if (rowLast_.size() < size_t(std::max(targetSize.height, 0)))
    rowLast_.resize(size_t(targetSize.height));
  auto joinRow = [&](Span s) {
    auto y = size_t(s.y);
    if (size_t i = rowLast_[y];
        i >= steps.back().firstSpan && i < spans.size() && spans[i].y == s.y) {
      Span& last = spans[i];
      if (last.x + last.width == s.x) {
        last.width += s.width;
        return;
      }
      if (s.x + s.width == last.x) {
        last.x = s.x;
        last.width += s.width;
        return;
      }
    }
    rowLast_[y] = spans.size();
    spans.push_back(s);
  };
  size_t triangles = inIndices.size() / 3;
  for (size_t t = 0; t < triangles;) {
    const int* tri = inIndices.data() + 3 * t;
    QuadRect quad;
    if (t + 1 < triangles && AsRectangle(in, tri, tri + 3, textured, quad)) {
      endRun();
      Step s;
      s.isRect = true;
      s.rect = quad;
      steps.push_back(s);
      t += 2;
      continue;
    }
    if (valid(tri[0]) && valid(tri[1]) && valid(tri[2])) {
      const Vertex &a = in[tri[0]], &b = in[tri[1]], &c = in[tri[2]];
      if (!textured && SameColour(a, b) && SameColour(a, c)) {
        endRun();
        if (steps.empty() || !steps.back().isSpans || !SameColour(steps.back().rect.colour, a)) {
          Step s;
          s.isSpans = true;
          s.rect.colour = a;
          s.firstSpan = spans.size();
          steps.push_back(s);
        }
        ForEachRow(a, b, c, targetSize, joinRow);
        steps.back().spanCount = spans.size() - steps.back().firstSpan;
      } else if (textured && mapTextures && SameColour(a, b) && SameColour(a, c)) {
        endRun();
        Step s;
        s.isMapped = true;
        s.rect.colour = a;
        s.firstSpan = spans.size();
        if (!OutsideTarget(a, b, c, targetSize) && MapOf(a, b, c, textureSize, s.map)) {
          AppendSpans(a, b, c, targetSize, spans);
          s.spanCount = spans.size() - s.firstSpan;
          if (s.spanCount) steps.push_back(s);
        }
      } else {
        splitter.Emit(tri[0], tri[1], tri[2]);
      }
    }
    ++t;
  }
  endRun();
}

}  // namespace backends::sdl
