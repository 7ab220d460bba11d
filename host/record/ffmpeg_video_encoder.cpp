// The video encoders of pcvideo.so (see video_encoder.hpp), over FFmpeg's libraries: H.264
// through libx264 in MP4, VP9 through libvpx in WebM, FFV1 in Matroska. Pictures are
// encoded on a thread of their own, fed by a small bounded queue, so that the emulation
// goes on while the encoder works; a picture that did not change is sent again as a new
// reference to the same buffer, nothing copied.
//
// Same pictures, same file: every encoder runs a fixed number of threads (never the
// machine's core count: x264's output follows its thread count), and the muxers write no
// time stamps and no random identifiers (bit-exact mode).

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}
#include <libavutil/log.h>
#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/program_module.hpp"
#include "host/record/video_encoder.hpp"

namespace host {
namespace {

// Threads each encoder runs. Fixed, never the machine's core count: x264's output depends on
// its thread count (the same count gives the same bytes), libvpx's and FFV1's only on their
// tiles and slices. x264 gains little past 16 on a 1600x1200 canvas.
constexpr int kEncoderThreads = 16;
// Pictures waiting for the encoder: enough to ride over its uneven pace, few enough that
// their buffers stay in the cache.
constexpr std::size_t kQueuedPictures = 4;
constexpr int kIoBufferBytes = 1 << 16;
constexpr int kPictureAlignment = 64;  // bytes, for the encoders' vector code

struct CodecChoice {
  const char* encoder;
  const char* muxer;
  const char* label;  // for messages
  AVPixelFormat pixel_format;
};

// The encoders take their profile from the pixel format: 4:4:4 makes x264 write High 4:4:4
// Predictive and libvpx profile 1.
constexpr CodecChoice ChoiceFor(VideoCodec codec, ChromaSampling chroma = ChromaSampling::kHalf) {
  const AVPixelFormat yuv =
      chroma == ChromaSampling::kFull ? AV_PIX_FMT_YUV444P : AV_PIX_FMT_YUV420P;
  switch (codec) {
    case VideoCodec::kH264:
      return {"libx264", "mp4", "the H.264 encoder (libx264)", yuv};
    case VideoCodec::kVp9:
      return {"libvpx-vp9", "webm", "the VP9 encoder (libvpx)", yuv};
    case VideoCodec::kFfv1:
      break;
  }
  return {"ffv1", "matroska", "the FFV1 encoder", AV_PIX_FMT_BGR0};
}

bool FindCodec(VideoCodec codec, std::string& error) {
  if (avcodec_find_encoder_by_name(ChoiceFor(codec).encoder) != nullptr) return true;
  error = std::string("cannot load ") + ChoiceFor(codec).label +
          ": FFmpeg's libavcodec here was built without it";
  return false;
}

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// What each codec is asked for at each quality, chosen by measurement on 60 s of the built-in
// intro at 1600x1200 (bench/video-record.sh; the figures are in bench/README.md). Its colour
// cycling and scroller change much of the picture every refresh, so most bytes go to motion:
// more references, B-frames and a long keyframe interval (the pictures rarely cut) save the
// most at a speed that stays faster than real time on two cores; crf sets the rest.
struct H264Settings {
  const char* preset;
  const char* crf;
  const char* params;  // x264's own options, on top of the preset
};

constexpr const char* kH264Motion = "keyint=1400:ref=8:bframes=5:aq-mode=3";

constexpr H264Settings H264For(VideoQuality quality) {
  switch (quality) {
    case VideoQuality::kSmall:
      return {"veryfast", "31", kH264Motion};
    case VideoQuality::kStandard:
      return {"veryfast", "27", kH264Motion};
    case VideoQuality::kHigh:
      break;
  }
  // ultrafast: the fastest encode, and it leaves deblocking off, which would only soften the
  // pixel edges.
  return {"ultrafast", "18", ""};
}

// VP9 stays on libvpx's realtime encoder: its good-quality one, with or without look-ahead,
// measured several times slower than real time on two cores. Cyclic refresh (aq-mode 3, the
// realtime default) spends bits refreshing still areas, which pixel art has many of; off, the
// same size comes at a far lower crf.
struct Vp9Settings {
  int cpu_used;
  int crf;
  int aq_mode;
};

constexpr Vp9Settings Vp9For(VideoQuality quality) {
  switch (quality) {
    case VideoQuality::kSmall:
      return {7, 63, 0};
    case VideoQuality::kStandard:
      return {7, 59, 0};
    case VideoQuality::kHigh:
      break;
  }
  return {8, 24, 3};
}

void SetCodecOptions(const VideoStreamSettings& settings, AVCodecContext& context) {
  void* options = context.priv_data;
  switch (settings.codec) {
    case VideoCodec::kH264: {
      // tune animation's weaker psychovisual settings are for the flat areas.
      const H264Settings h264 = H264For(settings.quality);
      av_opt_set(options, "preset", h264.preset, 0);
      av_opt_set(options, "tune", "animation", 0);
      av_opt_set(options, "crf", h264.crf, 0);
      if (*h264.params != '\0') av_opt_set(options, "x264-params", h264.params, 0);
      break;
    }
    case VideoCodec::kVp9: {
      // Rows and four tile columns in parallel, constant quality, no look-ahead.
      const Vp9Settings vp9 = Vp9For(settings.quality);
      av_opt_set(options, "deadline", "realtime", 0);
      av_opt_set_int(options, "cpu-used", vp9.cpu_used, 0);
      av_opt_set_int(options, "row-mt", 1, 0);
      av_opt_set_int(options, "tile-columns", 2, 0);
      av_opt_set_int(options, "lag-in-frames", 0, 0);
      av_opt_set_int(options, "aq-mode", vp9.aq_mode, 0);
      av_opt_set_int(options, "crf", vp9.crf, 0);
      context.bit_rate = 0;
      break;
    }
    case VideoCodec::kFfv1:
      // Version 3 codes slices in parallel, each with a checksum.
      av_opt_set_int(options, "slicecrc", 1, 0);
      context.level = 3;
      context.slices = 16;
      break;
  }
}

class FfmpegVideoEncoder final : public VideoEncoder {
 public:
  explicit FfmpegVideoEncoder(const VideoStreamSettings& settings) : settings_(settings) {}
  ~FfmpegVideoEncoder() override { Stop(); }
  FfmpegVideoEncoder(const FfmpegVideoEncoder&) = delete;
  FfmpegVideoEncoder& operator=(const FfmpegVideoEncoder&) = delete;

