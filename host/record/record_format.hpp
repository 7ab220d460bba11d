#pragma once
// What --record makes of its target, and the one canvas each kind of recording draws every
// frame of a run onto. Defined here once; --help and the manual say the same.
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

namespace host {

enum class RecordFormat { kPngFrames, kGif, kWebp, kMp4, kWebm, kMkv };

// The file names --record knows, by extension (in any case); any other target is a folder.
struct RecordFileKind {
  std::string_view extension;
  RecordFormat format;
};
inline constexpr std::array<RecordFileKind, 5> kRecordFileKinds = {{
    {".gif", RecordFormat::kGif},
    {".webp", RecordFormat::kWebp},
    {".mp4", RecordFormat::kMp4},
    {".webm", RecordFormat::kWebm},
    {".mkv", RecordFormat::kMkv},
}};

// "FILE.gif, FILE.webp, FILE.mp4, FILE.webm or FILE.mkv", for messages.
std::string RecordFileNames();

// Why `target` cannot be a folder of PNG frames: it ends in an extension that no recording
// has (out.avi, frames.png), is not a folder already and does not end in "/". Empty where it
// can; `one_picture` says how the program saves a single picture, for a name ending in .png.
std::string CheckFramesFolderName(const std::string& target, std::string_view one_picture);

// Whether `name` ends in `extension` (".gif"), in any case.
bool HasExtension(std::string_view name, std::string_view extension);

// By the target's name (extensions in any case); standard output ("-"), a FIFO or a device
// takes the one stream a GIF is.
RecordFormat RecordFormatFor(const std::string& target);

// Whether the format is a file people share (GIF, WebP, MP4, WebM), shown 4:3 by default.
constexpr bool IsSharedFormat(RecordFormat format) {
  return format == RecordFormat::kGif || format == RecordFormat::kWebp ||
         format == RecordFormat::kMp4 || format == RecordFormat::kWebm;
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
