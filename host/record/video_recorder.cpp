/*
 * Records frames as a video of constant rate by placing each at a stream tick and repeating the
 * canvas until the next one's tick. The constructor checks the module, the codec and the target
 * and opens the file; the encoder opens later, in Start, because the rate comes from the first
 * frame with a picture. Place sends the ticks owed to the old frame before it draws the new one,
 * so the newest frame waits unsent. Finish and FinishStopped send it, and Complete ends the stream
 * and commits the file.
 */
#include "host/record/video_recorder.hpp"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <utility>

#include "host/output/output_error.hpp"
#include "host/program_module.hpp"
#include "host/record/gif_recorder.hpp"
#include "host/record/stream_ticks.hpp"

namespace host {
namespace {

struct VideoModule {
  FindVideoCodecFunction find = nullptr;
  OpenVideoEncoderFunction open = nullptr;
  std::string error;  // why there is none
};

// Loaded once, by the first recorder; kept for the rest of the process.
const VideoModule& Module() {
  // A failed load is kept as well: later recorders get the same error without another try.
  static const VideoModule module = [] {
    VideoModule loaded;
    void* handle = LoadProgramModule(kVideoModuleName, "the video module", loaded.error);
    if (handle == nullptr) return loaded;
    loaded.find = reinterpret_cast<FindVideoCodecFunction>(::dlsym(handle, kFindVideoCodecSymbol));
    loaded.open =
        reinterpret_cast<OpenVideoEncoderFunction>(::dlsym(handle, kOpenVideoEncoderSymbol));
    if (loaded.find == nullptr || loaded.open == nullptr) {
      // With one symbol missing both pointers go back to null, so testing find alone tells whether
      // the module can be used.
      loaded = {};
      loaded.error = std::string(kVideoModuleName) + " is no video module";
    }
    return loaded;
  }();
  return module;
}

}  // namespace

VideoRecorder::VideoRecorder(std::filesystem::path path, RecordFormat format, CanvasSize size,
                             CanvasShape shape)
    : state_(std::move(path)),
      codec_(InfoOf(format).codec),
      shape_(shape),
      canvas_(size, shape),
      writer_(codec_ == VideoCodec::kFfv1 ? VideoPictureWriter::Layout::kBgr0
                                          : VideoPictureWriter::Layout::kYuv420,
              size.width) {
  if (codec_ != VideoCodec::kFfv1) canvas_.AlignToChromaBlocks();
  const VideoModule& module = Module();
  if (module.find == nullptr) throw OutputError(state_.path().string() + ": " + module.error);
  if (std::string error; !module.find(codec_, error))
    throw OutputError(state_.path().string() + ": " + error);
  // A WebM can stream (without its index); the others write theirs into the file's start.
  const bool must_seek = !InfoOf(format).streams;
  const std::string cannot_seek = state_.path().string() + ": " +
                                  std::string(InfoOf(format).a_file) +
                                  " needs a file it can seek in, not a pipe or a device";
  struct stat status {};
  // Refused before a FIFO is opened, which would wait for a reader.
  if (must_seek && ::stat(state_.path().c_str(), &status) == 0 && !S_ISREG(status.st_mode) &&
      !S_ISDIR(status.st_mode))
    throw OutputError(cannot_seek);
  if (auto opened = file_.Open(state_.path()); !opened) throw OutputError(opened.error().message);
  // A file not written in place counts as seekable; one written in place is asked through its open
  // descriptor, which describes what was really opened.
  seekable_ = !file_.writes_in_place() ||
              (::fstat(::fileno(file_.stream()), &status) == 0 && S_ISREG(status.st_mode));
  if (!seekable_ && must_seek) {
    file_.Discard();
    throw OutputError(cannot_seek);
  }
}

VideoRecorder::~VideoRecorder() = default;

// The canvas and the writer are built anew, so anything drawn is lost, and a later call would not
// reach an encoder that Start has already opened.
void VideoRecorder::SetChroma(ChromaSampling chroma) {
  if (codec_ == VideoCodec::kFfv1 || chroma == chroma_) return;
  chroma_ = chroma;
  // Every pixel keeps its colour in 4:4:4: the frames keep plain nearest neighbour.
  canvas_ = RecordingCanvas({canvas_.width(), canvas_.height()}, shape_);
  if (chroma == ChromaSampling::kHalf) canvas_.AlignToChromaBlocks();
  writer_ =
      VideoPictureWriter(chroma == ChromaSampling::kFull ? VideoPictureWriter::Layout::kYuv444
                                                         : VideoPictureWriter::Layout::kYuv420,
                         canvas_.width());
}

void VideoRecorder::Start(pc::RefreshRate rate, int64_t first_time_ns) {
  rate_ = rate;
  first_time_ns_ = first_time_ns;
  VideoStreamSettings settings;
  settings.codec = codec_;
  settings.quality = quality_;
  settings.chroma = chroma_;
  settings.width = canvas_.width();
  settings.height = canvas_.height();
  settings.rate = rate;
  settings.stream = file_.stream();
  settings.seekable = seekable_;
  settings.reread_path = file_.temporary_path().string();
  std::string error;
  encoder_.reset(Module().open(settings, error));
  if (!encoder_) state_.Fail(error);
}

int64_t VideoRecorder::TickOf(int64_t time_ns) const {
  return TickAt(rate_, time_ns - first_time_ns_);
}

// With next_tick_ at 3 and end_tick at 6 this sends 3, 4 and 5; an end_tick at or below next_tick_
// sends nothing.
void VideoRecorder::SubmitUntil(int64_t end_tick) {
  std::string error;
  for (; next_tick_ < end_tick; ++next_tick_)
    if (!encoder_->Submit(next_tick_, error)) state_.Fail(error);
}

bool VideoRecorder::Place(const pc::Frame& frame) {
  if (!frame.IsWellFormed()) return false;
  if (!encoder_)
    Start(rate_limit_ && IsSlower(*rate_limit_, frame.refresh_rate) ? *rate_limit_
                                                                    : frame.refresh_rate,
          frame.time_ns);
  // A frame timed before the one on the canvas goes to that one's tick, so placement does not run
  // backwards.
  const int64_t tick = std::max(TickOf(frame.time_ns), canvas_tick_);
  // The frame on the canvas shows until this one's tick; a frame on the same tick replaces it.
  SubmitUntil(tick);
  canvas_tick_ = tick;
  canvas_.Draw(frame);
  if (canvas_.any_row_changed()) {
    VideoPicture picture;
    std::string error;
    // The flags must come from the canvas just as WriteChangedRows will see it, because a flagged
    // row need not hold its old content.
    if (!encoder_->Picture(writer_.RowsWritten(canvas_), picture, error)) state_.Fail(error);
    writer_.WriteChangedRows(canvas_, picture);
  }
  return true;
}

// A frame without a picture takes no tick: the one before it shows until the next that has one.
void VideoRecorder::Consume(const pc::Frame& frame) {
  state_.BeginCall();
  if (!Place(frame)) canvas_.Skip(frame);
}

void VideoRecorder::Finish(const pc::Frame& final_frame) {
  state_.BeginCall();
  if (!Place(final_frame) && !encoder_) Start(pc::kVgaRefresh, final_frame.time_ns);
  // Hundredths of a second to ticks, rounded to nearest. At 70086/1000, a hold of 100 hundredths
  // would be (7008600 + 50000) / 100000 = 70 ticks.
  const int64_t hold =
      (GifRecorder::kFinalFrameHundredths * rate_.numerator + 50 * rate_.denominator) /
      (100 * rate_.denominator);
  // At least one tick, because the final frame is placed but not yet sent; a hold rounded to 0
  // would lose it.
  SubmitUntil(canvas_tick_ + std::max<int64_t>(hold, 1));
  Complete();
}

void VideoRecorder::FinishStopped() {
  state_.BeginCall();
  if (!encoder_) Start(pc::kVgaRefresh, 0);  // nothing seen: one black picture
  SubmitUntil(canvas_tick_ + 1);
  Complete();
}

// The encoder finishes and is destroyed while its stream is still open, and the file is committed
// after that.
void VideoRecorder::Complete() {
  std::string error;
  if (!encoder_->Finish(error)) state_.Fail(error);
  encoder_.reset();
  state_.Commit(file_);
}

}  // namespace host
