#include "host/record/gif_recorder.hpp"

#include <gif_lib.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "host/record/output_error.hpp"

namespace host {
namespace {

constexpr int kMaxDelay = 65535;  // hundredths: the field is 16 bits

uint32_t Pack(const pc::Rgb& colour) {
  return static_cast<uint32_t>(colour.red) << 16 | static_cast<uint32_t>(colour.green) << 8 |
         colour.blue;
}

GifColorType Unpack(uint32_t packed) {
  return GifColorType{static_cast<GifByteType>(packed >> 16), static_cast<GifByteType>(packed >> 8),
                      static_cast<GifByteType>(packed)};
}

// Perceived brightness, scaled by 1000.
int Brightness(uint32_t packed) {
  return 299 * static_cast<int>((packed >> 16) & 0xFF) +
         587 * static_cast<int>((packed >> 8) & 0xFF) + 114 * static_cast<int>(packed & 0xFF);
}

// An emulated time as a count of hundredths, rounded to nearest.
int64_t Hundredths(int64_t time_ns) {
  constexpr int64_t kNsPerHundredth = 10'000'000;
  const int64_t shifted = time_ns + kNsPerHundredth / 2;
  int64_t quotient = shifted / kNsPerHundredth;
  if (shifted % kNsPerHundredth < 0) --quotient;  // floor for times before zero
  return quotient;
}

// The whole factor a mode gets on a native canvas: the largest that fits (at least 1).
int WholeFactor(int canvas_width, int canvas_height, int width, int height) {
  return std::max(1, std::min(canvas_width / width, canvas_height / height));
}

int WriteToStream(GifFileType* gif, const GifByteType* bytes, int length) {
  auto* stream = static_cast<std::FILE*>(gif->UserData);
  return static_cast<int>(std::fwrite(bytes, 1, static_cast<std::size_t>(length), stream));
}

struct ColorMapDeleter {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

}  // namespace

GifRecorder::GifRecorder(std::filesystem::path path, CanvasSize canvas_size, CanvasShape shape)
    : path_(std::move(path)), shape_(shape) {
  canvas_width_ = canvas_size.width;
  canvas_height_ = canvas_size.height;
  if (canvas_width_ > std::numeric_limits<uint16_t>::max() ||
      canvas_height_ > std::numeric_limits<uint16_t>::max())
    throw OutputError(path_.string() + ": " + std::to_string(canvas_width_) + "x" +
                      std::to_string(canvas_height_) + " is too large for a GIF");
  if (auto opened = file_.Open(path_); !opened) throw OutputError(opened.error().message);

  int code = 0;
  gif_.reset(EGifOpen(file_.stream(), WriteToStream, &code));
  if (gif_ == nullptr) throw OutputError(path_.string() + ": " + GifErrorString(code));
  EGifSetGifVersion(gif_.get(), true);
  // No global colour table: every frame brings its own.
  if (EGifPutScreenDesc(gif_.get(), canvas_width_, canvas_height_, 8, 0, nullptr) == GIF_ERROR)
    Fail("cannot write the header");
  // Loop forever.
  static const char kApplication[] = "NETSCAPE2.0";
  const GifByteType loop[3] = {1, 0, 0};
  if (EGifPutExtensionLeader(gif_.get(), APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_.get(), 11, kApplication) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_.get(), 3, loop) == GIF_ERROR ||
      EGifPutExtensionTrailer(gif_.get()) == GIF_ERROR)
    Fail("cannot write the header");

