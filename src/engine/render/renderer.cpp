#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>

#include <functional>

#include "engine/assets/assets.h"
#include "engine/assets/templates.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/draw_order.h"
#include "engine/render/line_mesh.h"
#include "engine/render/line_raster.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/ray_burst.h"
#include "engine/render/render_context.h"
#include "engine/render/render_texture.h"
#include "engine/render/view.h"
#include "engine/ui/canvas_walk.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "engine/ui/text_fit.h"
#include "engine/ui/ui_layout.h"

namespace engine {

namespace {

using platform::Texture;
using platform::Vertex;

// Width in device pixels of the soft edge around lines and dots.
constexpr float kFeatherPixels = 1;
constexpr int kMaxRasterPixels = 4096;

// The lower limit keeps a tiny element from asking for an empty picture: 0.3 gives 1, and 5000 is
// cut to 4096.
int RasterSize(float pixels) {
  return std::clamp(static_cast<int>(std::lround(pixels)), 1, kMaxRasterPixels);
}

// A text as the device renders it at the size it is drawn at, in box `r` of a canvas of `scale`.
Texture RenderDrawnText(platform::RenderDevice& device, Text& text, Rect r, float scale) {
  if (text.text.empty() || scale <= 0) return {};
  int pixelSize = static_cast<int>(std::lround(text.fontSize * scale));
  if (pixelSize <= 0) return {};
  int wrap = text.wrap ? RasterSize(r.width * scale) : 0;
  return RenderFittedText(device, text, pixelSize, wrap, RasterSize(r.width * scale),
                          RasterSize(r.height * scale));
}

// Where a picture goes in `r` and which part of it shows there: all of it over all of `r`;
// with preserveAspect all of it over the fitted part; with coverAspect the part that fits, over
// all of `r`. The pivot decides which side keeps what the fit leaves or cuts.
struct PicturePlacement {
  Rect rect;
  Vec2 uv0{0, 0}, uv1{1, 1};  // top-left, bottom-right texture coordinates
  Vec2 raster;                // the whole picture's size at the element's scale, canvas units
};

// `natural` is the picture's own size in pixels (nothing known: zero).
PicturePlacement PlacePicture(platform::TextureSize natural, bool preserveAspect, bool coverAspect,
                              Vec2 pivot, Rect r) {
  // Begins as a plain stretch over all of `r`, which is also the answer when no fit is wanted.
  PicturePlacement placed{r, {0, 0}, {1, 1}, {r.width, r.height}};
  if (!preserveAspect && !coverAspect) return placed;
  // Without a known size there is no aspect to fit, and the divisions below could be by zero, so
  // the picture stays stretched.
  if (natural.width <= 0 || natural.height <= 0) return placed;
  float aspect = static_cast<float>(natural.width) / natural.height;
  bool wider = r.width / r.height > aspect;
  if (coverAspect) {
    if (wider) {  // as wide as `r`, cut above and below
      // A square picture in a box of 200 by 100 shows half its height. With pivot.y 0.5 that is v
      // from 0.25 to 0.75, and the whole picture is rastered at 200 by 200. The pivot is turned
      // round because v grows downwards: pivot.y 1 keeps the top, v from 0 to 0.5.
      float shown = r.height * aspect / r.width;
      placed.uv0.y = (1 - shown) * (1 - pivot.y);
      placed.uv1.y = placed.uv0.y + shown;
      placed.raster = {r.width, r.width / aspect};
    } else {  // as high as `r`, cut at the sides
      // A square picture in a box of 100 by 200 shows half its width; pivot.x 0 keeps the left
      // half, u from 0 to 0.5.
      float shown = r.width / (r.height * aspect);
      placed.uv0.x = (1 - shown) * pivot.x;
      placed.uv1.x = placed.uv0.x + shown;
      placed.raster = {r.height * aspect, r.height};
    }
    return placed;
  }
  if (wider) {
    // A square picture in a box of 200 by 100 becomes 100 wide, and pivot.x 0.5 moves it right by
    // half of the 100 left over.
    float w = r.height * aspect;
    placed.rect.x += (r.width - w) * pivot.x;
    placed.rect.width = w;
  } else {
    // Here the spare room is above and below; local y points up, so pivot.y 1 puts the picture at
    // the top.
    float h = r.width / aspect;
    placed.rect.y += (r.height - h) * pivot.y;
    placed.rect.height = h;
  }
  placed.raster = {placed.rect.width, placed.rect.height};
  return placed;
}

PicturePlacement PlacePicture(platform::RenderDevice& device, const Image& image, Vec2 pivot,
                              Rect r, const std::string& file) {
  bool fitted = image.preserveAspect || image.coverAspect;
  return PlacePicture(fitted ? device.ImageSize(file) : platform::TextureSize{},
                      image.preserveAspect, image.coverAspect, pivot, r);
}

// Starts making picture `file` at the size an Image's box `r` in a canvas of `scale` gives it.
bool PrepareAtLayoutSize(platform::RenderDevice& device, const Image& image,
                         const std::string& file, Vec2 pivot, Rect r, float scale) {
  if (file.empty()) return false;
  PicturePlacement placed = PlacePicture(device, image, pivot, r, file);
  device.PrepareImage(file, RasterSize(placed.raster.x * scale),
                      RasterSize(placed.raster.y * scale));
  return true;
}

// A picture scaled by its transforms is drawn at its layout size while the scale changes (a
// pulse, a shrink); once the scale has stayed for kSettledFrames the device starts making it at
// the size it is drawn at (off the main thread where it can), and kMakingFrames later it is drawn
// from that, pixel for pixel instead of resampled every frame. Counting frames rather than asking
// whether it is ready keeps a headless run's pictures the same from run to run. Pictures drawn
// smaller than a few pixels keep their size.
constexpr long kSettledFrames = 6;
constexpr long kMakingFrames = 12;
constexpr int kLeastSettledPixels = 4;

// One camera's (or the default view's) drawing into the current target.
class CameraPass {
 public:
  // `target`: the texture the pass draws into (empty: the screen).
  CameraPass(World& world, platform::RenderDevice& device, const Camera* camera, Texture target)
      : world_(world),
        device_(device),
        camera_(camera),
        target_(target),
        view_(View::ForCamera(camera, world)) {}

