/*
 * Plays an MP4 file through a video element that is never added to the page, and converts its
 * pictures to YUV frames. Open loads the file, each Advance fetches a new picture if there is one,
 * and CurrentFrame gives the last one until Close. The page keeps its state under the player's
 * number; a grab must come before each take, with the buffer sized in between.
 */
#include "backends/web/video/web_video_player.h"

#include <emscripten.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/log.h"

namespace backends::web {
namespace {

int nextPlayer = 1;

// clang-format off
EM_JS(void, web_video_open, (int id, const char* nameText, const void* bytes, int size), {
  var videos = Module.onestrokeVideos || (Module.onestrokeVideos = {});
  var name = UTF8ToString(nameText);
  var url = URL.createObjectURL(new Blob([HEAPU8.slice(bytes, bytes + size)], { type: "video/mp4" }));
  var video = document.createElement("video");
  var state = { video: video, url: url, fresh: false, shown: -1, pixels: null, canvas: null };
  videos[id] = state;
  video.muted = true;
  video.loop = true;
  video.playsInline = true;
  video.preload = "auto";
  video.addEventListener("error", function () {
    var error = video.error;
    console.error("Video could not be played: " + name + " (" + (error ? error.message || "code " + error.code : "unknown") + ")");
  });
  function presented() {
    state.fresh = true;
    // The browser calls back once per request, so it is asked again each time, until Close or a
    // new Open has replaced this state.
    if (videos[id] === state) video.requestVideoFrameCallback(presented);
  }
  if (video.requestVideoFrameCallback) video.requestVideoFrameCallback(presented);
  video.src = url;
  var started = video.play();
  if (started) started.catch(function (e) {
    // Closing while play is still pending also rejects it; that is not logged, as the entry is
    // gone by then.
    if (videos[id] === state) console.error("Video could not be started: " + name + " (" + e.message + ")");
  });
});

// Draws the picture shown now, if it is new, and returns its width * 65536 + height (0: none).
EM_JS(int, web_video_grab, (int id), {
  var state = Module.onestrokeVideos && Module.onestrokeVideos[id];
  if (!state) return 0;
  var video = state.video;
  if (video.readyState < 2 || !video.videoWidth) return 0;
  var fresh = video.requestVideoFrameCallback ? state.fresh : video.currentTime !== state.shown;
  if (!fresh) return 0;
  state.fresh = false;
  state.shown = video.currentTime;
  var w = video.videoWidth, h = video.videoHeight;
  if (!state.canvas || state.canvas.width !== w || state.canvas.height !== h) {
    // The canvas is reused between pictures and made anew only when the video's size changes.
    state.canvas = new OffscreenCanvas(w, h);
    state.context = state.canvas.getContext("2d", { willReadFrequently: true });
  }
  state.context.drawImage(video, 0, 0, w, h);
  state.pixels = state.context.getImageData(0, 0, w, h).data;
  return w * 65536 + h;
});

// Needs a grab that has just returned a size, and room for width * height * 4 bytes at out. The
// pixels are dropped afterwards, so each grab allows one take.
EM_JS(double, web_video_take, (int id, void* out), {
  var state = Module.onestrokeVideos[id];
  HEAPU8.set(state.pixels, out);
  state.pixels = null;
  return state.video.currentTime;
});

// The entry is deleted first, which stops the frame callbacks. Removing the source and calling
// load makes the element let go of the media before its URL is revoked.
EM_JS(void, web_video_close, (int id), {
  var videos = Module.onestrokeVideos;
  var state = videos && videos[id];
  if (!state) return;
  delete videos[id];
  state.video.pause();
  state.video.removeAttribute("src");
  state.video.load();
  URL.revokeObjectURL(state.url);
});
// clang-format on

uint8_t Clamp(int value) { return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value); }

}  // namespace

