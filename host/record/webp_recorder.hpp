#pragma once
// A run as one animated, lossless WebP that loops forever. Every frame is drawn on the run's
// canvas (see record_format.hpp). A frame's start is its emulated time rounded to the
// millisecond from the first frame's, so durations alternate (14 and 15 ms at 70.086 Hz)
// and never drift; unchanged frames lengthen the one before. Only the rectangle that changed
// is stored, each as an image of its own encoded on worker threads; the animation is put
// together in order, so the bytes do not depend on how many cores there are. Nothing
// appears at the path until the recording is complete.

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "host/frame_consumer.hpp"
#include "host/output/output_file.hpp"
#include "host/record/ordered_pool.hpp"
#include "host/record/record_format.hpp"
#include "host/record/recording_canvas.hpp"
#include "host/record/recording_state.hpp"
#include "host/record/webp_image_encoder.hpp"

namespace host {

struct AnimationEncoders;

class WebpRecorder : public FrameConsumer {
 public:
  static constexpr int64_t kFinalFrameMs = 3000;  // how long the final frame stays

  // Starts the file beside `path`. Throws OutputError naming the path when it cannot.
  // `threads` 0: one a core but the recording's own, 16 at most.
  WebpRecorder(std::filesystem::path path, CanvasSize size, CanvasShape shape, int threads = 0);
  // Without one of the Finish calls, removes what was written so far (the path is untouched).
  ~WebpRecorder() override;
  WebpRecorder(const WebpRecorder&) = delete;
  WebpRecorder& operator=(const WebpRecorder&) = delete;

  // At most `most` frames a second where the run's first mode is faster (--rate): each
  // frame starts on a tick of that rate, the latest change before a tick showing there.
  void LimitRate(pc::RefreshRate most) { rate_limit_ = most; }

  // These throw OutputError naming the path when the file cannot be made.
  void Consume(const pc::Frame& frame) override;
  // Shows `final_frame` for kFinalFrameMs and moves the file into place.
  void Finish(const pc::Frame& final_frame) override;
  // Completes the file with the frames seen so far, the last one held for kFinalFrameMs
  // after the last refresh, and moves it into place.
  void FinishStopped() override;

 private:
  struct Rectangle {
    int left = 0, top = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
  };
  // A changed area waiting for its duration, which the next change tells.
  struct Pending {
    int64_t start_ms = 0;
    Rectangle area;
    bool valid = false;
  };
  // One stored frame; its image comes from an encoder.
  struct StoredFrame {
    Rectangle area;
    int64_t duration_ms = 0;
    bool blend = false;  // for the transparent pixel that holds a frame beyond the longest
    EncodedWebpImage image;
  };

  void Draw(const pc::Frame& frame);
  Rectangle FindChange();
  void Take(int64_t time_ns);
  void Store(const Rectangle& area, int64_t duration_ms);
  void StorePending(int64_t end_ms);
  // Gives the oldest frame still encoding its image, once the image is done.
  void TakeEncodedImage();
  int64_t Milliseconds(int64_t time_ns) const;
  void Complete();

  RecordingState state_;
  const AnimationEncoders* webp_encoders_ = nullptr;  // libwebp's side, in its module
  RecordingCanvas canvas_;
  OutputFile file_;
  // The canvas as the latest change left it, which the file shows once that change is stored:
  // palette indices and their colours, compared and copied at memory speed; the workers
  // turn them into pixels.
  std::vector<uint16_t> shown_;
  std::array<uint32_t, 257> shown_colours_{};
  bool shown_any_ = false;
  int64_t origin_ns_ = 0;  // the first frame's time
  std::optional<pc::RefreshRate> rate_limit_;
  std::optional<pc::RefreshRate> ticks_;  // the rate frames start on, where limited
  int64_t last_time_ns_ = 0;              // of the latest refresh, changed or not
  Pending pending_;
  std::vector<std::unique_ptr<StoredFrame>> stored_;  // in order
  std::deque<StoredFrame*> encoding_;                 // of stored_, in the order given out
  OrderedPool<EncodedWebpImage> encoders_;            // last: its threads stop first
};

}  // namespace host
