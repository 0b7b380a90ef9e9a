#include "backends/sdl/software/software_blend.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace backends::sdl {
namespace {

uint32_t* Row(const ArgbPixels& p, int y) {
  return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(p.data) + ptrdiff_t(y) * p.pitch);
}

// `rect` cut to `clip` and the pixels; false when nothing is left.
bool Cut(PixelRect& rect, const PixelRect& clip, const ArgbPixels& target) {
  auto right = [](const PixelRect& r) { return int64_t(r.x) + r.w; };
  auto bottom = [](const PixelRect& r) { return int64_t(r.y) + r.h; };
  int64_t x0 = std::max({int64_t(rect.x), int64_t(clip.x), int64_t(0)});
  int64_t y0 = std::max({int64_t(rect.y), int64_t(clip.y), int64_t(0)});
  int64_t x1 = std::min({right(rect), right(clip), int64_t(target.width)});
  int64_t y1 = std::min({bottom(rect), bottom(clip), int64_t(target.height)});
  if (x1 <= x0 || y1 <= y0) return false;
  rect = {int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
  return true;
}

unsigned Mul(unsigned a, unsigned b) { return a * b / 255; }

// Two channels at once, in bits 0-7 and 16-23: each times `factor` (at most 255) and divided by
// 255 rounding down, as Mul does (t / 255 == (t + (t >> 8) + 1) >> 8 for every t up to 255 * 255).
uint32_t MulPair(uint32_t pair, uint32_t factor) {
  uint32_t t = pair * factor;
  return (t + (t >> 8 & 0x00ff00ff) + 0x00010001) >> 8 & 0x00ff00ff;
}

// What shows through of `pixel` under a cover of alpha 255 - keep, in place.
uint32_t Through(uint32_t pixel, uint32_t keep) {
  return MulPair(pixel & 0x00ff00ff, keep) | MulPair(pixel >> 8 & 0x00ff00ff, keep) << 8;
}

#if defined(__SSE2__)
// Four pixels at a time with the same arithmetic, each channel in a 16-bit lane.
__m128i Div255(__m128i t) {
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(1)),
                        8);
}

__m128i Mul16(__m128i a, __m128i b) { return Div255(_mm_mullo_epi16(a, b)); }

// Each pixel's alpha in all four of its lanes.
__m128i SpreadAlpha(__m128i v) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xff), 0xff); }

// Two pixels (as 16-bit lanes) modulated, premultiplied and blended over two target pixels.
// Multiplying by 255 changes nothing, so a colour or alpha of 255 is left out.
template <bool kTinted, bool kFaded>
__m128i CopyPair(__m128i s, __m128i d, __m128i modulate, __m128i modulateAlpha) {
  const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
  const __m128i full = _mm_set1_epi16(255);
  if constexpr (kTinted) s = Mul16(s, modulate);
  __m128i sa = SpreadAlpha(s);
  if constexpr (kFaded) sa = Mul16(sa, modulateAlpha);
  __m128i c =
      _mm_or_si128(_mm_andnot_si128(alphaLanes, Mul16(s, sa)), _mm_and_si128(alphaLanes, sa));
  return _mm_add_epi16(c, Mul16(d, _mm_sub_epi16(full, sa)));
}

// Four pixels at a time; four clear ones leave the target as it is, and four opaque ones drawn
// without a fade replace it.
template <bool kTinted, bool kFaded>
int CopyRun(const uint32_t* s, uint32_t* d, int n, Rgba8 m) {
  const __m128i zero = _mm_setzero_si128(), alphaMask = _mm_set1_epi32(int(0xff000000));
  const __m128i modulate = _mm_set_epi16(255, m.r, m.g, m.b, 255, m.r, m.g, m.b);
  const __m128i modulateAlpha = _mm_set1_epi16(m.a);
  int x = 0;
  for (; x + 4 <= n; x += 4) {
    __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
    __m128i alphas = _mm_and_si128(sv, alphaMask);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, zero)) == 0xffff) continue;
    if (!kTinted && !kFaded && _mm_movemask_epi8(_mm_cmpeq_epi32(alphas, alphaMask)) == 0xffff) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), sv);
      continue;
    }
    __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
    __m128i lo = CopyPair<kTinted, kFaded>(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero),
                                           modulate, modulateAlpha);
    __m128i hi = CopyPair<kTinted, kFaded>(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero),
                                           modulate, modulateAlpha);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_packus_epi16(lo, hi));
  }
  return x;
}
#endif