// Integer conversion: adding 128 before the shift by 8 rounds to nearest. White gives 16 + ((220 *
// 255 + 128) >> 8) = 235, black gives 16. The color weights of u and v each sum to 0, so grey
// gives 128 in both.
void RgbaToYuv420(const uint8_t* rgba, int width, int height, platform::VideoFrame& frame) {
  // Rounded up, so a width of 5 gets 3 color columns, the last covering a single pixel column.
  const int cw = (width + 1) / 2, ch = (height + 1) / 2;
  frame.width = width;
  frame.height = height;
  frame.yPitch = width;
  frame.uPitch = frame.vPitch = cw;
  frame.y.resize(size_t(width) * size_t(height));
  frame.u.resize(size_t(cw) * size_t(ch));
  frame.v.resize(size_t(cw) * size_t(ch));
  for (int row = 0; row < height; ++row) {
    const uint8_t* p = rgba + size_t(row) * size_t(width) * 4;
    for (int x = 0; x < width; ++x, p += 4)
      frame.y[size_t(row) * size_t(width) + size_t(x)] =
          Clamp(16 + ((66 * p[0] + 129 * p[1] + 25 * p[2] + 128) >> 8));
  }
  for (int cy = 0; cy < ch; ++cy) {
    for (int cx = 0; cx < cw; ++cx) {
      int r = 0, g = 0, b = 0, n = 0;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          int x = cx * 2 + dx, y = cy * 2 + dy;
          // At an odd edge the block is cut to 2 pixels, or to 1 in the corner. Its first pixel is
          // always inside, so n is never 0.
          if (x >= width || y >= height) continue;
          const uint8_t* p = rgba + (size_t(y) * size_t(width) + size_t(x)) * 4;
          r += p[0];
          g += p[1];
          b += p[2];
          ++n;
        }
      r /= n;
      g /= n;
      b /= n;
      size_t at = size_t(cy) * size_t(cw) + size_t(cx);
      // Pure blue gives u = 128 + (28688 >> 8) = 240 and v = 128 + (-4462 >> 8) = 110.
      frame.u[at] = Clamp(128 + ((-38 * r - 74 * g + 112 * b + 128) >> 8));
      frame.v[at] = Clamp(128 + ((112 * r - 94 * g - 18 * b + 128) >> 8));
    }
  }
}

WebVideoPlayer::WebVideoPlayer() : id_(nextPlayer++) {}

WebVideoPlayer::~WebVideoPlayer() { Close(); }

bool WebVideoPlayer::Open(const std::string& file) {
  // Closed first, because the new video uses the same number on the page; after a failed Open
  // nothing is left playing.
  Close();
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // An MP4 file starts with a 4-byte box length and then the type "ftyp". The size test comes
  // first, so these bytes exist.
  if (bytes.size() < 12 || std::string_view(bytes.data() + 4, 4) != "ftyp") {
    platform::Log::Error("Video could not be played: " + file +
                         (bytes.empty() ? " (cannot be read)" : " (not an MP4 file)"));
    return false;
  }
  std::string name = std::filesystem::path(file).filename().string();
  web_video_open(id_, name.c_str(), bytes.data(), int(bytes.size()));
  open_ = true;
  return true;
}

// True only when a new picture was converted. The time step is ignored, as the video element runs
// on its own clock.
bool WebVideoPlayer::Advance(double) {
  if (!open_) return false;
  int size = web_video_grab(id_);
  if (size <= 0) return false;
  // Undoes the page's packing: 1280 x 720 arrives as 83886800, whose upper half is 1280 and lower
  // half 720.
  int width = size >> 16, height = size & 0xffff;
  rgba_.resize(size_t(width) * size_t(height) * 4);
  double seconds = web_video_take(id_, rgba_.data());
  RgbaToYuv420(rgba_.data(), width, height, frame_);
  frame_.seconds = seconds;
  hasFrame_ = true;
  return true;
}

const platform::VideoFrame* WebVideoPlayer::CurrentFrame() const {
  // Points at the player's own frame, which the next successful Advance overwrites.
  return hasFrame_ ? &frame_ : nullptr;
}

void WebVideoPlayer::Close() {
  // open_ makes a repeated Close harmless. The pixel buffers keep their memory for the next video.
  if (open_) web_video_close(id_);
  open_ = false;
  hasFrame_ = false;
}

}  // namespace backends::web
