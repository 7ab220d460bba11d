#pragma once
// What a video recording asks of an encoder: a stream of pictures at a constant frame rate,
// encoded and written to an open file. The encoders (FFmpeg's libraries) live in a module of
// their own, pcvideo.so (see host/program_module.hpp), so that only a run that records a
// video loads them; this is all the two sides share. Nothing throws across it: failures come
// back as false with a one-line `error` that does not name the file (the caller does).

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "platform/video/video_modes.hpp"

namespace host {

enum class VideoCodec {
  kH264,  // in MP4; 4:2:0 or 4:4:4, BT.709 limited range
  kVp9,   // in WebM; 4:2:0 or 4:4:4, BT.709 limited range
  kFfv1,  // in Matroska; lossless bgr0 (0x00RRGGBB words), the canvas bit for bit
};

// How H.264 and VP9 trade size for fidelity and speed (--video-quality); FFV1 is lossless.
enum class VideoQuality {
  kSmall,     // about half the standard size, softer colour edges
  kStandard,  // sized for sites people upload to
  kHigh,      // near lossless to the eye, several times the size, the fastest encode
};

// How finely H.264 and VP9 keep colour (--chroma): one colour sample for each 2x2 block of
// pixels, which every player shows, or one for every pixel (H.264 High 4:4:4, VP9 profile 1),
// which keeps the colour of sharp pixel edges but fewer players show.
enum class ChromaSampling {
  kHalf,  // 4:2:0
  kFull,  // 4:4:4
};

struct VideoStreamSettings {
  VideoCodec codec = VideoCodec::kH264;
  VideoQuality quality = VideoQuality::kStandard;
  ChromaSampling chroma = ChromaSampling::kHalf;  // H.264 and VP9
  int width = 0, height = 0;                      // even for 4:2:0
  pc::RefreshRate rate{};  // pictures a second; the stream's time base is its inverse
  std::FILE* stream = nullptr;
  bool seekable = false;  // false only for a WebM, which then streams
  // The file `stream` writes, for a second pass that reads it back (an MP4's index moved to
  // the front); empty for none.
  std::string reread_path;
};

// Where the next picture is written: 4:2:0 or 4:4:4 planes Y, U, V, or one plane of bgr0
// words.
struct VideoPicture {
  uint8_t* planes[3] = {};
  int strides[3] = {};
};

class VideoEncoder {
 public:
  virtual ~VideoEncoder() = default;

  // The picture the next Submit sends, holding the one submitted last (all black at first)
  // in every row that `rewritten_rows` does not flag (1): only what changed needs writing.
  // In 4:2:0 a chroma row keeps its content only when neither of its two rows is flagged.
  // Valid until Submit.
  virtual bool Picture(std::span<const uint8_t> rewritten_rows, VideoPicture& picture,
                       std::string& error) = 0;
  // Sends the picture as stream tick `tick` (ticks rise by one each call; the picture shows
  // until the next tick). Encoding goes on beside the caller.
  virtual bool Submit(int64_t tick, std::string& error) = 0;
  // Ends the stream after the picture submitted last and completes the file (left open for
  // the caller to close).
  virtual bool Finish(std::string& error) = 0;
};

// Whether the module can encode `codec` (FFmpeg's libraries may be built without it).
using FindVideoCodecFunction = bool (*)(VideoCodec codec, std::string& error);
inline constexpr const char* kFindVideoCodecSymbol = "pc_find_video_codec";
using OpenVideoEncoderFunction = VideoEncoder* (*)(const VideoStreamSettings& settings,
                                                   std::string& error);
inline constexpr const char* kOpenVideoEncoderSymbol = "pc_open_video_encoder";
inline constexpr const char* kVideoModuleName = "pcvideo.so";

}  // namespace host