// The first pixels of a row (a multiple of four) done four at a time; returns how many. Without
// SSE2 none are, and the plain loops do them all.
int FillFast([[maybe_unused]] uint32_t* p, [[maybe_unused]] int n, [[maybe_unused]] uint32_t cover,
             [[maybe_unused]] uint32_t keep) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), keep16 = _mm_set1_epi16(short(keep));
  const __m128i cover4 = _mm_set1_epi32(int(cover));
  int x = 0;
  for (; x + 4 <= n; x += 4) {
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x));
    __m128i lo = Mul16(_mm_unpacklo_epi8(d, zero), keep16);
    __m128i hi = Mul16(_mm_unpackhi_epi8(d, zero), keep16);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + x),
                     _mm_add_epi8(cover4, _mm_packus_epi16(lo, hi)));
  }
  return x;
#else
  return 0;
#endif
}

int CopyFast([[maybe_unused]] const uint32_t* s, [[maybe_unused]] uint32_t* d,
             [[maybe_unused]] int n, [[maybe_unused]] Rgba8 m) {
#if defined(__SSE2__)
  bool tinted = m.r != 255 || m.g != 255 || m.b != 255, faded = m.a != 255;
  if (tinted) return faded ? CopyRun<true, true>(s, d, n, m) : CopyRun<true, false>(s, d, n, m);
  return faded ? CopyRun<false, true>(s, d, n, m) : CopyRun<false, false>(s, d, n, m);
#else
  return 0;
#endif
}

// Premultiplied once, then each pixel is the colour plus what shows through.
struct Cover {
  explicit Cover(Rgba8 c)
      : keep(255 - c.a),
        pixel(uint32_t(c.a) << 24 | Mul(c.r, c.a) << 16 | Mul(c.g, c.a) << 8 | Mul(c.b, c.a)) {}

  void Over(uint32_t* p, int n) const {
    if (keep == 0)
      std::fill(p, p + n, pixel);
    else
      for (int x = FillFast(p, n, pixel, keep); x < n; ++x) p[x] = pixel + Through(p[x], keep);
  }

  uint32_t keep, pixel;
};

// `n` pixels of a picture, multiplied by `m`, blended over `d`.
void CopyOver(const uint32_t* s, uint32_t* d, int n, Rgba8 m) {
  const uint32_t mr = m.r, mg = m.g, mb = m.b, ma = m.a;
  const bool tinted = mr != 255 || mg != 255 || mb != 255;
  for (int x = CopyFast(s, d, n, m); x < n; ++x) {
    uint32_t sp = s[x];
    if (tinted)
      sp = (sp & 0xff000000) | Mul(sp >> 16 & 255, mr) << 16 | Mul(sp >> 8 & 255, mg) << 8 |
           Mul(sp & 255, mb);
    // The picture's colour times its alpha (times the modulating alpha), over what shows
    // through; the alpha channel adds up the same way.
    uint32_t sa = Mul(sp >> 24, ma);
    uint32_t colour = MulPair(sp & 0x00ff00ff, sa) | MulPair(sp >> 8 & 0xff, sa) << 8;
    d[x] = (sa << 24 | colour) + Through(d[x], 255 - sa);
  }
}

// Where a stretch samples along one axis, as SDL_SoftStretchLinear does: in 16.16 fixed point
// from the first pixel's centre, with weights of 7 bits; the pixels before the first texel's
// centre and after the last one's take the edge texel.
class StretchAxis {
 public:
  StretchAxis(int texels, int pixels)
      : texels_(texels),
        pixels_(pixels),
        step_(int((uint32_t(texels) << 16) / uint32_t(pixels))),
        start_(int((int64_t(step_) * 0x8000 + 0x8000) >> 16) - 0x8000) {
    for (int i = 0, at = start_; i < pixels; ++i, at += step_)
      if (at < 0)
        ++before_;
      else if (int(uint32_t(at) >> 16) > texels - 2)
        ++after_;
  }

  struct Sample {
    int texel = 0;   // the texel at or before the pixel's centre
    int weight = 0;  // of the texel after it, 0-128
  };

  Sample At(int pixel) const {
    if (pixel < before_) return {0, 0};
    if (pixel >= pixels_ - after_) return {texels_ - 1, 0};
    int at = start_ + pixel * step_;
    return {int(uint32_t(at) >> 16), at >> 9 & 127};
  }