  bool Open(std::string& error);
  bool Picture(std::span<const uint8_t> rewritten_rows, VideoPicture& picture,
               std::string& error) override;
  bool Submit(int64_t tick, std::string& error) override;
  bool Finish(std::string& error) override;

 private:
  struct FormatCloser {
    void operator()(AVFormatContext* format) const { avformat_free_context(format); }
  };
  struct IoCloser {
    void operator()(AVIOContext* io) const {
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
  };
  struct CodecCloser {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
  };
  struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
  };
  struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
  };
  using FramePointer = std::unique_ptr<AVFrame, FrameFreer>;
  // A picture buffer kept for reuse, and for each of its rows the write it holds.
  struct Slot {
    FramePointer frame;
    std::vector<uint64_t> versions;
  };

  static int Write(void* opaque, uint8_t* bytes, int size);
  static int64_t Seek(void* opaque, int64_t offset, int whence);
  static int OpenForReread(AVFormatContext* format, AVIOContext** io, const char* url, int flags,
                           AVDictionary** options);

  bool Fail(std::string& error, const std::string& what, int code);
  void EncodeLoop();
  // Sends `frame` (null: the end of the stream) and writes what comes out; false on failure.
  bool Encode(AVFrame* frame);
  void Push(FramePointer frame);
  // A slot whose buffer nobody else holds, a new one if need be; null when out of memory.
  Slot* FreeSlot();
  // Brings `to` up to the current picture in every row the caller will not write.
  void CopyKeptRows(std::span<const uint8_t> rewritten_rows, Slot& to);
  void Stop();

  VideoStreamSettings settings_;
  std::unique_ptr<AVIOContext, IoCloser> io_;
  std::unique_ptr<AVFormatContext, FormatCloser> format_;
  std::unique_ptr<AVCodecContext, CodecCloser> codec_;
  std::unique_ptr<AVPacket, PacketFreer> packet_;
  AVStream* stream_ = nullptr;
  // Picture buffers are reused, and a reused one gets only the rows written since it was
  // last current: a fresh buffer, or a whole copy, for every changed picture would cost more
  // than converting it.
  std::vector<std::unique_ptr<Slot>> slots_;
  Slot* current_ = nullptr;  // the picture the next Submit sends
  uint64_t version_ = 0;     // counts Picture calls
  decltype(AVFormatContext::io_open) default_io_open_ = nullptr;

