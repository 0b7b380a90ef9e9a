/*
 * Decodes a video on a worker thread and hands its pictures to the caller by time. Open sets up
 * demuxer and decoder and starts DecodeLoop, which converts each picture and passes it to Push;
 * Push queues it in ready_ and blocks while the queue is full. Advance moves the clock and takes
 * due frames out, which lets the worker go on. At the end of the file the worker seeks back and
 * continues with rising timestamps, so playback loops until Close. mutex_ guards ready_, while
 * current_ and clock_ are not touched by the worker.
 */
#include "backends/sdl/video/ffmpeg_video_player.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

#include "platform/log.h"

namespace backends::sdl {
namespace {

constexpr const char* kFormats = "mov,mp4,m4a,3gp,3g2,mj2";
constexpr const char* kCodecs = "h264,hevc,mpeg4,vp9,av1,mjpeg";
// Bounds the memory held by waiting pictures: a 1280 x 720 frame takes 1,382,400 bytes in YUV
// 4:2:0, so four take about 5.5 MB, plus any RGBA copies.
constexpr size_t kFramesAhead = 4;
constexpr int kMaxSide = 4096;

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

void Fail(const std::string& file, const std::string& why) {
  platform::Log::Error("Video could not be played: " + file + " (" + why + ")");
}

// Copies a decoded picture into a tight YUV 4:2:0 frame, converting other pixel formats.
bool ToYuv420(const AVFrame* in, SwsContext*& sws, platform::VideoFrame& out) {
  int w = in->width, h = in->height;
  out.width = w;
  out.height = h;
  out.yPitch = w;
  // Chroma planes have half the size, rounded up so that an odd last column or row keeps its
  // colour: a width of 5 gives a pitch of 3.
  out.uPitch = out.vPitch = (w + 1) / 2;
  int ch = (h + 1) / 2;
  out.y.resize(static_cast<size_t>(out.yPitch) * h);
  out.u.resize(static_cast<size_t>(out.uPitch) * ch);
  out.v.resize(static_cast<size_t>(out.vPitch) * ch);
  uint8_t* dst[4] = {out.y.data(), out.u.data(), out.v.data(), nullptr};
  int dstPitch[4] = {out.yPitch, out.uPitch, out.vPitch, 0};
  // Both formats have the same plane layout, so the planes are copied without scaling. The copy
  // goes row by row because FFmpeg's rows may be padded, while the output's are not.
  if (in->format == AV_PIX_FMT_YUV420P || in->format == AV_PIX_FMT_YUVJ420P) {
    av_image_copy(dst, dstPitch, const_cast<const uint8_t**>(in->data), in->linesize,
                  AV_PIX_FMT_YUV420P, w, h);
    return true;
  }
  // Reuses the context while size and format stay the same, otherwise frees it and makes a new
  // one. The caller's pointer must therefore be replaced by the result.
  sws = sws_getCachedContext(sws, w, h, static_cast<AVPixelFormat>(in->format), w, h,
                             AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!sws) return false;
  sws_scale(sws, in->data, in->linesize, 0, h, dst, dstPitch);
  return true;
}

// The decoded picture as RGBA at width x height.
bool ToRgba(const AVFrame* in, SwsContext*& sws, int width, int height, platform::VideoFrame& out) {
  sws =
      sws_getCachedContext(sws, in->width, in->height, static_cast<AVPixelFormat>(in->format),
                           width, height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!sws) return false;
  out.rgba.resize(static_cast<size_t>(width) * height * 4);
  uint8_t* dst[4] = {out.rgba.data(), nullptr, nullptr, nullptr};
  int dstPitch[4] = {width * 4, 0, 0, 0};
  sws_scale(sws, in->data, in->linesize, 0, in->height, dst, dstPitch);
  out.rgbaWidth = width;
  out.rgbaHeight = height;
  return true;
}

}  // namespace

FfmpegVideoPlayer::~FfmpegVideoPlayer() { Close(); }

bool FfmpegVideoPlayer::Open(const std::string& file) {
  Close();
  // Failures are reported through the game's log; FFmpeg's own chatter stays quiet.
  static const bool quiet = (av_log_set_level(AV_LOG_FATAL), true);
  (void)quiet;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "format_whitelist", kFormats, 0);
  av_dict_set(&options, "codec_whitelist", kCodecs, 0);
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  const AVInputFormat* mp4 = av_find_input_format("mp4");
  int rc = avformat_open_input(&format_, file.c_str(), mp4, &options);
  // avformat_open_input leaves the options it did not use in the dictionary, so it is freed on
  // success and failure alike.
  av_dict_free(&options);
  if (rc < 0) {
    Fail(file, AvError(rc));
    format_ = nullptr;
    return false;
  }
  if ((rc = avformat_find_stream_info(format_, nullptr)) < 0) {
    Fail(file, AvError(rc));
    Close();
    return false;
  }
  const AVCodec* decoder = nullptr;
  stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (stream_ < 0 || !decoder) {
    Fail(file, "no video stream that can be decoded");
    Close();
    return false;
  }
  AVStream* stream = format_->streams[stream_];
  codec_ = avcodec_alloc_context3(decoder);
  AVDictionary* codecOptions = nullptr;
  av_dict_set(&codecOptions, "codec_whitelist", kCodecs, 0);
  if (!codec_ || avcodec_parameters_to_context(codec_, stream->codecpar) < 0 ||
      avcodec_open2(codec_, decoder, &codecOptions) < 0) {
    av_dict_free(&codecOptions);
    Fail(file, "the decoder could not be opened");
    Close();
    return false;
  }
  av_dict_free(&codecOptions);
  width_ = codec_->width;
  height_ = codec_->height;
  if (width_ <= 0 || height_ <= 0 || width_ > kMaxSide || height_ > kMaxSide) {
    Fail(file, "unsupported picture size");
    Close();
    return false;
  }
  // Stream durations count in the stream's time base: 900000 units of 1/90000 s are 10 s. The
  // container's duration counts in AV_TIME_BASE units. With neither, duration_ stays 0 and
  // DecodeLoop measures the length from the frames.
  if (stream->duration > 0)
    duration_ = stream->duration * av_q2d(stream->time_base);
  else if (format_->duration > 0)
    duration_ = format_->duration / static_cast<double>(AV_TIME_BASE);
  // Close has left stop_ true; it must be cleared before the thread starts, or DecodeLoop would
  // end at once.
  stop_ = false;
  failed_ = false;
  worker_ = std::thread([this] { DecodeLoop(); });
  return true;
}