  const std::size_t size =
      static_cast<std::size_t>(canvas_width_) * static_cast<std::size_t>(canvas_height_);
  for (Canvas* canvas : {&pending_, &scratch_}) {
    canvas->source.resize(size);
    canvas->rgb.resize(size);
  }
  emitted_rgb_.resize(size);
  line_.resize(static_cast<std::size_t>(canvas_width_));
}

void GifRecorder::GifCloser::operator()(GifFileType* gif) const {
  int code = 0;
  EGifCloseFile(gif, &code);  // an unfinished file's trailer goes into the temporary
}

GifRecorder::~GifRecorder() = default;

void GifRecorder::Fail(const std::string& what) {
  failed_ = true;
  std::string message = path_.string() + ": " + what;
  if (gif_ != nullptr && gif_->Error != 0)
    message += std::string(": ") + GifErrorString(gif_->Error);
  throw OutputError(message);
}

void GifRecorder::BeginCall() {
  if (failed_) throw OutputError(path_.string() + ": the recording failed earlier");
  if (complete_) throw OutputError(path_.string() + ": the recording is already complete");
}

void GifRecorder::Consume(const pc::Frame& frame) {
  BeginCall();
  last_time_ns_ = frame.time_ns;
  if (frame.refresh_index % 2 != 0) return;
  Render(frame, scratch_);
  if (pending_.valid && scratch_.rgb == pending_.rgb) return;  // shown on: a longer delay
  if (pending_.valid) FlushPending(Hundredths(scratch_.time_ns) - Hundredths(pending_.time_ns));
  std::swap(pending_, scratch_);
}

void GifRecorder::Finish(const pc::Frame& final_frame) {
  BeginCall();
  Render(final_frame, scratch_);
  const int64_t until_final = Hundredths(scratch_.time_ns) - Hundredths(pending_.time_ns);
  if (pending_.valid && scratch_.rgb == pending_.rgb) {
    Emit(pending_, std::max<int64_t>(until_final, 0) + kFinalFrameHundredths);
  } else {
    if (pending_.valid) FlushPending(until_final);
    Emit(scratch_, kFinalFrameHundredths);
  }
  Complete();
}

void GifRecorder::FinishWithoutFinalFrame() {
  BeginCall();
  if (pending_.valid) {
    const int64_t shown = Hundredths(last_time_ns_) - Hundredths(pending_.time_ns);
    Emit(pending_, std::max<int64_t>(shown, 0) + kFinalFrameHundredths);
  } else if (!emitted_any_) {
    RenderBlack(scratch_);  // nothing was kept: a black canvas keeps the file a picture
    Emit(scratch_, kFinalFrameHundredths);
  }
  Complete();
}

void GifRecorder::Complete() {
  int code = 0;
  const int result = EGifCloseFile(gif_.release(), &code);
  if (result == GIF_ERROR) {
    failed_ = true;
    throw OutputError(path_.string() + ": cannot write: " + GifErrorString(code));
  }
  if (auto committed = file_.Commit(); !committed) {
    failed_ = true;
    throw OutputError(committed.error().message);
  }
  complete_ = true;
}

void GifRecorder::RenderBlack(Canvas& canvas) const {
  std::fill(canvas.source.begin(), canvas.source.end(), kBorder);
  canvas.colours.fill(0);
  std::fill(canvas.rgb.begin(), canvas.rgb.end(), 0u);
  canvas.time_ns = last_time_ns_;
  canvas.valid = true;
}

void GifRecorder::Render(const pc::Frame& frame, Canvas& canvas) const {
  if (!frame.IsWellFormed())
    throw OutputError(path_.string() + ": refresh " + std::to_string(frame.refresh_index) +
                      " has no proper picture (" + std::to_string(frame.width) + "x" +
                      std::to_string(frame.height) + ")");

  // Where the frame lands: an image of image_width x image_height at (left, top), which
  // may reach past the canvas (then it is cropped) or leave a border.
  int64_t image_width = canvas_width_, image_height = canvas_height_;
  int64_t left = 0, top = 0;
  if (shape_ == CanvasShape::kNative) {
    const int factor = WholeFactor(canvas_width_, canvas_height_, frame.width, frame.height);
    image_width = static_cast<int64_t>(frame.width) * factor;
    image_height = static_cast<int64_t>(frame.height) * factor;
    left = (canvas_width_ - image_width) / 2;
    top = (canvas_height_ - image_height) / 2;
  }

  // Nearest neighbour over the image, as in ScaleFrame.
  std::vector<int>& columns = columns_;
  columns.assign(static_cast<std::size_t>(canvas_width_), -1);
  bool border = false;
  for (int cx = 0; cx < canvas_width_; ++cx) {
    const int64_t x = cx - left;
    if (x >= 0 && x < image_width)
      columns[static_cast<std::size_t>(cx)] = NearestSource(x, image_width, frame.width);
    else
      border = true;
  }

  bool used[256] = {};
  uint16_t* out = canvas.source.data();
  for (int cy = 0; cy < canvas_height_; ++cy) {
    const int64_t y = cy - top;
    if (y < 0 || y >= image_height) {
      std::fill(out, out + canvas_width_, kBorder);
      out += canvas_width_;
      border = true;
      continue;
    }
    const auto line = frame.ScanLine(NearestSource(y, image_height, frame.scan_lines));
    for (int cx = 0; cx < canvas_width_; ++cx) {
      const int column = columns[static_cast<std::size_t>(cx)];
      if (column < 0) {
        *out++ = kBorder;
      } else {
        const uint8_t index = line[static_cast<std::size_t>(column)];
        used[index] = true;
        *out++ = index;
      }
    }
  }

  for (std::size_t i = 0; i < 256; ++i) canvas.colours[i] = Pack(frame.colours[i]);
  // The border is black. A frame can bring 256 different colours, all of them in sight,
  // and none black; a GIF frame holds at most 256, so the border then takes the darkest
  // colour the frame shows (the lowest 299R+587G+114B, the first such palette entry).
  uint32_t border_colour = 0;
  if (border) {
    std::array<uint32_t, 256> shown{};
    std::size_t count = 0;
    for (std::size_t i = 0; i < 256; ++i)
      if (used[i]) shown[count++] = canvas.colours[i];
    std::sort(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(count));
    const auto end = std::unique(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(count));
    const bool has_black = std::binary_search(shown.begin(), end, 0u);
    if (!has_black && end - shown.begin() == 256) {
      int darkest = std::numeric_limits<int>::max();
      for (std::size_t i = 0; i < 256; ++i) {
        if (used[i] && Brightness(canvas.colours[i]) < darkest) {
          darkest = Brightness(canvas.colours[i]);
          border_colour = canvas.colours[i];
        }
      }
    }
  }
  canvas.colours[kBorder] = border_colour;

  const std::size_t size = canvas.source.size();
  for (std::size_t i = 0; i < size; ++i) canvas.rgb[i] = canvas.colours[canvas.source[i]];
  canvas.time_ns = frame.time_ns;
  canvas.valid = true;
}

void GifRecorder::FlushPending(int64_t delay_hundredths) {
  // A frame that rounds to no time at all is never seen; the next one is then stored
  // against what the file showed before it.
  if (delay_hundredths > 0) Emit(pending_, delay_hundredths);
  pending_.valid = false;
}

GifRecorder::Rectangle GifRecorder::ChangedRectangle(const Canvas& canvas) const {
  if (!emitted_any_) return {0, 0, canvas_width_, canvas_height_};
  const std::size_t width = static_cast<std::size_t>(canvas_width_);
  int top = -1, bottom = -1, left = canvas_width_, right = -1;
  for (int y = 0; y < canvas_height_; ++y) {
    const uint32_t* now = canvas.rgb.data() + static_cast<std::size_t>(y) * width;
    const uint32_t* before = emitted_rgb_.data() + static_cast<std::size_t>(y) * width;
    if (std::memcmp(now, before, width * sizeof(uint32_t)) == 0) continue;
    if (top < 0) top = y;
    bottom = y;
    int x = 0;
    while (now[x] == before[x]) ++x;
    left = std::min(left, x);
    x = canvas_width_ - 1;
    while (now[x] == before[x]) --x;
    right = std::max(right, x);
  }
  if (top < 0) return {0, 0, 1, 1};  // unchanged: one pixel, as it was
  return {left, top, right - left + 1, bottom - top + 1};
}

void GifRecorder::Emit(Canvas& canvas, int64_t delay_hundredths) {
  const Rectangle area = ChangedRectangle(canvas);
  // Long delays go over several frames; the later ones repeat one pixel as it stands.
  const int64_t pieces = std::max<int64_t>(1, (delay_hundredths + kMaxDelay - 1) / kMaxDelay);
  const int64_t base = delay_hundredths / pieces;
  const int64_t extra = delay_hundredths % pieces;
  for (int64_t piece = 0; piece < pieces; ++piece) {
    const int delay = static_cast<int>(base + (piece < extra ? 1 : 0));
    WriteImage(piece == 0 ? area : Rectangle{0, 0, 1, 1}, canvas, delay);
  }
  std::swap(emitted_rgb_, canvas.rgb);  // `canvas` is done with; Render refills it
  emitted_any_ = true;
}

void GifRecorder::WriteGraphicsControl(int delay_hundredths) {
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = delay_hundredths;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType bytes[4];
  const std::size_t length = EGifGCBToExtension(&control, bytes);
  if (EGifPutExtension(gif_.get(), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), bytes) ==
      GIF_ERROR)
    Fail("cannot write a frame");
}