 private:
  int texels_, pixels_, step_, start_, before_ = 0, after_ = 0;
};

// Each channel of `n` texels of two rows mixed, 16 bits a channel: the first row's times
// 128 - weight plus the second's times weight.
void MixRows(const uint32_t* row0, const uint32_t* row1, int weight, int n, uint16_t* mixed) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), w0 = _mm_set1_epi16(short(128 - weight)),
                w1 = _mm_set1_epi16(short(weight));
  for (; x + 4 <= n; x += 4) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row0 + x));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row1 + x));
    __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), w0),
                               _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), w1));
    __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), w0),
                               _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), w1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(mixed + 4 * x), lo);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(mixed + 4 * x + 8), hi);
  }
#endif
  for (; x < n; ++x)
    for (int c = 0; c < 4; ++c)
      mixed[4 * x + c] = uint16_t((row0[x] >> 8 * c & 255) * unsigned(128 - weight) +
                                  (row1[x] >> 8 * c & 255) * unsigned(weight));
}

// Each pixel mixed from the two mixed texels at its sample (`mixed` starts at texel `first`), as
// the vertical mix was, and brought back to 8 bits a channel.
void MixColumns(const uint16_t* mixed, int first, std::span<const StretchAxis::Sample> samples,
                uint32_t* out) {
  const int n = int(samples.size());
  int x = 0;
#if defined(__SSE2__)
  auto pixel = [&](const StretchAxis::Sample& s) {
    __m128i two = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mixed + 4 * (s.texel - first)));
    __m128i pairs = _mm_unpacklo_epi16(two, _mm_srli_si128(two, 8));
    __m128i weights = _mm_set1_epi32(s.weight << 16 | (128 - s.weight));
    return _mm_srli_epi32(_mm_madd_epi16(pairs, weights), 14);
  };
  for (; x + 2 <= n; x += 2) {
    __m128i two = _mm_packs_epi32(pixel(samples[x]), pixel(samples[x + 1]));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(two, two));
  }
#endif
  for (; x < n; ++x) {
    const uint16_t* m = mixed + 4 * (samples[x].texel - first);
    const unsigned w = unsigned(samples[x].weight);
    uint32_t v = 0;
    for (int c = 0; c < 4; ++c) v |= (m[c] * (128 - w) + m[c + 4] * w) >> 14 << 8 * c;
    out[x] = v;
  }
}

}  // namespace

void BlendFill(const ArgbPixels& target, PixelRect rect, const PixelRect& clip, Rgba8 colour) {
  if (!Cut(rect, clip, target)) return;
  Cover cover(colour);
  for (int y = rect.y; y < rect.y + rect.h; ++y) cover.Over(Row(target, y) + rect.x, rect.w);
}

void BlendRows(const ArgbPixels& target, std::span<const PixelRow> rows, const PixelRect& clip,
               Rgba8 colour) {
  PixelRect area{0, 0, target.width, target.height};
  if (!Cut(area, clip, target)) return;
  Cover cover(colour);
  for (const PixelRow& r : rows) {
    if (r.y < area.y || r.y >= area.y + area.h) continue;
    int left = std::max(r.x, area.x), right = std::min(r.x + r.width, area.x + area.w);
    if (right > left) cover.Over(Row(target, r.y) + left, right - left);
  }
}

void BlendCopy(const ArgbPixels& target, PixelRect to, const PixelRect& clip,
               const ArgbPixels& picture, int fromX, int fromY, Rgba8 modulate,
               std::span<const RowExtent> rows) {
  PixelRect wanted = to;
  if (!Cut(to, clip, target)) return;
  fromX += to.x - wanted.x;
  fromY += to.y - wanted.y;
  // The part of the picture that exists, should `from` reach past it.
  to.w = std::min(to.w, picture.width - fromX);
  to.h = std::min(to.h, picture.height - fromY);
  if (fromX < 0 || fromY < 0 || to.w <= 0 || to.h <= 0) return;
  const bool byRow = rows.size() == size_t(picture.height);
  for (int y = 0; y < to.h; ++y) {
    int left = 0, right = to.w;  // from the picture's column fromX
    if (byRow) {
      const RowExtent& r = rows[size_t(fromY) + size_t(y)];
      left = std::max(left, r.first - fromX);
      right = std::min(right, r.end - fromX);
      if (right <= left) continue;
    }
    CopyOver(Row(picture, fromY + y) + fromX + left, Row(target, to.y + y) + to.x + left,
             right - left, modulate);
  }
}

