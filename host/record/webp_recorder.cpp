#include "host/record/webp_recorder.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "host/output/output_error.hpp"
#include "host/process.hpp"
#include "host/record/animation_encoders.hpp"
#include "host/record/stream_ticks.hpp"

namespace host {
namespace {

constexpr int kLargestSide = 16384;             // of a lossless WebP image
constexpr int64_t kLongestDuration = 0xFFFFFF;  // milliseconds: the field is 24 bits
constexpr uint32_t kOpaque = 0xFF000000;
constexpr std::size_t kWaitingPerThread =
    8;  // frames given to each encoder and not yet taken, at most
// Beyond this many encoders the main thread cannot keep them busy.
constexpr unsigned kMostEncoders = 16;

unsigned EncodersFor(int threads) {
  if (threads > 0) return static_cast<unsigned>(threads);
  // One a core but the one that emulates and draws.
  return std::max(1u, OrderedPool<EncodedWebpImage>::ThreadsForCores(kMostEncoders + 1) - 1);
}

}  // namespace

WebpRecorder::WebpRecorder(std::filesystem::path path, CanvasSize size, CanvasShape shape,
                           int threads)
    : state_(std::move(path)), canvas_(size, shape), encoders_(EncodersFor(threads)) {
  if (size.width > kLargestSide || size.height > kLargestSide)
    throw OutputError(state_.path().string() + ": " + std::to_string(size.width) + "x" +
                      std::to_string(size.height) + " is too large for a WebP");
  std::string error;
  webp_encoders_ = LoadAnimationEncoders(error);
  if (webp_encoders_ == nullptr) throw OutputError(state_.path().string() + ": " + error);
  if (auto opened = file_.Open(state_.path()); !opened) throw OutputError(opened.error().message);
  const std::size_t pixels =
      static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
  shown_.assign(pixels, RecordingCanvas::kBorder);  // black
  KeepLargeBlocksInTheHeap();  // the encoder takes and frees megabytes for every frame
}

WebpRecorder::~WebpRecorder() = default;

int64_t WebpRecorder::Milliseconds(int64_t time_ns) const {
  constexpr int64_t kNsPerMs = 1'000'000;
  if (ticks_ && time_ns >= origin_ns_)
    return (TickStartNs(*ticks_, TickAt(*ticks_, time_ns - origin_ns_)) + kNsPerMs / 2) / kNsPerMs;
  const int64_t shifted = time_ns - origin_ns_ + kNsPerMs / 2;
  int64_t quotient = shifted / kNsPerMs;
  if (shifted % kNsPerMs < 0) --quotient;  // floor for times before the first frame
  return quotient;
}

void WebpRecorder::Draw(const pc::Frame& frame) {
  if (!canvas_.Draw(frame))
    state_.Fail("refresh " + std::to_string(frame.refresh_index) + " has no proper picture (" +
                std::to_string(frame.width) + "x" + std::to_string(frame.height) + ")");
  if (!shown_any_ && !pending_.valid) {
    origin_ns_ = frame.time_ns;
    if (rate_limit_ && IsSlower(*rate_limit_, frame.refresh_rate)) ticks_ = rate_limit_;
  }
  last_time_ns_ = frame.time_ns;
}

void WebpRecorder::Consume(const pc::Frame& frame) {
  state_.BeginCall();
  Draw(frame);
  Take(frame.time_ns);
}

WebpRecorder::Rectangle WebpRecorder::FindChange() {
  if (!canvas_.any_row_changed()) return {};
  const int width = canvas_.width();
  if (!shown_any_) return {0, 0, width, canvas_.height()};
  const auto changed_rows = canvas_.changed_rows();
  const auto& colours = canvas_.colours();
  const bool same_colours = colours == shown_colours_;
  int top = -1, bottom = -1, left = width, right = -1;
  for (int y = 0; y < canvas_.height(); ++y) {
    if (!changed_rows[static_cast<std::size_t>(y)]) continue;
    const uint16_t* now = canvas_.Row(y).data();
    const uint16_t* before = shown_.data() + static_cast<std::size_t>(y) * width;
    // With the same colours, equal indices are equal pixels; otherwise pixels are compared.
    const auto differs = [&](int x) {
      return same_colours ? now[x] != before[x] : colours[now[x]] != shown_colours_[before[x]];
    };
    if (same_colours && std::memcmp(now, before, static_cast<std::size_t>(width) * 2) == 0)
      continue;
    int first = 0;
    while (first < width && !differs(first)) ++first;
    if (first == width) continue;
    int last = width - 1;
    while (!differs(last)) --last;
    if (top < 0) top = y;
    bottom = y;
    left = std::min(left, first);
    right = std::max(right, last);
  }
  if (top < 0) return {};
  // Frames sit at even offsets: the area grows by a pixel to the left or above if need be.
  left &= ~1;
  top &= ~1;
  return {left, top, right - left + 1, bottom - top + 1};
}

void WebpRecorder::Take(int64_t time_ns) {
  const Rectangle change = FindChange();
  if (change.empty()) return;  // the frame before is shown for longer
  const int64_t start_ms = Milliseconds(time_ns);
  if (pending_.valid && start_ms == pending_.start_ms) {
    // The frame before would be shown for no time at all: this one takes its place, over
    // both areas.
    const int left = std::min(pending_.area.left, change.left);
    const int top = std::min(pending_.area.top, change.top);
    const int right =
        std::max(pending_.area.left + pending_.area.width, change.left + change.width);
    const int bottom =
        std::max(pending_.area.top + pending_.area.height, change.top + change.height);
    pending_.area = {left, top, right - left, bottom - top};
  } else {
    if (pending_.valid) Store(pending_.area, start_ms - pending_.start_ms);
    pending_ = {start_ms, change, true};
  }
  // The redrawn rows become what the file shows.
  const auto width = static_cast<std::size_t>(canvas_.width());
  const auto changed_rows = canvas_.changed_rows();
  for (std::size_t y = 0; y < changed_rows.size(); ++y)
    if (changed_rows[y])
      std::memcpy(shown_.data() + y * width, canvas_.Row(static_cast<int>(y)).data(),
                  width * sizeof(uint16_t));
  shown_colours_ = canvas_.colours();
  shown_any_ = true;
}

void WebpRecorder::Store(const Rectangle& area, int64_t duration_ms) {
  const auto canvas_width = static_cast<std::size_t>(canvas_.width());
  const auto width = static_cast<std::size_t>(area.width);
  const std::size_t count = width * static_cast<std::size_t>(area.height);
  // Left uninitialised: every element is written before it is read.
  std::shared_ptr<uint16_t[]> indices = std::make_shared_for_overwrite<uint16_t[]>(count);
  for (std::size_t y = 0; y < static_cast<std::size_t>(area.height); ++y)
    std::memcpy(indices.get() + y * width,
                shown_.data() + (static_cast<std::size_t>(area.top) + y) * canvas_width +
                    static_cast<std::size_t>(area.left),
                width * sizeof(uint16_t));
  // Durations beyond the field's reach continue on frames of one transparent pixel.
  int64_t left_ms = duration_ms;
  bool first = true;
  do {
    auto frame = std::make_unique<StoredFrame>();
    frame->duration_ms = std::min(left_ms, kLongestDuration);
    left_ms -= frame->duration_ms;
    StoredFrame* slot = frame.get();
    if (first) {
      frame->area = area;
      encoding_.push_back(slot);
      encoders_.Submit([indices = std::move(indices), count, colours = shown_colours_, area,
                        webp = webp_encoders_]() {
        const auto argb = std::make_unique_for_overwrite<uint32_t[]>(count);
        for (std::size_t i = 0; i < count; ++i) argb[i] = colours[indices[i]] | kOpaque;
        return webp->encode_webp_image({argb.get(), count}, area.width, area.height);
      });
      // A fast producer holds no more than a few frames for each encoder.
      while (encoders_.in_flight() >
             kWaitingPerThread * std::max<std::size_t>(encoders_.threads(), 1))
        TakeEncodedImage();
    } else {
      frame->area = {0, 0, 1, 1};
      frame->blend = true;
      uint32_t transparent = 0;
      frame->image = webp_encoders_->encode_webp_image({&transparent, 1}, 1, 1);
    }
    stored_.push_back(std::move(frame));
    first = false;
  } while (left_ms > 0);
}

void WebpRecorder::StorePending(int64_t end_ms) {
  Store(pending_.area, std::max<int64_t>(end_ms - pending_.start_ms, 0) + kFinalFrameMs);
  pending_.valid = false;
}

void WebpRecorder::Finish(const pc::Frame& final_frame) {
  state_.BeginCall();
  Draw(final_frame);
  Take(final_frame.time_ns);
  StorePending(Milliseconds(final_frame.time_ns));
  Complete();
}

void WebpRecorder::FinishStopped() {
  state_.BeginCall();
  if (pending_.valid) {
    StorePending(Milliseconds(last_time_ns_));
  } else {
    // Nothing was seen: a black canvas keeps the file a picture.
    std::fill(shown_.begin(), shown_.end(), RecordingCanvas::kBorder);
    shown_colours_[RecordingCanvas::kBorder] = 0;
    Store({0, 0, canvas_.width(), canvas_.height()}, kFinalFrameMs);
  }
  Complete();
}

void WebpRecorder::TakeEncodedImage() {
  StoredFrame* frame = encoding_.front();
  encoding_.pop_front();
  frame->image = encoders_.TakeOldest();
}

void WebpRecorder::Complete() {
  while (!encoding_.empty()) TakeEncodedImage();
  std::vector<WebpAnimationFrame> frames;
  frames.reserve(stored_.size());
  for (const auto& frame : stored_) {
    if (frame->image.bytes.empty()) state_.Fail("cannot encode a frame: " + frame->image.error);
    frames.push_back({frame->image.bytes, frame->area.left, frame->area.top,
                      static_cast<int>(frame->duration_ms), frame->blend});
  }
  if (std::string error; !webp_encoders_->write_webp_animation(
          frames, canvas_.width(), canvas_.height(), file_.stream(), error))
    state_.Fail(error);
  stored_.clear();
  state_.Commit(file_);
}

}  // namespace host
