/*
 * Opens the container, picks its best video stream and copies that stream's properties, then feeds
 * its packets to the decoder and converts the wanted frames with swscale. A failure before
 * decoding starts returns at once with only the error set. A packet the decoder refuses is noted
 * in the error, but reading goes on, so counts and pictures can be filled beside an error.
 */
#pragma once
// A video file read back with FFmpeg's libraries, as a player would: the stream's
// properties, and its pictures as 0x00RRGGBB pixels (BT.709 limited range for 4:2:0).

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace testing_support {

struct DecodedVideo {
  std::string error;  // empty when the whole file decoded
  std::string codec;  // "h264", "vp9", "ffv1"
  std::string pixel_format;
  std::string profile;  // "High", "Profile 0", ...
  int width = 0, height = 0;
  AVRational frame_rate{0, 1};  // r_frame_rate
  // The shape a player shows: the width and height through the sample aspect ratio that the
  // container or the stream gives.
  AVRational display_aspect{0, 1};
  AVColorSpace colour_space = AVCOL_SPC_UNSPECIFIED;
  AVColorRange colour_range = AVCOL_RANGE_UNSPECIFIED;
  double duration_seconds = 0;                  // the end of the last picture
  int frame_count = 0;                          // pictures decoded
  // Each picture is width times height pixels, row by row from the top with no padding.
  std::vector<std::vector<uint32_t>> pictures;  // those asked for, in order
};

// Decodes every picture of `path`; keeps those whose number is in `keep` (all when
// `keep_all`).
inline DecodedVideo DecodeVideo(const std::filesystem::path& path, const std::set<int>& keep,
                                bool keep_all = false) {
  DecodedVideo out;
  AVFormatContext* opened = nullptr;
  if (avformat_open_input(&opened, path.c_str(), nullptr, nullptr) < 0) {
    out.error = "cannot open";
    return out;
  }
  // FFmpeg's closing functions take the address of a pointer in order to null it, so each deleter
  // passes the address of its own copy.
  std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> format(
      opened, [](AVFormatContext* f) { avformat_close_input(&f); });
  if (avformat_find_stream_info(format.get(), nullptr) < 0) {
    out.error = "no stream info";
    return out;
  }
  const int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (index < 0) {
    out.error = "no video stream";
    return out;
  }
  AVStream* stream = format->streams[index];
  const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
  std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> codec(
      avcodec_alloc_context3(decoder), [](AVCodecContext* c) { avcodec_free_context(&c); });
  avcodec_parameters_to_context(codec.get(), stream->codecpar);
  if (avcodec_open2(codec.get(), decoder, nullptr) < 0) {
    out.error = "cannot open the decoder";
    return out;
  }
  out.codec = avcodec_get_name(stream->codecpar->codec_id);
  if (const char* profile =
          avcodec_profile_name(stream->codecpar->codec_id, stream->codecpar->profile))
    out.profile = profile;
  out.width = stream->codecpar->width;
  out.height = stream->codecpar->height;
  out.frame_rate = stream->r_frame_rate;
  const AVRational sample_aspect = av_guess_sample_aspect_ratio(format.get(), stream, nullptr);
  // An unknown sample aspect has numerator 0 and leaves the display aspect at 0/1. Otherwise
  // 720x400 with samples of 20:27 gives 14400:10800, reduced to 4:3.
  if (sample_aspect.num > 0)
    av_reduce(&out.display_aspect.num, &out.display_aspect.den,
              int64_t{out.width} * sample_aspect.num, int64_t{out.height} * sample_aspect.den,
              1 << 20);
  out.colour_space = stream->codecpar->color_space;
  out.colour_range = stream->codecpar->color_range;
  const char* format_name =
      av_get_pix_fmt_name(static_cast<AVPixelFormat>(stream->codecpar->format));
  out.pixel_format = format_name != nullptr ? format_name : "";

  std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(),
                                                        [](AVPacket* p) { av_packet_free(&p); });
  std::unique_ptr<AVFrame, void (*)(AVFrame*)> frame(av_frame_alloc(),
                                                     [](AVFrame* f) { av_frame_free(&f); });
  SwsContext* scaler = nullptr;
  // Counted in the stream's time base; the maximum keeps the latest end seen.
  int64_t end_pts = 0;
  auto take_frames = [&]() {
    // One packet may yield no frame or several, so this takes frames until the decoder wants more
    // input or has ended.
    while (avcodec_receive_frame(codec.get(), frame.get()) == 0) {
      const int64_t duration = frame->pkt_duration > 0 ? frame->pkt_duration : 0;
      end_pts = std::max(end_pts, frame->best_effort_timestamp + duration);
      // Pictures are numbered from 0 in the order the decoder gives them, and skipped ones count
      // too.
      if (keep_all || keep.count(out.frame_count) != 0) {
        // Reuses the scaler while frame size and format stay the same, and replaces it when they
        // change.
        scaler = sws_getCachedContext(
            scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
            frame->width, frame->height, AV_PIX_FMT_BGR0, SWS_POINT, nullptr, nullptr, nullptr);
        // The encoder wrote BT.709 limited range; read it back the same way.
        const int* coefficients = sws_getCoefficients(SWS_CS_ITU709);
        // The 0 marks the source as limited range and the 1 the result as full, so luma 16 becomes
        // 0 and 235 becomes 255. Brightness 0 with contrast and saturation of 1 << 16 (1.0 in
        // 16.16 fixed point) changes nothing else.
        sws_setColorspaceDetails(scaler, coefficients, 0, coefficients, 1, 0, 1 << 16, 1 << 16);
        std::vector<uint32_t> pixels(static_cast<std::size_t>(frame->width) *
                                     static_cast<std::size_t>(frame->height));
        uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(pixels.data())};
        const int strides[1] = {frame->width * 4};
        sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
        // BGR0 stores blue, green, red and a filler byte. Bytes 55 FF FF and filler read on a
        // little-endian host as xxFFFF55h, and the mask clears the filler so that pixels compare
        // equal.
        for (uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
        out.pictures.push_back(std::move(pixels));
      }
      ++out.frame_count;
      av_frame_unref(frame.get());
    }
  };
  while (av_read_frame(format.get(), packet.get()) >= 0) {
    if (packet->stream_index == index) {
      if (avcodec_send_packet(codec.get(), packet.get()) < 0)
        out.error = "a packet does not decode";
      // Emptying the decoder after each packet leaves it ready to accept the next one.
      take_frames();
    }
    // Packets of other streams hold buffers too, so each is released before the next read.
    av_packet_unref(packet.get());
  }
  // A null packet starts draining: a decoder that reorders frames still holds the last ones, which
  // would otherwise be missing from the count and the duration.
  avcodec_send_packet(codec.get(), nullptr);
  take_frames();
  sws_freeContext(scaler);
  // With a time base of 1/30, a last frame at 59 lasting 1 ends at 60, which is 2 seconds.
  out.duration_seconds = static_cast<double>(end_pts) * av_q2d(stream->time_base);
  return out;
}

}  // namespace testing_support
