#pragma once
// A run as one video at a constant frame rate: H.264 in MP4, VP9 in WebM, lossless FFV1 in
// Matroska (see record_format.hpp for the canvas each gets). The encoders live in pcvideo.so
// (video_encoder.hpp), loaded by the first recorder. Nothing appears at the path until the
// recording is complete.
//
// The frame rate is the refresh rate of the run's first frame's mode, exactly (70.086 Hz is
// 70086/1000). Frames are placed by their emulated time, not counted: each frame goes to the
// stream tick nearest its time, and every tick shows the latest frame placed at or before
// it. So a mode of another rate keeps the one stream and its timing: a 60 Hz mode in a
// 70.086 Hz stream repeats a frame now and then, one of a higher rate leaves some out.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "host/frame_consumer.hpp"
#include "host/output/output_file.hpp"
#include "host/record/record_format.hpp"
#include "host/record/recording_canvas.hpp"
#include "host/record/recording_state.hpp"
#include "host/record/video_encoder.hpp"
#include "host/record/video_picture_writer.hpp"

namespace host {

class VideoRecorder : public FrameConsumer {
 public:
  // `format` is one whose recorder is Recorder::kVideo. Starts the file beside `path`;
  // throws OutputError naming the path when it cannot, when the target cannot seek (MP4 and
  // Matroska need to), or when the encoder cannot be loaded.
  VideoRecorder(std::filesystem::path path, RecordFormat format, CanvasSize size,
                CanvasShape shape);
  // Without one of the Finish calls, removes what was written so far (the path is untouched).
  ~VideoRecorder() override;
  VideoRecorder(const VideoRecorder&) = delete;
  VideoRecorder& operator=(const VideoRecorder&) = delete;

  // The stream runs at `most` frames a second where the run's first mode is faster
  // (--rate); every picture then shows the display at its own time.
  void LimitRate(pc::RefreshRate most) { rate_limit_ = most; }
  // MP4 and WebM: how the encoder trades size for fidelity (--video-quality).
  void SetQuality(VideoQuality quality) { quality_ = quality; }
  // MP4 and WebM: colour for every pixel, or (the default) for each 2x2 block, with frames
  // placed on the blocks where the canvas allows (--chroma). Before the first frame.
  void SetChroma(ChromaSampling chroma);

  // These throw OutputError naming the path when the file cannot be written.
  void Consume(const pc::Frame& frame) override;
  // Shows `final_frame` for GifRecorder::kFinalFrameHundredths, then completes the file.
  void Finish(const pc::Frame& final_frame) override;
  // Ends the video with the last refresh seen.
  void FinishStopped() override;

 private:
  // Places `frame` at its tick, sending every tick before it; false when it has no picture.
  bool Place(const pc::Frame& frame);
  void Start(pc::RefreshRate rate, int64_t first_time_ns);
  void SubmitUntil(int64_t end_tick);  // sends ticks up to end_tick (exclusive)
  int64_t TickOf(int64_t time_ns) const;
  void Complete();

  RecordingState state_;
  VideoCodec codec_;
  CanvasShape shape_;
  RecordingCanvas canvas_;
  VideoPictureWriter writer_;
  OutputFile file_;
  bool seekable_ = false;
  std::unique_ptr<VideoEncoder> encoder_;  // closed before file_ goes

  pc::RefreshRate rate_{};
  std::optional<pc::RefreshRate> rate_limit_;
  VideoQuality quality_ = VideoQuality::kStandard;
  ChromaSampling chroma_ = ChromaSampling::kHalf;
  int64_t first_time_ns_ = 0;
  int64_t next_tick_ = 0;    // the first tick not yet sent
  int64_t canvas_tick_ = 0;  // where the frame on the canvas was placed
};

}  // namespace host