void GifRecorder::WriteImage(const Rectangle& area, const Canvas& canvas, int delay_hundredths) {
  const std::size_t width = static_cast<std::size_t>(canvas_width_);
  // The local colour table: exactly the colours the area shows, in order of palette
  // index, padded to the power of two GIF asks for.
  bool used[257] = {};
  for (int y = area.top; y < area.top + area.height; ++y) {
    const uint16_t* row = canvas.source.data() + static_cast<std::size_t>(y) * width;
    for (int x = area.left; x < area.left + area.width; ++x) used[row[x]] = true;
  }
  std::array<uint8_t, 257> table_index{};
  std::array<GifColorType, 256> table{};
  std::array<uint32_t, 256> packed{};
  int count = 0;
  for (std::size_t source = 0; source < 257; ++source) {
    if (!used[source]) continue;
    const uint32_t colour = canvas.colours[source];
    int slot = 0;
    while (slot < count && packed[static_cast<std::size_t>(slot)] != colour) ++slot;
    if (slot == count) {
      if (count == 256) Fail("more than 256 colours in one frame");
      packed[static_cast<std::size_t>(count)] = colour;
      table[static_cast<std::size_t>(count)] = Unpack(colour);
      ++count;
    }
    table_index[source] = static_cast<uint8_t>(slot);
  }
  int table_size = 2;
  while (table_size < count) table_size *= 2;
  const std::unique_ptr<ColorMapObject, ColorMapDeleter> map(
      GifMakeMapObject(table_size, table.data()));
  if (!map) Fail("out of memory");

  WriteGraphicsControl(delay_hundredths);
  if (EGifPutImageDesc(gif_.get(), area.left, area.top, area.width, area.height, false,
                       map.get()) == GIF_ERROR)
    Fail("cannot write a frame");
  for (int y = area.top; y < area.top + area.height; ++y) {
    const uint16_t* row = canvas.source.data() + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < area.width; ++x)
      line_[static_cast<std::size_t>(x)] = table_index[row[area.left + x]];
    if (EGifPutLine(gif_.get(), line_.data(), area.width) == GIF_ERROR)
      Fail("cannot write a frame");
  }
}

}  // namespace host