void BlendStretch(const ArgbPixels& target, PixelRect to, const PixelRect& clip,
                  const ArgbPixels& picture, PixelRect from, Rgba8 modulate,
                  std::span<const RowExtent> rows) {
  if (from.w <= 0 || from.h <= 0 || from.x < 0 || from.y < 0 ||
      int64_t(from.x) + from.w > picture.width || int64_t(from.y) + from.h > picture.height)
    return;
  PixelRect drawn = to;
  if (!Cut(drawn, clip, target)) return;
  StretchAxis across(from.w, to.w), down(from.h, to.h);
  std::vector<StretchAxis::Sample> samples(size_t(drawn.w));
  for (int x = 0; x < drawn.w; ++x) samples[size_t(x)] = across.At(drawn.x - to.x + x);
  // Room for the texels the drawn columns mix, and one more (read with no weight by a sample
  // at the last texel).
  std::vector<uint16_t> mixed(size_t(4 * (samples.back().texel - samples.front().texel + 2)));
  std::vector<uint32_t> row(size_t(drawn.w));
  const bool byRow = rows.size() == size_t(picture.height);
  for (int y = drawn.y; y < drawn.y + drawn.h; ++y) {
    StretchAxis::Sample s = down.At(y - to.y);
    size_t a = 0, b = samples.size();  // the drawn columns that may show
    if (byRow) {
      // The texels either row shows, and the columns whose two texels reach them.
      int left = INT32_MAX, right = INT32_MIN;
      for (int texel = s.texel; texel <= s.texel + (s.weight ? 1 : 0); ++texel) {
        const RowExtent& r = rows[size_t(from.y) + size_t(texel)];
        if (r.end <= r.first) continue;
        left = std::min(left, r.first - from.x);
        right = std::max(right, r.end - from.x);
      }
      if (right <= left) continue;
      auto before = [](const StretchAxis::Sample& sample, int texel) {
        return sample.texel < texel;
      };
      a = size_t(std::lower_bound(samples.begin(), samples.end(), left - 1, before) -
                 samples.begin());
      b = size_t(std::lower_bound(samples.begin(), samples.end(), right, before) - samples.begin());
      if (b <= a) continue;
    }
    const int first = samples[a].texel, last = std::min(samples[b - 1].texel + 1, from.w - 1);
    const uint32_t* row0 = Row(picture, from.y + s.texel) + from.x + first;
    const uint32_t* row1 = s.weight ? Row(picture, from.y + s.texel + 1) + from.x + first : row0;
    MixRows(row0, row1, s.weight, last - first + 1, mixed.data());
    MixColumns(mixed.data(), first, std::span(samples).subspan(a, b - a), row.data());
    CopyOver(row.data(), Row(target, y) + drawn.x + int(a), int(b - a), modulate);
  }
}

void BlendMappedRows(const ArgbPixels& target, std::span<const PixelRow> rows,
                     const PixelRect& clip, const ArgbPixels& picture, const TexelMap& map,
                     Rgba8 modulate) {
  PixelRect area{0, 0, target.width, target.height};
  if (!Cut(area, clip, target) || picture.width <= 0 || picture.height <= 0) return;
  // The texels of a row are gathered into a short run, then blended as a copy.
  constexpr int kRun = 64;
  uint32_t run[kRun];
  const float lastU = float(picture.width) - 0.5f, lastV = float(picture.height) - 0.5f;
  for (const PixelRow& r : rows) {
    if (r.y < area.y || r.y >= area.y + area.h) continue;
    int left = std::max(r.x, area.x), right = std::min(r.x + r.width, area.x + area.w);
    uint32_t* d = Row(target, r.y);
    for (int x = left; x < right; x += kRun) {
      int n = std::min(kRun, right - x);
      // Pixel centres; texel coordinates clamped inside the picture before truncating.
      float u = map.u + map.dudx * (float(x) + 0.5f) + map.dudy * (float(r.y) + 0.5f);
      float v = map.v + map.dvdx * (float(x) + 0.5f) + map.dvdy * (float(r.y) + 0.5f);
      for (int i = 0; i < n; ++i, u += map.dudx, v += map.dvdx) {
        int tu = int(std::clamp(u, 0.0f, lastU)), tv = int(std::clamp(v, 0.0f, lastV));
        run[i] = Row(picture, tv)[tu];
      }
      CopyOver(run, d + x, n, modulate);
    }
  }
}

}  // namespace backends::sdl