  // Between the caller and the encoding thread. A null frame ends the stream.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<FramePointer> queue_;
  bool ended_ = false;  // the end went into the queue
  bool failed_ = false;
  std::string failure_;
  std::thread thread_;
};

bool FfmpegVideoEncoder::Fail(std::string& error, const std::string& what, int code) {
  error = what;
  if (code < 0) error += ": " + AvError(code);
  return false;
}

int FfmpegVideoEncoder::Write(void* opaque, uint8_t* bytes, int size) {
  auto* self = static_cast<FfmpegVideoEncoder*>(opaque);
  const std::size_t written =
      std::fwrite(bytes, 1, static_cast<std::size_t>(size), self->settings_.stream);
  if (written != static_cast<std::size_t>(size)) return AVERROR(errno != 0 ? errno : EIO);
  return size;
}

int64_t FfmpegVideoEncoder::Seek(void* opaque, int64_t offset, int whence) {
  std::FILE* stream = static_cast<FfmpegVideoEncoder*>(opaque)->settings_.stream;
  if (whence == AVSEEK_SIZE) {
    struct stat status {};
    if (std::fflush(stream) != 0 || ::fstat(::fileno(stream), &status) != 0) return AVERROR(errno);
    return status.st_size;
  }
  if (::fseeko(stream, offset, whence & ~AVSEEK_FORCE) != 0) return AVERROR(errno);
  return ::ftello(stream);
}

// The MP4 muxer reads the file back to move its index to the front; what is still in the
// stream's buffer must be in the file by then.
int FfmpegVideoEncoder::OpenForReread(AVFormatContext* format, AVIOContext** io, const char* url,
                                      int flags, AVDictionary** options) {
  auto* self = static_cast<FfmpegVideoEncoder*>(format->opaque);
  if (std::fflush(self->settings_.stream) != 0) return AVERROR(errno);
  return self->default_io_open_(format, io, url, flags, options);
}

bool FfmpegVideoEncoder::Open(std::string& error) {
  const CodecChoice choice = ChoiceFor(settings_.codec, settings_.chroma);
  if (!FindCodec(settings_.codec, error)) return false;
  const AVCodec* encoder = avcodec_find_encoder_by_name(choice.encoder);

  AVFormatContext* format = nullptr;
  if (const int code = avformat_alloc_output_context2(&format, nullptr, choice.muxer, nullptr);
      code < 0)
    return Fail(error, std::string("cannot start a ") + choice.muxer + " file", code);
  format_.reset(format);

  auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
  if (buffer == nullptr) return Fail(error, "out of memory", 0);
  io_.reset(avio_alloc_context(buffer, kIoBufferBytes, 1, this, nullptr, Write,
                               settings_.seekable ? Seek : nullptr));
  if (!io_) {
    av_free(buffer);
    return Fail(error, "out of memory", 0);
  }
  io_->seekable = settings_.seekable ? AVIO_SEEKABLE_NORMAL : 0;
  format_->pb = io_.get();
  format_->flags |= AVFMT_FLAG_CUSTOM_IO | AVFMT_FLAG_BITEXACT;
  const bool faststart = settings_.codec == VideoCodec::kH264 && !settings_.reread_path.empty();
  if (faststart) {
    format_->url = av_strdup(settings_.reread_path.c_str());
    format_->opaque = this;
    default_io_open_ = format_->io_open;
    format_->io_open = OpenForReread;
  }

  codec_.reset(avcodec_alloc_context3(encoder));
  packet_.reset(av_packet_alloc());
  if (!codec_ || !packet_) return Fail(error, "out of memory", 0);
  AVCodecContext& codec = *codec_;
  codec.width = settings_.width;
  codec.height = settings_.height;
  codec.pix_fmt = choice.pixel_format;
  codec.time_base = AVRational{static_cast<int>(settings_.rate.denominator),
                               static_cast<int>(settings_.rate.numerator)};
  codec.framerate = AVRational{static_cast<int>(settings_.rate.numerator),
                               static_cast<int>(settings_.rate.denominator)};
  // Every canvas shows a 4:3 monitor: a native one (720x400 at whole factors) has pixels
  // narrower than tall, which players learn from the sample aspect ratio.
  av_reduce(&codec.sample_aspect_ratio.num, &codec.sample_aspect_ratio.den,
            int64_t{4} * settings_.height, int64_t{3} * settings_.width, 1 << 16);
  codec.thread_count = kEncoderThreads;
  codec.flags |= AV_CODEC_FLAG_BITEXACT;
  if (settings_.codec == VideoCodec::kFfv1) {
    codec.colorspace = AVCOL_SPC_RGB;
    codec.color_range = AVCOL_RANGE_JPEG;
  } else {
    codec.color_range = AVCOL_RANGE_MPEG;
    codec.colorspace = AVCOL_SPC_BT709;
    codec.color_primaries = AVCOL_PRI_BT709;
    codec.color_trc = AVCOL_TRC_BT709;
  }
  if (format_->oformat->flags & AVFMT_GLOBALHEADER) codec.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  SetCodecOptions(settings_, codec);
  if (const int code = avcodec_open2(&codec, encoder, nullptr); code < 0)
    return Fail(error, std::string("cannot start ") + choice.label, code);

  stream_ = avformat_new_stream(format_.get(), nullptr);
  if (stream_ == nullptr) return Fail(error, "out of memory", 0);
  if (const int code = avcodec_parameters_from_context(stream_->codecpar, &codec); code < 0)
    return Fail(error, "cannot describe the stream", code);
  stream_->time_base = codec.time_base;
  stream_->sample_aspect_ratio = codec.sample_aspect_ratio;
  stream_->avg_frame_rate = codec.framerate;
  stream_->r_frame_rate = codec.framerate;

  AVDictionary* muxer_options = nullptr;
  if (faststart) av_dict_set(&muxer_options, "movflags", "+faststart", 0);
  const int code = avformat_write_header(format_.get(), &muxer_options);
  av_dict_free(&muxer_options);
  if (code < 0) return Fail(error, "cannot write the header", code);

  current_ = FreeSlot();
  if (current_ == nullptr) return Fail(error, "out of memory", 0);
  std::fill(current_->versions.begin(), current_->versions.end(), 0);
  // Black: limited-range Y 16 with neutral chroma, or bgr0 zero.
  const bool yuv = codec.pix_fmt != AV_PIX_FMT_BGR0;
  for (int plane = 0; plane < (yuv ? 3 : 1); ++plane) {
    const int rows =
        plane == 0 || codec.pix_fmt == AV_PIX_FMT_YUV444P ? codec.height : codec.height / 2;
    const int value = !yuv ? 0 : plane == 0 ? 16 : 128;
    std::memset(current_->frame->data[plane], value,
                static_cast<std::size_t>(current_->frame->linesize[plane]) *
                    static_cast<std::size_t>(rows));
  }

  thread_ = std::thread([this] { EncodeLoop(); });
  return true;
}

FfmpegVideoEncoder::Slot* FfmpegVideoEncoder::FreeSlot() {
  for (const auto& slot : slots_)
    if (slot.get() != current_ && av_frame_is_writable(slot->frame.get())) return slot.get();
  auto slot = std::make_unique<Slot>();
  slot->frame.reset(av_frame_alloc());
  if (!slot->frame) return nullptr;
  slot->frame->format = codec_->pix_fmt;
  slot->frame->width = codec_->width;
  slot->frame->height = codec_->height;
  if (av_frame_get_buffer(slot->frame.get(), kPictureAlignment) < 0) return nullptr;
  // Nothing in it yet: every row differs from every write.
  slot->versions.assign(static_cast<std::size_t>(codec_->height), UINT64_MAX);
  slots_.push_back(std::move(slot));
  return slots_.back().get();
}

void FfmpegVideoEncoder::CopyKeptRows(std::span<const uint8_t> rewritten_rows, Slot& to) {
  const AVFrame& from = *current_->frame;
  const bool yuv = from.format != AV_PIX_FMT_BGR0;
  const bool half_chroma = from.format == AV_PIX_FMT_YUV420P;
  const auto row_bytes = static_cast<std::size_t>(yuv ? from.width : from.width * 4);
  auto copy_row = [&](int plane, int row, std::size_t bytes) {
    std::memcpy(
        to.frame->data[plane] + static_cast<std::ptrdiff_t>(row) * to.frame->linesize[plane],
        from.data[plane] + static_cast<std::ptrdiff_t>(row) * from.linesize[plane], bytes);
  };
  const auto kept = [&](std::size_t row) {
    return !rewritten_rows[row] && to.versions[row] != current_->versions[row];
  };
  if (half_chroma)
    for (int y = 0; y < from.height / 2; ++y) {
      const auto top = 2 * static_cast<std::size_t>(y);
      if (rewritten_rows[top] || rewritten_rows[top + 1] || (!kept(top) && !kept(top + 1)))
        continue;
      copy_row(1, y, row_bytes / 2);
      copy_row(2, y, row_bytes / 2);
    }
  for (int y = 0; y < from.height; ++y) {
    if (!kept(static_cast<std::size_t>(y))) continue;
    copy_row(0, y, row_bytes);
    if (yuv && !half_chroma) {
      copy_row(1, y, row_bytes);
      copy_row(2, y, row_bytes);
    }
  }
}

bool FfmpegVideoEncoder::Picture(std::span<const uint8_t> rewritten_rows, VideoPicture& picture,
                                 std::string& error) {
  {
    const std::lock_guard lock(mutex_);
    if (failed_) return Fail(error, failure_, 0);
  }
  // A buffer the queue or the encoder still holds stays as it is (FFmpeg's reference counts
  // tell); the picture moves to another.
  ++version_;
  if (!av_frame_is_writable(current_->frame.get())) {
    Slot* next = FreeSlot();
    if (next == nullptr) return Fail(error, "out of memory", 0);
    CopyKeptRows(rewritten_rows, *next);
    next->versions = current_->versions;
    current_ = next;
  }
  for (std::size_t row = 0; row < current_->versions.size(); ++row)
    if (rewritten_rows[row]) current_->versions[row] = version_;
  for (int plane = 0; plane < 3; ++plane) {
    picture.planes[plane] = current_->frame->data[plane];
    picture.strides[plane] = current_->frame->linesize[plane];
  }
  return true;
}

bool FfmpegVideoEncoder::Submit(int64_t tick, std::string& error) {
  FramePointer frame(av_frame_clone(current_->frame.get()));
  if (!frame) return Fail(error, "out of memory", 0);
  frame->pts = tick;
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queue_.size() < kQueuedPictures || failed_; });
  if (failed_) return Fail(error, failure_, 0);
  queue_.push_back(std::move(frame));
  changed_.notify_all();
  return true;
}

