#pragma once
// A run as one animated GIF. Every mode the run shows is drawn onto one canvas (see
// record_format.hpp): stretched over it as the monitor showed it, or by whole factors,
// centred on black. Every other refresh is kept (viewers slow down shorter
// delays), each with its emulated time, and only the area that changed is stored, what stayed
// the same in it transparent. The images are encoded on worker threads and written in order,
// so the bytes do not depend on the number of cores. Nothing appears at the path until the
// recording is complete.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host/frame_consumer.hpp"
#include "host/output/output_file.hpp"
#include "host/record/gif_image_encoder.hpp"
#include "host/record/ordered_pool.hpp"
#include "host/record/record_format.hpp"
#include "host/record/recording_canvas.hpp"
#include "host/record/recording_state.hpp"

namespace host {

struct AnimationEncoders;

class GifRecorder : public FrameConsumer {
 public:
  static constexpr int kFinalFrameHundredths = 300;  // how long the final frame stays

  // Starts the file beside `path`, encoding on `encoder_threads` (0: one a core, a few at
  // most); the bytes are the same for any number. Throws OutputError naming the path when it
  // cannot.
  GifRecorder(std::filesystem::path path, CanvasSize size, CanvasShape shape,
              unsigned encoder_threads = 0);
  // Without one of the Finish calls, removes what was written so far (the path is untouched).
  ~GifRecorder() override;
  GifRecorder(const GifRecorder&) = delete;
  GifRecorder& operator=(const GifRecorder&) = delete;

  // Throw OutputError naming the path when the file cannot be written.
  void Consume(const pc::Frame& frame) override;
  // Shows `final_frame` for kFinalFrameHundredths and moves the file into place.
  void Finish(const pc::Frame& final_frame) override;
  // For an interrupted run: completes the file with the frames seen so far, the last one
  // held for kFinalFrameHundredths after the last refresh, and moves it into place.
  void FinishWithoutFinalFrame();
  void FinishStopped() override { FinishWithoutFinalFrame(); }

  int canvas_width() const { return canvas_width_; }
  int canvas_height() const { return canvas_height_; }

 private:
  // Draws a kept frame onto the canvas; throws OutputError when it has no proper picture.
  void Draw(const pc::Frame& frame);
  // The colour the border shows in `frame`, just drawn (see BorderColour in the .cpp).
  uint32_t BorderColour(const pc::Frame& frame) const;
  // Makes `frame`, just drawn, the pending one when its picture differs, after writing the
  // pending one; false when it shows the same picture.
  bool TakeDrawnFrame(const pc::Frame& frame);
  // Writes the pending frame unless it would be shown for no time at all.
  void FlushPending(int64_t delay_hundredths);
  void EmitPending(int64_t delay_hundredths);
  // A row holding row_rgb_.
  RgbRow NewRow() const;
  void Encode(GifImageBlock image);
  // The global colour table from the images so far; null when they drew nothing.
  std::shared_ptr<const GifGlobalTable> ChooseGlobalTable() const;
  // The screen descriptor with `global`, the loop, then the images held so far.
  void WriteHeader(std::shared_ptr<const GifGlobalTable> global);
  // Takes the oldest encoded image: into the file, or held until the header is written.
  void WriteOldest();
  void WriteImage(std::span<const uint8_t> bytes);
  void Complete();
  [[noreturn]] void Fail(const std::string& what);

  RecordingState state_;
  int canvas_width_ = 0;
  int canvas_height_ = 0;
  const AnimationEncoders* gif_encoders_ = nullptr;  // giflib's side, in its module
  OutputFile file_;
  RecordingCanvas canvas_;
  uint32_t border_colour_ = 0;
  // Row by row: the last kept picture (held until its delay is known) and the canvas as the
  // file shows it so far; the rows they have in common are shared, and shared with the images
  // being encoded.
  std::vector<RgbRow> pending_rows_, shown_rows_;
  std::vector<uint32_t> row_rgb_;    // one row being converted
  std::vector<uint8_t> dirty_rows_;  // rows where the pending picture may differ from the shown
  bool pending_valid_ = false;
  int64_t pending_time_ns_ = 0;
  bool emitted_any_ = false;
  int64_t last_time_ns_ = 0;  // of the latest refresh, kept or not
  bool header_written_ = false;
  std::shared_ptr<const GifGlobalTable> global_table_;
  std::vector<EncodedGifImage> held_;      // encoded before the header was written
  std::size_t submitted_ = 0;              // images given to the encoders
  OrderedPool<EncodedGifImage> encoders_;  // last: its threads stop first
};

}  // namespace host