  void Draw(bool withLinesAndParticles) {
    struct Item {
      Component* component;
      int order;
    };
    std::vector<Component*> items;
    auto& context = world_.Service<RenderContext>();
    for (Canvas* c : world_.Service<UiLayout>().canvases())
      if (c->sortsOnItsOwn() && c->renderCamera() == camera_) items.push_back(c);
    if (withLinesAndParticles) {
      for (LineRenderer* l : context.lines)
        if (Draws(l->gameObject())) items.push_back(l);
      for (ParticleSystem* p : context.particleSystems)
        if (Draws(p->gameObject())) items.push_back(p);
    }
    SortByOrder(items, [](Component* c) {
      if (auto* canvas = dynamic_cast<Canvas*>(c)) return canvas->sortingOrder;
      if (auto* line = dynamic_cast<LineRenderer*>(c)) return line->sortingOrder;
      // NOLINTNEXTLINE(clang-analyzer-core.NullDereference): items holds no null
      return static_cast<ParticleSystem*>(c)->sortingOrder;
    });
    // What a canvas drawn opaque over the whole target hides is not drawn: the pictures of the
    // canvases below are only started and their texts rendered, so that they are ready when they
    // show again and none is waited for now (a dialog's under a full-screen ad, the next screen's
    // under the curtain).
    size_t shown = items.size();
    while (shown > 0) {
      auto* canvas = dynamic_cast<Canvas*>(items[--shown]);
      if (canvas && CoversTarget(*canvas)) break;
    }
    for (size_t i = 0; i < items.size(); ++i) {
      Component* c = items[i];
      bool hidden = i < shown;
      if (auto* canvas = dynamic_cast<Canvas*>(c))
        hidden ? PrepareHidden(*canvas) : DrawCanvas(*canvas);
      else if (hidden)
        continue;  // a line or particles: nothing to get ready
      else if (auto* line = dynamic_cast<LineRenderer*>(c))
        DrawLine(*line);
      else
        DrawParticles(*static_cast<ParticleSystem*>(c));
    }
    SetClip(ScreenBox{});
  }

 private:
  bool Draws(const GameObject& o) const { return !camera_ || camera_->DrawsLayer(o.layer); }