void FfmpegVideoEncoder::Push(FramePointer frame) {
  const std::lock_guard lock(mutex_);
  queue_.push_back(std::move(frame));
  ended_ = true;
  changed_.notify_all();
}

void FfmpegVideoEncoder::EncodeLoop() {
  for (;;) {
    FramePointer frame;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return !queue_.empty(); });
      frame = std::move(queue_.front());
      queue_.pop_front();
      changed_.notify_all();
      if (failed_) {
        if (!frame) return;
        continue;  // drained until the end comes
      }
    }
    const bool last = !frame;
    if (!Encode(frame.get())) {
      const std::lock_guard lock(mutex_);
      failed_ = true;
      changed_.notify_all();
    }
    if (last) return;
  }
}

bool FfmpegVideoEncoder::Encode(AVFrame* frame) {
  auto fail = [this](const std::string& what, int code) {
    const std::lock_guard lock(mutex_);
    failure_ = what + ": " + AvError(code);
    return false;
  };
  if (const int code = avcodec_send_frame(codec_.get(), frame); code < 0)
    return fail("cannot encode a picture", code);
  for (;;) {
    const int code = avcodec_receive_packet(codec_.get(), packet_.get());
    if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
    if (code < 0) return fail("cannot encode a picture", code);
    // Constant frame rate: every picture shows for one tick.
    packet_->duration = 1;
    av_packet_rescale_ts(packet_.get(), codec_->time_base, stream_->time_base);
    packet_->stream_index = stream_->index;
    if (const int written = av_interleaved_write_frame(format_.get(), packet_.get()); written < 0)
      return fail("cannot write", written);
  }
}

