#pragma once
// What --record makes of its target: one row a kind of recording (kRecordFormats), which
// the session, --help, the messages and the tests read; and the one canvas each kind draws
// every frame of a run onto.
//
//   target                          recording     canvas
//   FILE.gif, -, a FIFO or device   GIF           4:3 640N x 480N (--native: 720N x 400N)
//   FILE.webp                       WebP          4:3 640N x 480N (--native: 720N x 400N)
//   FILE.mp4, FILE.webm             H.264, VP9    4:3 320N x 240N, N = 5 unless --scale
//                                                 (--native: 720N x 400N, N = 3 unless --scale)
//   FILE.mkv                        FFV1          native 720N x 400N (--aspect: 640N x 480N)
//   anything else                   PNG frames    each frame's own size (see ScaleFrame)
//
// N is --scale, 1 unless given. On a native canvas every mode shows at the largest whole
// factor that fits, centred on black (mode 13h at 2N, text at N); on a 4:3 canvas every mode
// fills it, as the monitor showed it.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "host/record/video_encoder.hpp"
#include "host/word_list.hpp"

namespace host {

enum class RecordFormat { kPngFrames, kGif, kWebp, kMp4, kWebm, kMkv };

// Which recorder writes a kind (the session makes it).
enum class Recorder { kPngSequence, kGif, kWebp, kVideo };

// How a kind sizes its canvas (CanvasSizeFor).
enum class CanvasRule {
  kFrameSize,  // each frame at its own size (PNG frames)
  kPicture,    // 4:3 640N x 480N, native 720N x 400N
  kVideo,      // 4:3 320N x 240N, N = 5 unless --scale; native 720N x 400N, N = 3 unless --scale
};

struct RecordFormatInfo {
  RecordFormat format;
  std::string_view extension;  // ".gif", in any case; empty: a folder of PNG frames
  std::string_view name;       // "GIF", in help and messages
  std::string_view help_note;  // after FILE.ext in --help: "(lossless)"
  std::string_view a_file;     // "an MP4", in messages
  // A file people share: the 4:3 picture unless --native; the others native unless --aspect.
  bool shared;
  CanvasRule canvas;
  Recorder recorder;
  VideoCodec codec;  // for Recorder::kVideo
  bool takes_rate;   // --rate: at most so many frames a second
  bool lossy_video;  // --video-quality and --chroma
  bool streams;      // can be written to a pipe or a device, not only a file it seeks in
};

// Every kind of recording, in the order help and messages list them.
inline constexpr std::array<RecordFormatInfo, 6> kRecordFormats = {{
    {RecordFormat::kPngFrames, "", "PNG frames", "", "PNG frames", false, CanvasRule::kFrameSize,
     Recorder::kPngSequence, VideoCodec::kFfv1, false, false, false},
    {RecordFormat::kGif, ".gif", "GIF", "", "a GIF", true, CanvasRule::kPicture, Recorder::kGif,
     VideoCodec::kFfv1, false, false, true},
    {RecordFormat::kWebp, ".webp", "WebP", "", "a WebP", true, CanvasRule::kPicture,
     Recorder::kWebp, VideoCodec::kFfv1, true, false, true},
    {RecordFormat::kMp4, ".mp4", "MP4", "", "an MP4", true, CanvasRule::kVideo, Recorder::kVideo,
     VideoCodec::kH264, true, true, false},
    {RecordFormat::kWebm, ".webm", "WebM", "", "a WebM", true, CanvasRule::kVideo, Recorder::kVideo,
     VideoCodec::kVp9, true, true, true},
    {RecordFormat::kMkv, ".mkv", "MKV", "(lossless)", "an MKV", false, CanvasRule::kPicture,
     Recorder::kVideo, VideoCodec::kFfv1, true, false, false},
}};

constexpr const RecordFormatInfo& InfoOf(RecordFormat format) {
  for (const RecordFormatInfo& info : kRecordFormats)
    if (info.format == format) return info;
  return kRecordFormats[0];
}

// The names of the kinds `which` picks, as "MP4 and WebM" (`last`: "and" or "or").
template <typename Which>
std::string RecordFormatNames(Which which, std::string_view last = "and") {
  std::vector<std::string_view> names;
  for (const RecordFormatInfo& info : kRecordFormats)
    if (which(info)) names.push_back(info.name);
  return WordList(
      names, [](std::string_view name) { return name; }, last);
}

// "FILE.gif, FILE.webp, FILE.mp4, FILE.webm or FILE.mkv", for messages.
std::string RecordFileNames();
// "FILE.gif, FILE.webp, ..., FILE.mkv (lossless)", for --help.
std::string RecordFileHelp();
// The canvas each kind gets without --scale, for --help: "GIF and WebP 640x480, MP4 and WebM
// 1600x1200, PNG frames and MKV at their own size".
std::string DefaultCanvasHelp();

// Why `target` cannot be a folder of PNG frames: it ends in an extension that no recording
// has (out.avi, frames.png), is not a folder already and does not end in "/". Empty where it
// can; `one_picture` says how the program saves a single picture, for a name ending in .png.
std::string CheckFramesFolderName(const std::string& target, std::string_view one_picture);

// Whether `name` ends in `extension` (".gif"), in any case.
bool HasExtension(std::string_view name, std::string_view extension);

// By the target's name (extensions in any case); standard output ("-"), a FIFO or a device
// takes the one stream a GIF is.
RecordFormat RecordFormatFor(const std::string& target);

// Whether the format is a file people share, shown 4:3 by default.
constexpr bool IsSharedFormat(RecordFormat format) {
  return InfoOf(format).shared;
}

enum class CanvasShape {
  kNative,     // whole factors of each mode's own pixels, centred on black
  kFourThree,  // the 4:3 picture the monitor showed
};

// Shared formats are 4:3 unless `native` (--native); the others native unless `aspect`
// (--aspect).
constexpr CanvasShape ShapeFor(RecordFormat format, bool aspect, bool native) {
  if (IsSharedFormat(format)) return native ? CanvasShape::kNative : CanvasShape::kFourThree;
  return aspect ? CanvasShape::kFourThree : CanvasShape::kNative;
}

struct CanvasSize {
  int width = 0, height = 0;
  bool operator==(const CanvasSize&) const = default;
};

// The canvas of a recording into one file (not PNG frames); `scale` 0 when not given.
CanvasSize CanvasSizeFor(RecordFormat format, CanvasShape shape, int scale);

}  // namespace host
