/*
 * Runs an intro headless and turns its frames into the bytes of an animated WebP. MakeIntroPreview
 * sets up the encoder, a PreviewTaker and a Session that has the taker as its observer, then runs
 * the program on an emulated PC. The taker picks frames by emulated time, averages them down into
 * one reused RGBA buffer and adds them to the encoder, ending the run by exception when it has
 * enough. Encoder errors during the run are only remembered; they are looked at once the run is
 * over, before the animation is closed and assembled.
 */
#include "host/intro/intro_preview.hpp"

#include <webp/encode.h>
#include <webp/mux.h>

#include <memory>

#include "host/exit_codes.hpp"
#include "host/frame_consumer.hpp"
#include "host/front_end.hpp"
#include "host/headless_defaults.hpp"
#include "host/process.hpp"
#include "host/program_names.hpp"
#include "host/session.hpp"
#include "intro/intro.hpp"
#include "intro/intro_loader.hpp"
#include "platform/bios/keys.hpp"
#include "platform/pc.hpp"
#include "platform/video/text_font.hpp"

namespace host {

namespace {

// Lets the unique_ptr in MakeIntroPreview free the encoder through libwebp's own function on each
// early return.
struct EncoderDelete {
  void operator()(WebPAnimEncoder* encoder) const { WebPAnimEncoderDelete(encoder); }
};

// Takes every frame due, scaled down, into the encoder; stops the run after the last.
class PreviewTaker : public FrameConsumer {
 public:
  // Keeps a reference to the settings and a plain pointer to the encoder, so both must outlive the
  // taker.
  PreviewTaker(const PreviewSettings& settings, WebPAnimEncoder* encoder)
      : settings_(settings), encoder_(encoder) {
    WebPConfigInit(&config_);
    config_.quality = settings.quality;
    config_.method = 4;
    // WebPPictureInit resets the whole struct, so the fields are set after it. The size must equal
    // the canvas given to WebPAnimEncoderNew, or the encoder refuses the frame; both come from the
    // same settings.
    WebPPictureInit(&picture_);
    picture_.use_argb = 1;
    picture_.width = settings.width;
    picture_.height = settings.height;
    rgba_.resize(static_cast<std::size_t>(settings.width) * settings.height * 4);
  }
  ~PreviewTaker() override { WebPPictureFree(&picture_); }

  // Takes the first well-formed frame at or after each due time. With frame_ms 100, the first is
  // due at 0 and the second at 100,000,000 ns. A malformed frame does not use up its turn: the
  // next good one takes it.
  void Consume(const pc::Frame& frame) override {
    if (frame.time_ns < next_ns_ || !frame.IsWellFormed()) return;
    Add(frame);
    if (taken_ >= settings_.frames) throw pc::RunStopped{0, ""};
  }
  // Adds the final frame whether or not it is due, so a run that ends between two due times still
  // shows its last picture.
  void Finish(const pc::Frame& final_frame) override {
    if (final_frame.IsWellFormed()) Add(final_frame);
  }

  bool failed() const { return failed_; }
  int end_ms() const { return taken_ * settings_.frame_ms; }

 private:
  // Timestamps count frames taken, not emulated time: the third frame is stamped 200 ms at
  // frame_ms 100 even if it came slightly late. The count goes up after a failure too, so the run
  // still reaches its end.
  void Add(const pc::Frame& frame) {
    Scale(frame);
    if (!WebPPictureImportRGBA(&picture_, rgba_.data(), settings_.width * 4) ||
        !WebPAnimEncoderAdd(encoder_, &picture_, taken_ * settings_.frame_ms, &config_))
      failed_ = true;
    ++taken_;
    next_ns_ = int64_t{taken_} * settings_.frame_ms * 1'000'000;
  }