bool FfmpegVideoPlayer::Push(platform::VideoFrame frame) {
  std::unique_lock lock(mutex_);
  // Sleeps until Advance makes room or Close sets stop_. Testing stop_ first afterwards means no
  // frame is queued once the player is closing.
  wake_.wait(lock, [&] { return stop_ || ready_.size() < kFramesAhead; });
  if (stop_) return false;
  ready_.push_back(std::move(frame));
  return true;
}

void FfmpegVideoPlayer::DecodeLoop() {
  AVPacket* packet = av_packet_alloc();
  AVFrame* picture = av_frame_alloc();
  SwsContext* sws = nullptr;
  // Two contexts, because the conversions have different targets; a shared one would be rebuilt
  // twice for every picture.
  SwsContext* swsRgba = nullptr;
  AVStream* stream = format_->streams[stream_];
  double timeBase = av_q2d(stream->time_base);
  double loopOffset = 0, firstPts = -1, lastPts = 0, frameStep = 1.0 / 30;
  bool framesThisLoop = false;

  // Takes out every picture the decoder has ready, since one packet may yield none or several.
  // False ends the decode loop.
  auto drain = [&]() -> bool {
    while (avcodec_receive_frame(codec_, picture) == 0) {
      int64_t ts = picture->best_effort_timestamp;
      // A picture without a timestamp is placed one frame step after the previous one. The step
      // follows the last gap seen, kept between 1/120 s and 1 s, and starts at 1/30 s.
      double pts = ts == AV_NOPTS_VALUE ? lastPts + frameStep : ts * timeBase;
      if (firstPts < 0) firstPts = pts;
      if (pts > lastPts) frameStep = std::clamp(pts - lastPts, 1.0 / 120, 1.0);
      lastPts = pts;
      platform::VideoFrame frame;
      if (!ToYuv420(picture, sws, frame)) return false;
      // Read once, so width and height come from the same SetOutputSize call even if the main
      // thread changes them meanwhile.
      uint64_t size = outputSize_;
      int outWidth = int(size >> 32), outHeight = int(size & 0xffffffffu);
      if (outWidth > 0 && outHeight > 0 && !ToRgba(picture, swsRgba, outWidth, outHeight, frame))
        return false;
      // Time on the player's clock, which starts at 0 whatever the file's first timestamp: with
      // first 0.5, pts 0.54 and an offset of 10 the frame is due at 10.04.
      frame.seconds = loopOffset + pts - firstPts;
      framesThisLoop = true;
      av_frame_unref(picture);
      if (!Push(std::move(frame))) return false;
    }
    return true;
  };

  while (!stop_) {
    int rc = av_read_frame(format_, packet);
    if (rc == AVERROR_EOF) {
      // An empty packet makes the decoder give out the pictures it still holds back for
      // reordering; without it the last frames of each pass would be lost.
      avcodec_send_packet(codec_, nullptr);
      if (!drain()) break;
      // A pass without a single picture would repeat forever without ever blocking in Push, so it
      // ends playback.
      if (!framesThisLoop) {
        failed_ = true;
        platform::Log::Error("Video could not be played: no picture could be decoded");
        break;
      }
      // Loop: the next pass continues the clock after the last frame's duration.
      double length = std::max(duration_, lastPts - firstPts + frameStep);
      // The longer of the two lengths keeps the passes from overlapping: a stated 9.9 s with
      // frames spanning 9.96 s and a step of 0.04 s advances the offset by 10 s.
      loopOffset += length;
      lastPts = firstPts;
      framesThisLoop = false;
      // After the empty packet the decoder accepts no more input until it is flushed.
      avcodec_flush_buffers(codec_);
      if (av_seek_frame(format_, stream_,
                        stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time,
                        AVSEEK_FLAG_BACKWARD) < 0) {
        failed_ = true;
        platform::Log::Error("Video could not be played: seeking back to the start failed");
        break;
      }
      continue;
    }
    if (rc < 0) {
      failed_ = true;
      platform::Log::Error("Video could not be played: " + AvError(rc));
      break;
    }
    if (packet->stream_index == stream_) {
      rc = avcodec_send_packet(codec_, packet);
      av_packet_unref(packet);
      if (rc < 0 && rc != AVERROR(EAGAIN)) {
        failed_ = true;
        platform::Log::Error("Video could not be played: " + AvError(rc));
        break;
      }
      if (!drain()) break;
    } else {
      av_packet_unref(packet);
    }
  }
  sws_freeContext(sws);
  sws_freeContext(swsRgba);
  av_frame_free(&picture);
  av_packet_free(&packet);
}