  Vec2 Device(const Affine2& m, Vec2 local) const { return view_.WorldToDevice(m.Apply(local)); }

  void SetClip(const ScreenBox& box) {
    // `clipped_` mirrors the device's state and saves repeated calls to lift a clip that is not
    // there. It starts as false, so whoever creates a pass must clear the device's clip first.
    if (!box.limited) {
      if (clipped_) device_.SetClip(nullptr);
      clipped_ = false;
      return;
    }
    platform::ClipRect r;
    // Boxes are measured from the bottom and clip rectangles from the top, so y is flipped.
    // Rounding goes outwards to keep partly covered pixels: in a view 100 high, y from 10.5 to
    // 30.2 gives r.y = 69 and a height of 90 - 69 = 21.
    r.x = static_cast<int>(std::floor(box.x0));
    r.y = static_cast<int>(std::floor(view_.height - box.y1));
    r.width = static_cast<int>(std::ceil(box.x1)) - r.x;
    r.height = static_cast<int>(std::ceil(view_.height - box.y0)) - r.y;
    device_.SetClip(&r);
    clipped_ = true;
  }

  // A textured (or plain) quad over `r` in the element's local space. uv0: top-left, uv1:
  // bottom-right texture coordinates.
  void Quad(const Affine2& m, Rect r, Color c, Texture texture, Vec2 uv0 = {0, 0},
            Vec2 uv1 = {1, 1}, bool snap = false) {
    // The corners run top-left, top-right, bottom-right, bottom-left; the texture coordinates and
    // the indices below depend on this order.
    Vec2 p[4] = {Device(m, {r.x, r.y + r.height}), Device(m, {r.x + r.width, r.y + r.height}),
                 Device(m, {r.x + r.width, r.y}), Device(m, {r.x, r.y})};
    if (snap) {
      // All four corners move by the same amount, taken from the top-left one, so the quad keeps
      // its size and angle: a corner at (10.3, 20.6) shifts everything by (-0.3, 0.4).
      Vec2 shift{std::round(p[0].x) - p[0].x, std::round(p[0].y) - p[0].y};
      for (Vec2& q : p) q = q + shift;
    }
    Vertex v[4] = {{p[0].x, p[0].y, c.r, c.g, c.b, c.a, uv0.x, uv0.y},
                   {p[1].x, p[1].y, c.r, c.g, c.b, c.a, uv1.x, uv0.y},
                   {p[2].x, p[2].y, c.r, c.g, c.b, c.a, uv1.x, uv1.y},
                   {p[3].x, p[3].y, c.r, c.g, c.b, c.a, uv0.x, uv1.y}};
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    device_.DrawTriangles(texture, v, kIndices);
  }

  // visit(object, graphic, state, rect transform, its box, colour with the group alpha) for each
  // element of `canvas` this pass draws with some alpha and a box that is not empty.
  template <class Visit>
  void WalkDrawn(Canvas& canvas, Visit&& visit) {
    WalkCanvas(canvas, view_, [&](GameObject& o, Graphic& g, const ElementState& s) {
      if (!Draws(o)) return;
      Color c = g.color();
      c.a *= s.alpha;
      if (c.a <= 0) return;
      auto* rt = g.rectTransform();
      if (!rt) return;
      Rect r = rt->rect();
      if (r.width <= 0 || r.height <= 0) return;
      visit(o, g, s, *rt, r, c);
    });
  }

  void DrawCanvas(Canvas& canvas) {
    float scale = canvas.scaleFactor();
    WalkDrawn(canvas, [&](GameObject& o, Graphic& g, const ElementState& s, const RectTransform& rt,
                          Rect r, Color c) {
      if (s.clip.limited && s.clip.empty()) return;
      SetClip(s.clip);
      const Affine2& m = o.transform().localToWorld();
      if (auto* image = dynamic_cast<Image*>(&g))
        DrawImage(*image, rt, m, r, c, scale);
      else if (auto* raw = dynamic_cast<RawImage*>(&g))
        DrawRawImage(*raw, m, r, c);
      else if (auto* text = dynamic_cast<Text*>(&g))
        DrawText(*text, m, r, c, scale);
      else if (auto* rays = dynamic_cast<RayBurst*>(&g))
        DrawRays(*rays, m, r, c);
    });
  }

