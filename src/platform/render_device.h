#pragma once
// The drawing device: textures from pictures and text, render targets, triangle drawing and
// pixel read-back. The engine's renderer walks the scene and turns it into these calls; the SDL
// backend implements them on SDL_Renderer, the headless doubles record them.
//
// Device coordinates are pixels of the current target with the origin at the top-left corner.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

struct Texture {
  uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const Texture&) const = default;
};

struct TextureSize {
  int width = 0, height = 0;
};

struct Vertex {
  float x = 0, y = 0;                // target pixels
  float r = 1, g = 1, b = 1, a = 1;  // multiplied with the texture (or the colour when untextured)
  float u = 0, v = 0;                // texture coordinates, 0..1
};

enum class TextureKind { Static, Streaming, Target };

// A part of a texture in texture coordinates, 0..1.
struct UvRect {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

struct ClipRect {
  int x = 0, y = 0, width = 0, height = 0;
};

class RenderDevice {
 public:
  virtual ~RenderDevice() = default;

  // Size in pixels of the current target (the window's drawable or a render target).
  virtual TextureSize OutputSize() const = 0;

  // A picture file (PNG or SVG). SVGs are rasterised at widthPx x heightPx (0: natural size);
  // PNGs ignore the size. The device caches by file and size, so asking again is cheap.
  // Returns an empty texture (and logs) when the file cannot be read.
  virtual Texture LoadImage(const std::string& file, int widthPx = 0, int heightPx = 0) = 0;
  // Starts making the picture LoadImage will be asked for soon, where the device can do that
  // off the calling thread; devices that cannot make it at once. A picture made already counts
  // as used now, so that a full cache lets others go first.
  virtual void PrepareImage(const std::string& file, int widthPx, int heightPx) {
    LoadImage(file, widthPx, heightPx);
  }
  // As PrepareImage, for a picture drawn within a few frames: made before those asked for
  // further ahead.
  virtual void PrepareImageSoon(const std::string& file, int widthPx, int heightPx) {
    PrepareImage(file, widthPx, heightPx);
  }
  // Whether a picture asked for with LoadImage in this frame was not there yet: the device gave
  // an empty texture rather than wait while it is made off the calling thread, and gives the
  // picture once it is made (the frames until then must follow).
  virtual bool PicturesAwaited() const { return false; }
  // Lets the cached pictures of `file`, at every size, go (a level that is gone), but those drawn
  // in the current frame; asked for again, they are made anew.
  virtual void ReleaseImage(const std::string& /*file*/) {}
  // Text as white glyphs on transparent, to be tinted through the vertex colours. wrapWidthPx
  // of 0 means one line. Cached by all arguments.
  virtual Texture RenderText(const std::string& utf8, const std::string& fontFile, int pixelSize,
                             int wrapWidthPx = 0) = 0;
  virtual TextureSize SizeOf(Texture texture) const = 0;
  // The part of a picture outside which every pixel is fully transparent, so a quad drawn only
  // over it looks the same for fewer pixels. Devices that do not know: the whole texture.
  virtual UvRect VisibleArea(Texture) const { return {}; }
  // Whether every pixel of a texture is opaque, so that it hides what it is drawn over. Devices
  // that do not know: false.
  virtual bool IsOpaque(Texture) const { return false; }
  // A rectangle of a texture every pixel of which is opaque (a panel's inside, within its round
  // corners), so that what lies under it where it is drawn does not show; none: u0 >= u1.
  // Devices that do not know: all of an opaque texture.
  virtual UvRect OpaqueArea(Texture texture) const {
    return IsOpaque(texture) ? UvRect{} : UvRect{0, 0, 0, 0};
  }
  // The natural size of a picture file, for fitting it with its aspect kept. Devices that can
  // read an SVG's size without rasterising it should override this.
  virtual TextureSize ImageSize(const std::string& file) { return SizeOf(LoadImage(file)); }

  virtual Texture CreateTexture(TextureKind kind, int width, int height) = 0;
  // Streaming textures: a new RGBA frame (4 bytes a pixel, rows of `pitch` bytes).
  virtual bool UpdateTexture(Texture texture, const uint8_t* rgba, int pitch) = 0;
  // Streaming textures made for video: one planar YUV 4:2:0 frame.
  virtual bool UpdateTextureYuv(Texture texture, const uint8_t* y, int yPitch, const uint8_t* u,
                                int uPitch, const uint8_t* v, int vPitch) = 0;
  virtual void DestroyTexture(Texture texture) = 0;

  // Render targets: drawing goes to `target` (an empty texture: the screen).
  virtual void SetTarget(Texture target) = 0;
  virtual void Clear(float r, float g, float b, float a) = 0;
  virtual void SetClip(const ClipRect* clip) = 0;  // nullptr: no clipping
  // Triangles, three indices each; texture may be empty for plain colour.
  virtual void DrawTriangles(Texture texture, std::span<const Vertex> vertices,
                             std::span<const int> indices) = 0;
  // Reads the current target as 24-bit RGB, top row first, 3 * width bytes a row.
  virtual bool ReadPixels(std::vector<uint8_t>& rgb, int& width, int& height) = 0;
  // Shows the frame drawn to the screen.
  virtual void Present() = 0;
  // False while the drawing calls are not carried out (a frame only signed, to see whether it
  // changed): a caller that keeps what it drew into a texture must not count them as drawn.
  virtual bool Draws() const { return true; }

  // Writes 24-bit RGB pixels (top row first) as a PNG file, whole or not at all: on failure (an
  // error line) nothing new is at the path.
  virtual bool WritePng(const std::string& path, const uint8_t* rgb, int width, int height) = 0;
};

}  // namespace platform