bool FfmpegVideoEncoder::Finish(std::string& error) {
  Push(nullptr);
  thread_.join();
  if (failed_) return Fail(error, failure_, 0);
  if (const int code = av_write_trailer(format_.get()); code < 0)
    return Fail(error, "cannot complete the file", code);
  avio_flush(io_.get());
  if (io_->error < 0) return Fail(error, "cannot write", io_->error);
  return true;
}

void FfmpegVideoEncoder::Stop() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    failed_ = true;  // what is queued is dropped
    if (failure_.empty()) failure_ = "the recording was abandoned";
  }
  if (!ended_) Push(nullptr);
  thread_.join();
}

}  // namespace
}  // namespace host

// The entry points the programs look up, and the interface they were built for; the only
// names the module exports.
PC_MODULE_EXPORTS_ITS_INTERFACE

extern "C" __attribute__((visibility("default"))) bool pc_find_video_codec(host::VideoCodec codec,
                                                                           std::string& error) {
  return host::FindCodec(codec, error);
}

extern "C" __attribute__((visibility("default"))) host::VideoEncoder* pc_open_video_encoder(
    const host::VideoStreamSettings& settings, std::string& error) {
  av_log_set_level(AV_LOG_QUIET);  // failures come back as one line each
  auto encoder = std::make_unique<host::FfmpegVideoEncoder>(settings);
  if (!encoder->Open(error)) return nullptr;
  return encoder.release();
}