  // A canvas hidden this frame: its pictures started at their layout size, its texts rendered.
  void PrepareHidden(Canvas& canvas) {
    float scale = canvas.scaleFactor();
    WalkDrawn(canvas, [&](GameObject&, Graphic& g, const ElementState&, const RectTransform& rt,
                          Rect r, Color) {
      if (auto* image = dynamic_cast<Image*>(&g); image && !image->sprite.empty())
        PrepareAtLayoutSize(device_, *image, image->spriteFile(), rt.pivot(), r, scale);
      else if (auto* text = dynamic_cast<Text*>(&g))
        RenderDrawnText(device_, *text, r, scale);
    });
  }

  // Whether `canvas` draws an opaque colour or picture, unclipped, over every pixel of the
  // target.
  bool CoversTarget(Canvas& canvas) {
    bool covers = false;
    float scale = canvas.scaleFactor();
    WalkDrawn(canvas, [&](GameObject& o, Graphic& g, const ElementState& s, const RectTransform& rt,
                          Rect r, Color c) {
      auto* image = dynamic_cast<Image*>(&g);
      if (covers || !image || s.clip.limited || c.a < 1) return;
      const Affine2& m = o.transform().localToWorld();
      if (!CoversTarget(m, r)) return;  // before any picture is asked for
      ImageQuad quad = PlaceImage(*image, rt.pivot(), m, r, scale);
      covers = quad.shown && (!quad.texture || device_.IsOpaque(quad.texture)) &&
               CoversTarget(m, quad.placed.rect);
    });
    return covers;
  }

  // Whether `r` in the element's local space covers the centre of every pixel of the target.
  bool CoversTarget(const Affine2& m, Rect r) const {
    Vec2 p[4] = {Device(m, {r.x, r.y}), Device(m, {r.x + r.width, r.y}),
                 Device(m, {r.x + r.width, r.y + r.height}), Device(m, {r.x, r.y + r.height})};
    float right = view_.width - 0.5f, bottom = view_.height - 0.5f;
    Vec2 centres[4] = {{0.5f, 0.5f}, {right, 0.5f}, {right, bottom}, {0.5f, bottom}};
    float turn = 0;  // the quad's winding, from the first centre not on an edge
    for (int i = 0; i < 4; ++i) {
      Vec2 a = p[i], edge = p[(i + 1) % 4] - a;
      for (Vec2 c : centres) {
        float cross = edge.x * (c.y - a.y) - edge.y * (c.x - a.x);
        if (cross * turn < 0) return false;
        if (turn == 0) turn = cross;
      }
    }
    return turn != 0;
  }

  // The quad an Image draws this frame: its picture (none: a plain colour) and where it goes.
  // Not shown when its picture cannot be had.
  struct ImageQuad {
    bool shown = false;
    Texture texture;
    PicturePlacement placed;
  };

  ImageQuad PlaceImage(Image& image, Vec2 pivot, const Affine2& m, Rect r, float scale) {
    if (image.sprite.empty()) return {true, {}, {r, {0, 0}, {1, 1}, {r.width, r.height}}};
    const std::string& file = image.spriteFile();
    if (file.empty()) return {};
    PicturePlacement placed = PlacePicture(device_, image, pivot, r, file);
    int width = RasterSize(placed.raster.x * scale), height = RasterSize(placed.raster.y * scale);
    // A covering picture is cut to its box, so what is drawn is not the whole picture's size.
    const int layoutWidth = width, layoutHeight = height;
    if (!image.coverAspect) SettledSize(image, file, m, placed.rect, width, height);
    Texture texture = device_.LoadImage(file, width, height);
    // Not made at the settled size yet (a device that does not wait): the layout size meanwhile.
    if (!texture && (width != layoutWidth || height != layoutHeight))
      texture = device_.LoadImage(file, layoutWidth, layoutHeight);
    return {bool(texture), texture, placed};
  }

  void DrawImage(Image& image, const RectTransform& rt, const Affine2& m, Rect r, Color c,
                 float scale) {
    ImageQuad quad = PlaceImage(image, rt.pivot(), m, r, scale);
    if (quad.shown) Quad(m, quad.placed.rect, c, quad.texture, quad.placed.uv0, quad.placed.uv1);
  }

