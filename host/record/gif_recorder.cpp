#include "host/record/gif_recorder.hpp"

#include <gif_lib.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "host/record/output_error.hpp"

namespace host {
namespace {

constexpr int kMaxDelay = 65535;  // hundredths: the field is 16 bits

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

int WriteToStream(GifFileType* gif, const GifByteType* bytes, int length) {
  auto* stream = static_cast<std::FILE*>(gif->UserData);
  return static_cast<int>(std::fwrite(bytes, 1, static_cast<std::size_t>(length), stream));
}

// Encoded images waiting to be written, a few a thread: enough to keep every thread busy,
// few enough to hold little memory.
constexpr std::size_t kQueuedPerThread = 3;

}  // namespace

GifRecorder::GifRecorder(std::filesystem::path path, CanvasSize canvas_size, CanvasShape shape)
    : path_(std::move(path)),
      canvas_width_(canvas_size.width),
      canvas_height_(canvas_size.height),
      canvas_(canvas_size, shape) {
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
  for (auto* rgb : {&pending_rgb_, &shown_rgb_}) rgb->resize(size);
  row_rgb_.resize(static_cast<std::size_t>(canvas_width_));
  dirty_rows_.resize(static_cast<std::size_t>(canvas_height_));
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

void GifRecorder::Draw(const pc::Frame& frame) {
  if (!canvas_.Draw(frame))
    throw OutputError(path_.string() + ": refresh " + std::to_string(frame.refresh_index) +
                      " has no proper picture (" + std::to_string(frame.width) + "x" +
                      std::to_string(frame.height) + ")");
}

void GifRecorder::Consume(const pc::Frame& frame) {
  BeginCall();
  last_time_ns_ = frame.time_ns;
  if (frame.refresh_index % 2 != 0) {
    canvas_.Skip(frame);
    return;
  }
  Draw(frame);
  TakeDrawnFrame(frame.time_ns);
}

void GifRecorder::Finish(const pc::Frame& final_frame) {
  BeginCall();
  Draw(final_frame);
  const int64_t until_final = Hundredths(final_frame.time_ns) - Hundredths(pending_time_ns_);
  if (TakeDrawnFrame(final_frame.time_ns))
    EmitPending(kFinalFrameHundredths);
  else
    EmitPending(std::max<int64_t>(until_final, 0) + kFinalFrameHundredths);
  Complete();
}

void GifRecorder::FinishWithoutFinalFrame() {
  BeginCall();
  if (pending_valid_) {
    const int64_t shown = Hundredths(last_time_ns_) - Hundredths(pending_time_ns_);
    EmitPending(std::max<int64_t>(shown, 0) + kFinalFrameHundredths);
  } else if (!emitted_any_) {
    // Nothing was kept: a black canvas keeps the file a picture.
    std::fill(pending_rgb_.begin(), pending_rgb_.end(), 0u);
    std::fill(dirty_rows_.begin(), dirty_rows_.end(), uint8_t{1});
    EmitPending(kFinalFrameHundredths);
  }
  Complete();
}

void GifRecorder::Complete() {
  while (encoders_.in_flight() > 0) WriteOldest();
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

// The border is black. A frame can bring 256 different colours, all of them in sight, and
// none black; a GIF frame holds at most 256, so the border then takes the darkest colour the
// frame shows (the lowest 299R+587G+114B, the first such palette entry).
uint32_t GifRecorder::BorderColour() const {
  if (!canvas_.shows_border()) return 0;
  const auto& colours = canvas_.colours();
  // Fewer than 256 colours in the palette cannot fill the table: the usual case, found
  // without looking at the pixels.
  std::array<uint32_t, 256> palette{};
  std::copy_n(colours.begin(), 256, palette.begin());
  std::sort(palette.begin(), palette.end());
  if (std::adjacent_find(palette.begin(), palette.end()) != palette.end()) return 0;
  if (std::binary_search(palette.begin(), palette.end(), 0u)) {
    // Black may be in sight; if it is not, the border stays black next to 255 colours at most.
    return 0;
  }
  std::array<bool, 257> used{};
  for (int y = 0; y < canvas_height_; ++y)
    for (const uint16_t index : canvas_.Row(y)) used[index] = true;
  if (std::count(used.begin(), used.begin() + 256, true) < 256) return 0;
  uint32_t darkest_colour = 0;
  int darkest = std::numeric_limits<int>::max();
  for (std::size_t i = 0; i < 256; ++i) {
    if (Brightness(colours[i]) < darkest) {
      darkest = Brightness(colours[i]);
      darkest_colour = colours[i];
    }
  }
  return darkest_colour;
}

bool GifRecorder::TakeDrawnFrame(int64_t time_ns) {
  const uint32_t border = BorderColour();
  // The frame drawn before showed the pending picture, so only the rows the canvas redrew
  // can differ from it; all of them when the border changed colour.
  const bool had_pending = pending_valid_;
  const bool everything = border != border_colour_ || !had_pending;
  border_colour_ = border;
  std::array<uint32_t, 257> colours = canvas_.colours();
  colours[RecordingCanvas::kBorder] = border;
  const auto changed = canvas_.changed_rows();
  const std::size_t width = static_cast<std::size_t>(canvas_width_);
  bool differs = false;
  for (std::size_t row = 0; row < static_cast<std::size_t>(canvas_height_); ++row) {
    if (!everything && changed[row] == 0) continue;
    const auto indices = canvas_.Row(static_cast<int>(row));
    for (std::size_t x = 0; x < width; ++x) row_rgb_[x] = colours[indices[x]];
    uint32_t* pending = pending_rgb_.data() + row * width;
    if (had_pending && std::memcmp(row_rgb_.data(), pending, width * sizeof(uint32_t)) == 0)
      continue;
    if (!differs) {
      // The pending picture is complete and its time known: out it goes before it changes.
      differs = true;
      if (had_pending) FlushPending(Hundredths(time_ns) - Hundredths(pending_time_ns_));
    }
    std::copy(row_rgb_.begin(), row_rgb_.end(), pending);
    dirty_rows_[row] = 1;
  }
  if (!differs) return false;  // shown on: a longer delay
  pending_valid_ = true;
  pending_time_ns_ = time_ns;
  return true;
}

void GifRecorder::FlushPending(int64_t delay_hundredths) {
  // A frame that rounds to no time at all is never seen; the next one is then stored
  // against what the file showed before it.
  if (delay_hundredths > 0) EmitPending(delay_hundredths);
  pending_valid_ = false;
}

GifRecorder::Rectangle GifRecorder::ChangedRectangle() const {
  if (!emitted_any_) return {0, 0, canvas_width_, canvas_height_};
  const std::size_t width = static_cast<std::size_t>(canvas_width_);
  int top = -1, bottom = -1, left = canvas_width_, right = -1;
  for (int y = 0; y < canvas_height_; ++y) {
    if (dirty_rows_[static_cast<std::size_t>(y)] == 0) continue;
    const uint32_t* now = pending_rgb_.data() + static_cast<std::size_t>(y) * width;
    const uint32_t* before = shown_rgb_.data() + static_cast<std::size_t>(y) * width;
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

GifImageBlock GifRecorder::Crop(const Rectangle& area, int delay_hundredths) {
  // The buffers of an image already written, so that large ones are not mapped afresh.
  GifImageBlock image;
  if (!spare_images_.empty()) {
    image = std::move(spare_images_.back());
    spare_images_.pop_back();
  }
  image.left = area.left;
  image.top = area.top;
  image.width = area.width;
  image.height = area.height;
  image.delay_hundredths = delay_hundredths;
  image.pixels.clear();
  image.before.clear();
  const std::size_t width = static_cast<std::size_t>(canvas_width_);
  const std::size_t count =
      static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height);
  image.pixels.reserve(count);
  if (emitted_any_) image.before.reserve(count);
  for (int y = area.top; y < area.top + area.height; ++y) {
    const std::size_t start =
        static_cast<std::size_t>(y) * width + static_cast<std::size_t>(area.left);
    const auto end = static_cast<std::ptrdiff_t>(start) + area.width;
    image.pixels.insert(image.pixels.end(),
                        pending_rgb_.begin() + static_cast<std::ptrdiff_t>(start),
                        pending_rgb_.begin() + end);
    if (emitted_any_)
      image.before.insert(image.before.end(),
                          shown_rgb_.begin() + static_cast<std::ptrdiff_t>(start),
                          shown_rgb_.begin() + end);
  }
  return image;
}

void GifRecorder::EmitPending(int64_t delay_hundredths) {
  const Rectangle area = ChangedRectangle();
  // Long delays go over several frames; the later ones repeat one pixel as it stands.
  const int64_t pieces = std::max<int64_t>(1, (delay_hundredths + kMaxDelay - 1) / kMaxDelay);
  const int64_t base = delay_hundredths / pieces;
  const int64_t extra = delay_hundredths % pieces;
  for (int64_t piece = 0; piece < pieces; ++piece) {
    const int delay = static_cast<int>(base + (piece < extra ? 1 : 0));
    Encode(Crop(piece == 0 ? area : Rectangle{0, 0, 1, 1}, delay));
    if (piece == 0) {
      const std::size_t width = static_cast<std::size_t>(canvas_width_);
      for (std::size_t row = 0; row < dirty_rows_.size(); ++row) {
        if (dirty_rows_[row] == 0) continue;
        std::copy_n(pending_rgb_.data() + row * width, width, shown_rgb_.data() + row * width);
        dirty_rows_[row] = 0;
      }
      emitted_any_ = true;
    }
  }
}

void GifRecorder::Encode(GifImageBlock image) {
  encoders_.Submit([image = std::move(image)]() mutable {
    EncodedImage encoded{EncodeGifImage(image), std::move(image)};
    return encoded;
  });
  while (encoders_.in_flight() > kQueuedPerThread * encoders_.threads()) WriteOldest();
}

void GifRecorder::WriteOldest() {
  EncodedImage encoded;
  try {
    encoded = encoders_.TakeOldest();
  } catch (const GifEncodeError& e) {
    Fail(e.what());
  }
  const std::vector<uint8_t>& bytes = encoded.bytes;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_.stream()) != bytes.size())
    Fail("cannot write a frame");
  spare_images_.push_back(std::move(encoded.image));
}

}  // namespace host