bool FfmpegVideoPlayer::Advance(double seconds) {
  clock_ += seconds;
  bool changed = false;
  {
    std::lock_guard lock(mutex_);
    // Late frames are skipped, keeping the newest one due: at clock 0.10 with frames at 0.04, 0.08
    // and 0.12, the second becomes current and the third waits. The first frame is taken whatever
    // its time, so there is a picture as soon as one is decoded. The small tolerance absorbs
    // rounding in the summed clock.
    while (!ready_.empty() && (ready_.front().seconds <= clock_ + 1e-6 || !hasCurrent_)) {
      current_ = std::move(ready_.front());
      ready_.pop_front();
      hasCurrent_ = true;
      changed = true;
    }
  }
  if (changed) wake_.notify_all();
  return changed;
}

// Also runs from Open, its failure paths and the destructor, so it must cope with a player that is
// partly set up or already closed.
void FfmpegVideoPlayer::Close() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex, so the worker cannot miss the wake-up between testing stop_ and going
    // to sleep in Push.
    stop_ = true;
  }
  wake_.notify_all();
  // The worker uses format_ and codec_ until it ends, so it is joined before they are freed. After
  // that ready_ needs no lock.
  if (worker_.joinable()) worker_.join();
  ready_.clear();
  hasCurrent_ = false;
  clock_ = 0;
  if (codec_) avcodec_free_context(&codec_);
  if (format_) avformat_close_input(&format_);
  stream_ = -1;
  width_ = height_ = 0;
  duration_ = 0;
}

}  // namespace backends::sdl