  // Replaces the layout size by the size `r` covers on the device when that has settled.
  void SettledSize(const Image& image, const std::string& file, const Affine2& m, Rect r,
                   int& width, int& height) {
    Vec2 origin = Device(m, {r.x, r.y});
    Vec2 across = Device(m, {r.x + r.width, r.y}) - origin;
    Vec2 up = Device(m, {r.x, r.y + r.height}) - origin;
    int drawnWidth = RasterSize(std::sqrt(across.x * across.x + across.y * across.y));
    int drawnHeight = RasterSize(std::sqrt(up.x * up.x + up.y * up.y));
    if (std::abs(drawnWidth - width) <= 1 && std::abs(drawnHeight - height) <= 1) return;
    if (drawnWidth < kLeastSettledPixels || drawnHeight < kLeastSettledPixels) return;
    auto& context = world_.Service<RenderContext>();
    long frame = world_.clock().frameCount;
    auto& seen = context.drawnSizes[&image];
    if (seen.width != drawnWidth || seen.height != drawnHeight || seen.lastSeen < frame - 1)
      seen = {drawnWidth, drawnHeight, frame, frame};
    seen.lastSeen = frame;
    if (frame - seen.since < kSettledFrames) return;
    if (!seen.asked) {
      device_.PrepareImageSoon(file, drawnWidth, drawnHeight);
      seen.asked = true;
    }
    if (frame - seen.since < kSettledFrames + kMakingFrames) return;  // the layout size meanwhile
    width = drawnWidth;
    height = drawnHeight;
  }

  void DrawRawImage(RawImage& raw, const Affine2& m, Rect r, Color c) {
    if (!raw.texture) return;
    Rect uv = raw.uvRect;
    // The corner x, y of uvRect goes to the top-left of the quad and the opposite corner to its
    // bottom-right, so 0, 0, 1, 1 shows the whole texture.
    Quad(m, r, c, raw.texture, {uv.x, uv.y}, {uv.x + uv.width, uv.y + uv.height});
  }

  void DrawText(Text& text, const Affine2& m, Rect r, Color c, float scale) {
    Texture texture = RenderDrawnText(device_, text, r, scale);
    if (!texture) return;
    platform::TextureSize size = device_.SizeOf(texture);
    float w = size.width / scale, h = size.height / scale;
    int column = static_cast<int>(text.alignment) % 3;
    int row = static_cast<int>(text.alignment) / 3;
    float x = column == 0 ? r.x : column == 1 ? r.x + (r.width - w) / 2 : r.x + r.width - w;
    float y = row == 0 ? r.y + r.height - h : row == 1 ? r.y + (r.height - h) / 2 : r.y;
    Quad(m, {x, y, w, h}, c, texture, {0, 0}, {1, 1}, true);
  }

  void DrawRays(const RayBurst& rays, const Affine2& m, Rect r, Color c) {
    // The vertices arrive in local space with their colours set; the loop moves them in place to
    // device pixels.
    rays.Build(r, c, mesh_.vertices, mesh_.indices);
    for (Vertex& v : mesh_.vertices) {
      Vec2 p = Device(m, {v.x, v.y});
      v.x = p.x;
      v.y = p.y;
    }
    if (!mesh_.indices.empty()) device_.DrawTriangles({}, mesh_.vertices, mesh_.indices);
  }

  void DrawLine(LineRenderer& line) {
    const auto& positions = line.positions();
    if (positions.empty() || line.width <= 0) return;
    float width = line.width;
    Affine2 toWorld;
    if (!line.useWorldSpace) {
      toWorld = line.transform().localToWorld();
      Vec2 s = line.transform().lossyScale();
      width *= std::sqrt(std::abs(s.x * s.y));
    }
    float pixels = width * view_.pixelsPerUnit();
    // The feather ring straddles the edge, so the line looks as wide as it is.
    float body = std::max(pixels - kFeatherPixels, pixels * 0.5f);
    // A long line is drawn from its raster, which only the points added since are drawn into.
    // One pass keeps it: a line a second camera shows is drawn there directly.
    LineRaster& raster = line.raster();
    const LineRaster::Key key{camera_,        view_,        toWorld,      body,
                              kFeatherPixels, line.color.r, line.color.g, line.color.b};
    if (positions.size() >= LineRaster::kFromPoints &&
        (!raster.held() || raster.key().pass == camera_) &&
        raster.Draw(device_, target_, key, positions, line.color.a, device_.Draws()))
      return;
    points_.clear();
    for (const Vec3& p : positions) points_.push_back(view_.WorldToDevice(toWorld.Apply(p.xy())));
    mesh_.Clear();
    AppendPolyline(points_, body, kFeatherPixels, line.color, mesh_);
    if (!mesh_.indices.empty()) device_.DrawTriangles({}, mesh_.vertices, mesh_.indices);
  }

