#pragma once
// Renderer: draws the world through a render device. Every enabled camera draws, in increasing
// depth, into its target texture or onto the screen: first its clear colour, then its items in
// increasing sortingOrder, ties in hierarchy order. The items are the root canvases it draws (with
// their elements in hierarchy order), line renderers and particle systems on layers in its
// culling mask.
//
// Pictures are requested from the device at the pixel size of their layout rectangle (not
// following Transform scales, so a tweened pulse does not rasterise the picture again).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"
#include "platform/render_device.h"

namespace engine {

class Camera;
class Canvas;
class Image;
class Text;

class Renderer {
 public:
  // Draws every enabled camera; with no enabled camera drawing to the screen, the screen is
  // cleared black and the canvases are drawn with a default view. Leaves the screen as target.
  // `device` becomes the world's render device (RenderContext::device) for Camera::Render and
  // RenderTexture.
  static void Render(World& world, platform::RenderDevice& device);
  // Draws one camera (enabled or not) into its target or onto the screen.
  static void RenderCamera(Camera& camera, platform::RenderDevice& device);
  // Has the device make `image`'s picture at the size it is drawn at (also while the image is
  // hidden), so that the frame that first shows it finds it in the device's cache. False when
  // there is nothing to make: no device, picture, layout or canvas, or a picture that fails.
  static bool Prepare(const Image& image);
  // As Prepare, for `sprite` shown in `image`'s place (a picture it is about to show).
  static bool Prepare(const Image& image, const std::string& sprite);
  // Prepare for every image under `root`, hidden ones too (a dialog before it opens).
  static void PrepareAll(GameObject& root);
  // Renders every text under `root`, hidden ones too, now (on the calling thread) at the size it
  // is drawn at, so that the frame that first shows them only draws them.
  static void PrepareTexts(GameObject& root);
  // Has the device start making, off the main thread where it can, the pictures of a template
  // not yet instantiated (the next level), at the size they will be drawn at under `canvas`:
  // images whose rectangles have a fixed size (equal anchors). Returns how many it asked for.
  static int PrepareTemplate(World& world, std::string_view templatePath, Canvas& canvas);
  // The picture files a template's images show, each once (none when it cannot be read).
  static std::vector<std::string> TemplatePictures(World& world, std::string_view templatePath);
};

}  // namespace engine