  // Each preview pixel the mean of the frame's pixels it covers (rows, not scan lines).
  void Scale(const pc::Frame& frame) {
    const int w = settings_.width, h = settings_.height;
    const int lines_per_row = frame.ScanLinesPerRow();
    for (int y = 0; y < h; ++y) {
      // The maximum with row0 + 1 keeps at least one source row when the preview is taller than
      // the frame, so count is never zero below. Going from 100 rows to 120, y = 0 and y = 1 both
      // read row 0. Columns work alike: from 720 to 160, x = 0 covers 0 to 3 and x = 1 covers 4 to
      // 8.
      const int row0 = y * frame.height / h, row1 = std::max(row0 + 1, (y + 1) * frame.height / h);
      for (int x = 0; x < w; ++x) {
        const int col0 = x * frame.width / w, col1 = std::max(col0 + 1, (x + 1) * frame.width / w);
        uint32_t sum[3] = {0, 0, 0}, count = 0;
        for (int row = row0; row < row1; ++row) {
          const auto line = frame.ScanLine(row * lines_per_row);
          for (int col = col0; col < col1; ++col) {
            const pc::Rgb& c = frame.colours[line[col]];
            sum[0] += c.red, sum[1] += c.green, sum[2] += c.blue, ++count;
          }
        }
        uint8_t* out = &rgba_[(static_cast<std::size_t>(y) * w + x) * 4];
        // Adding half the count rounds to nearest: a sum of 10 over 4 pixels gives (10 + 2) / 4 =
        // 3, where plain division would give 2.
        for (int k = 0; k < 3; ++k) out[k] = static_cast<uint8_t>((sum[k] + count / 2) / count);
        out[3] = 0xFF;
      }
    }
  }

  const PreviewSettings& settings_;
  WebPAnimEncoder* encoder_;
  WebPConfig config_;
  WebPPicture picture_;
  std::vector<uint8_t> rgba_;
  int taken_ = 0;
  int64_t next_ns_ = 0;
  bool failed_ = false;
};

}  // namespace

Step<std::vector<uint8_t>> MakeIntroPreview(const ProgramFile& file,
                                            const PreviewSettings& settings) {
  WebPAnimEncoderOptions options;
  WebPAnimEncoderOptionsInit(&options);
  options.anim_params.loop_count = 0;
  options.allow_mixed = 0;
  // Declared before the taker and the session, so it is destroyed after them and their pointers
  // stay valid.
  const std::unique_ptr<WebPAnimEncoder, EncoderDelete> encoder(
      WebPAnimEncoderNew(settings.width, settings.height, &options));
  if (!encoder) return StopAt(exit_code::kInternalError, file.label, "cannot start the encoder");
  PreviewTaker taker(settings, encoder.get());

  SessionSetup setup;
  setup.program_name = kIntroProgram;
  setup.file_label = file.label;
  setup.options.headless = true;
  setup.keys = {{pc::FindKeyByName("esc"), kHeadlessEscRefresh}};
  setup.observer = &taker;
  setup.print_line = [](const std::string&) {};  // the page says what the file is; no lines
  Session session(setup, &pc::TextFont::BuiltIn());
  pc::Pc machine(MachineConfig(setup.options, TypedCommand(file, kIntroProgram)), session);
  intro::Intro program(machine);
  if (auto loaded = intro::LoadIntro(program, file.bytes); !loaded)
    return StopAt(exit_code::kBadData, file.label, loaded.error());
  if (auto failed = session.OpenOutputs()) return StopAt(*failed, file.label, "cannot run");
  // A stop signal that came during the run is the whole batch's: it ends here too.
  if (const int code = session.Run(machine, [&] { intro::RunIntro(program); });
      code >= exit_code::kSignalBase)
    return StopAt(code, file.label, DescribeStopSignal(code - exit_code::kSignalBase));
  // Adding a null frame closes the animation and gives the last frame its duration: 40 frames of
  // 100 ms start at 0 to 3900 ms and end at 4000.
  if (taker.failed() || !WebPAnimEncoderAdd(encoder.get(), nullptr, taker.end_ms(), nullptr))
    return StopAt(exit_code::kInternalError, file.label, "the preview cannot be encoded");
  WebPData data;
  WebPDataInit(&data);
  if (!WebPAnimEncoderAssemble(encoder.get(), &data))
    return StopAt(exit_code::kInternalError, file.label, "the preview cannot be encoded");
  // The assembled bytes belong to libwebp, so they are copied out before WebPDataClear frees them.
  std::vector<uint8_t> bytes(data.bytes, data.bytes + data.size);
  WebPDataClear(&data);
  return bytes;
}

}  // namespace host