  void DrawParticles(ParticleSystem& system) {
    if (system.particles().empty()) return;
    bool local = system.simulationSpace == SimulationSpace::Local;
    const Affine2& m = system.transform().localToWorld();
    float unit = view_.pixelsPerUnit();
    // Local particles follow the object's transform, so their size takes its scale as well; world
    // particles use neither.
    if (local) {
      Vec2 s = system.transform().lossyScale();
      unit *= std::sqrt(std::abs(s.x * s.y));
    }
    Texture texture;
    platform::UvRect visible;
    if (!system.sprite.empty()) {
      const std::string& file = system.spriteFile();
      // A named sprite without a file draws nothing; dots are only for systems with no sprite
      // name.
      if (file.empty()) return;
      // One square texture serves the whole system, sized for the largest start size times the
      // larger lifetime factor. With start sizes up to 1, a factor going from 1 to 2 and 50 pixels
      // to the unit, that is 100 pixels.
      float largest = std::max(system.startSize.min, system.startSize.max) *
                      std::max(system.sizeOverLifetimeStart, system.sizeOverLifetimeEnd) * unit;
      int px = RasterSize(largest);
      texture = device_.LoadImage(file, px, px);
      if (!texture) return;
      visible = device_.VisibleArea(texture);
    }
    mesh_.Clear();
    for (const Particle& p : system.particles()) {
      Vec2 center = view_.WorldToDevice(local ? m.Apply(p.position) : p.position);
      float half = system.SizeOf(p) * unit / 2;
      Color c = system.ColorOf(p);
      if (half <= 0 || c.a <= 0) continue;
      // Indices count from the start of the shared mesh, so each quad adds the number of vertices
      // already there: the fourth quad begins at 12. Skipped particles add no vertices and leave
      // no gap.
      auto base = static_cast<int>(mesh_.vertices.size());
      if (texture) {
        float a = -p.rotation * kDegToRad;  // device y points down
        // The half-size axes of the sprite; without rotation `ax` points right and `ay` down,
        // matching the directions of u and v.
        Vec2 ax{std::cos(a) * half, std::sin(a) * half}, ay{-ax.y, ax.x};
        // Only the sprite's visible part: its clear margins would cost pixels and show nothing.
        Vec2 uvs[4] = {{visible.u0, visible.v0},
                       {visible.u1, visible.v0},
                       {visible.u1, visible.v1},
                       {visible.u0, visible.v1}};
        for (const Vec2& uv : uvs) {
          // Texture coordinates from 0 to 1 map to -1 to 1 along the axes, so a trimmed sprite
          // stays in its place: u = 0.25 lands at half the way from the centre to the left edge.
          Vec2 corner = center + ax * (2 * uv.x - 1) + ay * (2 * uv.y - 1);
          mesh_.vertices.push_back({corner.x, corner.y, c.r, c.g, c.b, c.a, uv.x, uv.y});
        }
        mesh_.indices.insert(mesh_.indices.end(),
                             {base, base + 1, base + 2, base, base + 2, base + 3});
      } else {
        // A line of a single point, as wide as the particle, makes a dot with the same soft edge
        // as drawn lines.
        Vec2 dot[1] = {center};
        AppendPolyline(dot, 2 * half, kFeatherPixels, c, mesh_);
      }
    }
    // The whole system goes to the device in one call, which works because its particles share one
    // texture.
    if (!mesh_.indices.empty()) device_.DrawTriangles(texture, mesh_.vertices, mesh_.indices);
  }

