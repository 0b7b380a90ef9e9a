#pragma once
// The drawing device on SDL's software renderer, in a window (its surface) or in memory (headless
// runs, tests). The renderer is fast at plain copies and slow at much else the game draws, so the
// device keeps its pictures as their pixels and draws what it can itself, straight into the
// screen's pixels (software_blend.h, software_geometry.h); draws on the screen wait for the frame
// to be shown, so that what a later draw hides is never drawn (screen_draw_queue.h). SDL draws
// the rest, and everything drawn into a render target.
#include <memory>
#include <span>
#include <vector>

#include "backends/sdl/sdl_render_device.h"
#include "backends/sdl/software/screen_draw_queue.h"
#include "backends/sdl/software/software_blend.h"
#include "backends/sdl/software/software_geometry.h"

struct SDL_FRect;
struct SDL_Rect;
struct SDL_Window;

namespace backends::sdl {

class SoftwareRenderDevice final : public SdlRenderDevice {
 public:
  // Draws into the window's surface with `renderer` (SDL's software renderer for that window),
  // which it takes ownership of.
  SoftwareRenderDevice(SDL_Renderer* renderer, SDL_Window* window);
  // A device drawing into memory; nullptr (and logs) on failure.
  static std::unique_ptr<SoftwareRenderDevice> CreateOffscreen(int width, int height);
  ~SoftwareRenderDevice() override;

  void Clear(float r, float g, float b, float a) override;

 private:
  // Draws on `surface` (taken over) or, without one, on the window's.
  SoftwareRenderDevice(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Window* window);

  bool Keep(SDL_Surface* made, Entry& e) override;
  void Draw(platform::Texture texture, Entry* e, std::span<const platform::Vertex> vertices,
            std::span<const int> indices) override;
  void DrawPending() override;
  void DrawNow(Entry* texture, std::span<const platform::Vertex> vertices,
               std::span<const int> indices);
  ArgbPixels ScreenPixels();
  void FillSpans(std::span<const Span> spans, const platform::Vertex& colour);
  void DrawMapped(const Entry& texture, std::span<const Span> spans, const TexelMap& map,
                  const platform::Vertex& colour);
  void CopyRect(Entry* texture, const QuadRect& rect);
  bool CopyOnScreen(const Entry& texture, const SDL_Rect& from, PixelRect to, Rgba8 colour);

  SDL_Surface* surface_;  // offscreen: the surface drawn on
  SDL_Window* window_;    // in a window: the window whose surface is drawn on
  SoftwareGeometry geometry_;
  // The screen's draws of this frame, drawn when it is shown or when anything else needs the
  // screen or a texture as it is.
  ScreenDrawQueue screenQueue_;
  std::vector<SDL_FRect> rects_;  // reused between draws
};

}  // namespace backends::sdl
