#pragma once
// A run as one animated GIF. Every mode the run shows is drawn onto one canvas (see
// record_format.hpp): stretched over it as the monitor showed it, or by whole factors,
// centred on black. Every other refresh is kept (viewers slow down shorter
// delays), each with its emulated time, and only the area that changed is stored. Nothing
// appears at the path until the recording is complete.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/record/frame_consumer.hpp"
#include "host/record/output_file.hpp"
#include "host/record/output_image.hpp"
#include "host/record/record_format.hpp"

struct GifFileType;

namespace host {

class GifRecorder : public FrameConsumer {
 public:
  static constexpr int kFinalFrameHundredths = 300;  // how long the final frame stays

  // Starts the file beside `path`. Throws OutputError naming the path when it cannot.
  GifRecorder(std::filesystem::path path, CanvasSize size, CanvasShape shape);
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
  // One frame as drawn on the canvas: the palette index of every canvas pixel (kBorder for
  // the area outside the frame), the colours they stand for and the resulting RGB.
  static constexpr uint16_t kBorder = 256;
  struct Canvas {
    std::vector<uint16_t> source;
    std::array<uint32_t, 257> colours{};
    std::vector<uint32_t> rgb;
    int64_t time_ns = 0;
    bool valid = false;
  };
  struct Rectangle {
    int left, top, width, height;
  };

  void Render(const pc::Frame& frame, Canvas& canvas) const;
  void RenderBlack(Canvas& canvas) const;
  // Writes the pending frame unless it would be shown for no time at all.
  void FlushPending(int64_t delay_hundredths);
  void Emit(Canvas& canvas, int64_t delay_hundredths);
  Rectangle ChangedRectangle(const Canvas& canvas) const;
  void WriteImage(const Rectangle& area, const Canvas& canvas, int delay_hundredths);
  void WriteGraphicsControl(int delay_hundredths);
  void Complete();
  void BeginCall();
  [[noreturn]] void Fail(const std::string& what);

  std::filesystem::path path_;
  CanvasShape shape_;
  int canvas_width_ = 0;
  int canvas_height_ = 0;
  struct GifCloser {
    void operator()(GifFileType* gif) const;
  };

  OutputFile file_;
  std::unique_ptr<GifFileType, GifCloser> gif_;  // closed before file_ goes
  Canvas pending_;  // the last kept frame, held until its delay is known
  Canvas scratch_;
  std::vector<uint32_t> emitted_rgb_;  // the canvas as the file shows it so far
  bool emitted_any_ = false;
  int64_t last_time_ns_ = 0;  // of the latest refresh, kept or not
  bool complete_ = false;
  bool failed_ = false;
  std::vector<uint8_t> line_;
  mutable std::vector<int> columns_;  // canvas column -> frame column, -1 outside
};

}  // namespace host