  World& world_;
  platform::RenderDevice& device_;
  const Camera* camera_;
  Texture target_;
  View view_;
  bool clipped_ = false;
  // Scratch buffers kept from frame to frame, so a long stroke allocates nothing.
  static thread_local std::vector<Vec2> points_;
  static thread_local TriangleMesh mesh_;
};

// Every pass on a thread uses the same two buffers, so their contents last only until the next
// draw method fills them.
thread_local std::vector<Vec2> CameraPass::points_;
thread_local TriangleMesh CameraPass::mesh_;

void DrawCamera(Camera& camera, platform::RenderDevice& device) {
  Texture target;
  if (camera.targetTexture) {
    target = camera.targetTexture->texture();
    if (!target) {
      Log::Error("Camera could not draw into its target texture: " + camera.gameObject().name);
      return;
    }
  }
  device.SetTarget(target);
  device.SetClip(nullptr);
  if (camera.clearFlags == CameraClearFlags::SolidColor) {
    Color b = camera.backgroundColor;
    device.Clear(b.r, b.g, b.b, b.a);
  }
  CameraPass(camera.world(), device, &camera, target).Draw(true);
}

}  // namespace

void Renderer::Render(World& world, platform::RenderDevice& device) {
  auto& context = world.Service<RenderContext>();
  context.device = &device;
  // Forget the sizes of pictures no longer drawn (and of destroyed ones, whose keys may recur).
  long frame = world.clock().frameCount;
  std::erase_if(context.drawnSizes,
                [&](const auto& entry) { return entry.second.lastSeen < frame - 1; });
  world.Service<UiLayout>().Apply();
  std::vector<Camera*> cameras = world.Service<RenderContext>().cameras;
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  bool screenDrawn = false;
  for (Camera* c : cameras) {
    DrawCamera(*c, device);
    screenDrawn = screenDrawn || !c->targetTexture;
  }
  device.SetTarget({});
  device.SetClip(nullptr);
  if (!screenDrawn) device.Clear(0, 0, 0, 1);
  // Canvases without a camera draw over the screen with the default view.
  CameraPass(world, device, nullptr, {}).Draw(!screenDrawn);
  // A picture still being made shows in a frame to come.
  if (device.PicturesAwaited()) world.KeepAwake();
}

void Renderer::RenderCamera(Camera& camera, platform::RenderDevice& device) {
  // As in Render, the device and the layout must be in place before the camera draws.
  camera.world().Service<RenderContext>().device = &device;
  camera.world().Service<UiLayout>().Apply();
  DrawCamera(camera, device);
}

bool Renderer::Prepare(const Image& image) { return Prepare(image, image.sprite); }

bool Renderer::Prepare(const Image& image, const std::string& sprite) {
  World& world = image.world();
  platform::RenderDevice* device = world.Service<RenderContext>().device;
  const RectTransform* rt = image.rectTransform();
  Canvas* canvas = image.canvas();
  if (!device || sprite.empty() || !rt || !canvas) return false;
  Canvas* root = canvas->rootCanvas();
  root->Place();
  Rect r = rt->rect();
  if (r.width <= 0 || r.height <= 0) return false;
  const std::string file =
      sprite == image.sprite ? image.spriteFile() : world.Service<Assets>().PictureFile(sprite);
  return PrepareAtLayoutSize(*device, image, file, rt->pivot(), r, root->scaleFactor());
}

void Renderer::PrepareAll(GameObject& root) {
  // An image that cannot be prepared is passed over, as the result is not looked at.
  for (Image* image : root.GetComponentsInChildren<Image>(true))
    if (!image->sprite.empty()) Prepare(*image);
}

void Renderer::PrepareTexts(GameObject& root) {
  platform::RenderDevice* device = root.world().Service<RenderContext>().device;
  if (!device) return;
  for (Text* text : root.GetComponentsInChildren<Text>(true)) {
    const RectTransform* rt = text->rectTransform();
    Canvas* canvas = text->canvas();
    if (!rt || !canvas) continue;
    Canvas* top = canvas->rootCanvas();
    top->Place();
    RenderDrawnText(*device, *text, rt->rect(), top->scaleFactor());
  }
}

namespace {

// Calls `visit(rect, image)` for every object of a template document whose Image shows a sprite
// (`rect`: its RectTransform, nullptr when it has none), parents before children.
void ForEachTemplateImage(
    const nlohmann::json& node,
    const std::function<void(const nlohmann::json* rect, const nlohmann::json& image)>& visit) {
  if (!node.is_object()) return;
  const nlohmann::json* rect = nullptr;
  const nlohmann::json* image = nullptr;
  if (auto components = node.find("components"); components != node.end() && components->is_array())
    for (const nlohmann::json& c : *components) {
      // Entries that are not objects are skipped, and when a type occurs twice the last one
      // counts.
      if (!c.is_object()) continue;
      std::string type = c.value("type", "");
      if (type == "RectTransform") rect = &c;
      if (type == "Image") image = &c;
    }
  if (image && image->value("sprite", "") != "") visit(rect, *image);
  // The children are visited whether or not this node has an image.
  if (auto children = node.find("children"); children != node.end() && children->is_array())
    for (const nlohmann::json& child : *children) ForEachTemplateImage(child, visit);
}

}  // namespace

// Does for a template what Prepare does for a live image, reading the rectangle from the JSON
// since no objects exist yet. Returns the number of requests, in which a picture used twice counts
// twice.
int Renderer::PrepareTemplate(World& world, std::string_view templatePath, Canvas& canvas) {
  platform::RenderDevice* device = world.Service<RenderContext>().device;
  std::shared_ptr<const nlohmann::json> document = world.Service<Templates>().Load(templatePath);
  if (!device || !document || !document->contains("root")) return 0;
  Canvas* root = canvas.rootCanvas();
  root->Place();
  const float scale = root->scaleFactor();
  int asked = 0;
  // A missing entry, or one that is not an array of two, gives the fallback.
  auto pair = [](const nlohmann::json& c, const char* key, Vec2 fallback) {
    auto it = c.find(key);
    if (it == c.end() || !it->is_array() || it->size() != 2) return fallback;
    return Vec2{(*it)[0].get<float>(), (*it)[1].get<float>()};
  };
  ForEachTemplateImage(document->at("root"), [&](const nlohmann::json* rect,
                                                 const nlohmann::json& image) {
    if (!rect) return;
    Vec2 min = pair(*rect, "anchorMin", {0.5f, 0.5f}), max = pair(*rect, "anchorMax", {0.5f, 0.5f});
    Vec2 size = pair(*rect, "sizeDelta", {100, 100});
    std::string file = world.Service<Assets>().PictureFile(image.value("sprite", ""));
    // With equal anchors sizeDelta is the whole size; anchors that are apart stretch with a parent
    // whose size is not worked out here, so such images are skipped.
    if (min.x != max.x || min.y != max.y || size.x <= 0 || size.y <= 0 || file.empty()) return;
    // The size it will be drawn at, as the drawing pass places it.
    bool preserve = image.value("preserveAspect", false);
    bool cover = image.value("coverAspect", false);
    // The rectangle may start at 0, 0 because only the raster size is used, and that does not
    // depend on position.
    PicturePlacement placed =
        PlacePicture(preserve || cover ? device->ImageSize(file) : platform::TextureSize{},
                     preserve, cover, pair(*rect, "pivot", {0.5f, 0.5f}), {0, 0, size.x, size.y});
    device->PrepareImage(file, RasterSize(placed.raster.x * scale),
                         RasterSize(placed.raster.y * scale));
    ++asked;
  });
  return asked;
}

// Lists each picture file once, in the order the template first shows it; sprites without a file
// are left out, and no render device is needed.
std::vector<std::string> Renderer::TemplatePictures(World& world, std::string_view templatePath) {
  std::shared_ptr<const nlohmann::json> document = world.Service<Templates>().Load(templatePath);
  std::vector<std::string> files;
  if (!document || !document->contains("root")) return files;
  ForEachTemplateImage(
      document->at("root"), [&](const nlohmann::json*, const nlohmann::json& image) {
        std::string file = world.Service<Assets>().PictureFile(image.value("sprite", ""));
        if (!file.empty() && std::find(files.begin(), files.end(), file) == files.end())
          files.push_back(file);
      });
  return files;
}

}  // namespace engine
