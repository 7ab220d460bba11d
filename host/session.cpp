#include "host/session.hpp"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>

#include "host/exit_codes.hpp"
#include "host/output/output_error.hpp"
#include "host/output/png_encoder.hpp"
#include "host/output/png_writer.hpp"
#include "host/process.hpp"
#include "host/progress_line.hpp"
#include "host/record/gif_recorder.hpp"
#include "host/record/png_recorder.hpp"
#include "host/record/video_recorder.hpp"
#include "host/record/webp_recorder.hpp"
#include "host/stop.hpp"
#include "host/window/window.hpp"

namespace host {

namespace {

// How long a window waiting for a key, with nothing to show, sleeps between looks at the
// signals that could end the run.
constexpr auto kIdleWake = std::chrono::milliseconds(500);

// Falling further behind the wall clock than this (a stalled window, a slow disk) restarts
// the pacing instead of rushing frames out to catch up.
constexpr auto kMaxLag = std::chrono::milliseconds(250);

// A recording shorter than this needs no progress line: it is over before one could be read.
constexpr int64_t kProgressAfterNs = 1'000'000'000;

}  // namespace

Session::Session(SessionSetup setup, const pc::TextFont* font)
    : setup_(std::move(setup)),
      core_(setup_.program_name, setup_.file_label, font),
      key_script_(setup_.keys) {}

Session::~Session() = default;

void Session::Say(const std::string& line) const {
  if (setup_.print_line) return setup_.print_line(line);
  if (progress_) progress_->Erase();
  PrintLine(setup_.program_name, line);
}

void Session::Report(const std::string& message) const {
  Say(core_.Line(message));
}

std::optional<int> Session::OpenOutputs() {
  const HostOptions& o = setup_.options;
  // A run that will write PNG files loads their encoder first: without it the run fails
  // before it starts, not after.
  const bool png_frames = !o.record.empty() && o.record_format() == RecordFormat::kPngFrames;
  if (!setup_.screenshot.empty() || png_frames) {
    std::string error;
    if (LoadPngEncoders(error) == nullptr) {
      const std::string target = png_frames ? o.record : setup_.screenshot;
      Say(target + ": " + error);
      return WriteFailureCode(target);
    }
  }
  if (o.record.empty()) return std::nullopt;
  const RecordFormat format = o.record_format();
  const CanvasShape shape = ShapeFor(format, o.aspect, o.native);
  if (o.rate && (format == RecordFormat::kGif || format == RecordFormat::kPngFrames)) {
    Say(format == RecordFormat::kGif
            ? "--rate: a GIF keeps every other refresh, the most its players show "
              "truly; --rate is for MP4, WebM, MKV and WebP"
            : "--rate: PNG frames keep every refresh; --rate is for MP4, WebM, MKV "
              "and WebP");
    return exit_code::kBadOptions;
  }
  const bool lossy_video = format == RecordFormat::kMp4 || format == RecordFormat::kWebm;
  if (!o.video_quality.empty() && !lossy_video) {
    PrintLine(setup_.program_name,
              "--video-quality is for MP4 and WebM; the other formats have one quality");
    return exit_code::kBadOptions;
  }
  if (!o.chroma.empty() && !lossy_video) {
    PrintLine(setup_.program_name,
              "--chroma is for MP4 and WebM; the other formats keep every pixel's colour");
    return exit_code::kBadOptions;
  }
  try {
    switch (format) {
      case RecordFormat::kPngFrames:
        recorder_ = std::make_unique<PngSequenceRecorder>(
            o.record, OutputScale{o.scale > 0 ? o.scale : 1, shape == CanvasShape::kFourThree});
        break;
      case RecordFormat::kGif:
        recorder_ =
            std::make_unique<GifRecorder>(o.record, CanvasSizeFor(format, shape, o.scale), shape);
        break;
      case RecordFormat::kWebp: {
        auto webp =
            std::make_unique<WebpRecorder>(o.record, CanvasSizeFor(format, shape, o.scale), shape);
        if (o.rate) webp->LimitRate(*o.rate);
        recorder_ = std::move(webp);
        break;
      }
      case RecordFormat::kMp4:
      case RecordFormat::kWebm:
      case RecordFormat::kMkv: {
        auto video = std::make_unique<VideoRecorder>(o.record, format,
                                                     CanvasSizeFor(format, shape, o.scale), shape);
        if (o.rate) video->LimitRate(*o.rate);
        if (o.video_quality == "small") video->SetQuality(VideoQuality::kSmall);
        if (o.video_quality == "high") video->SetQuality(VideoQuality::kHigh);
        if (o.chroma == "full") video->SetChroma(ChromaSampling::kFull);
        recorder_ = std::move(video);
        break;
      }
    }
  } catch (const OutputError& e) {
    Say(e.what());
    return WriteFailureCode(setup_.options.record);
  }
  if (!setup_.print_line) progress_ = std::make_unique<ProgressLine>(setup_.program_name);
  return std::nullopt;
}

// The window opens with the first frame, so a run that never shows one (a program that only
// prints, as a picture's /VER does) needs no display.
void Session::OpenWindow() {
  WindowOptions window_options;
  window_options.title = setup_.file_label + " - " + setup_.program_name;
  window_options.integer_scale = setup_.options.scale;
  window_options.vsync = setup_.options.vsync;
  window_options.save_screenshot = SaveScreenshotInCurrentFolder;

  std::string error;
  window_ = Window::Open(window_options, error);
  if (!window_)
    throw pc::RunStopped{exit_code::kNoDisplay,
                         "cannot open a window (" + error +
                             "); use --headless --record FILE.gif to record the run instead"};
}

std::chrono::steady_clock::time_point Session::DueTime(int64_t emulated_ns) {
  return wall_origin_ + std::chrono::nanoseconds(emulated_ns);
}

void Session::PresentInWindow(const pc::Frame& frame, bool changed) {
  const auto now = std::chrono::steady_clock::now();
  if (now - DueTime(frame.time_ns) > kMaxLag)
    wall_origin_ = now - std::chrono::nanoseconds(frame.time_ns);
  if (changed) {
    window_->Present(frame, DueTime(frame.time_ns));
  } else {
    window_->WaitUntil(DueTime(frame.time_ns));  // the picture on screen is this frame
  }
}

bool Session::RenderFrame(pc::PcAccess pc, uint64_t refresh_index) {
  return core_.RenderFrame(pc.video(), refresh_index, pc.now_ns());
}

void Session::OnRetrace(pc::PcAccess pc, uint64_t refresh_index) {
  if (const int signal = PendingStopSignal())
    throw pc::RunStopped{exit_code::kSignalBase + signal, std::string(DescribeStopSignal(signal))};
  if (refresh_index >= setup_.options.max_frames)
    throw pc::RunStopped{
        exit_code::kStoppedByLimit,
        "stopped after " + std::to_string(setup_.options.max_frames) + " refreshes (--max-frames)"};
  if (!setup_.options.headless && !window_) {
    OpenWindow();
    wall_origin_ = std::chrono::steady_clock::now() - std::chrono::nanoseconds(pc.now_ns());
  }
  if (window_ || recorder_ || setup_.observer) {
    const bool changed = RenderFrame(pc, refresh_index);
    if (recorder_) {
      recorder_->Consume(core_.frame());
      if (progress_) ShowProgress(pc, refresh_index);
    }
    if (setup_.observer) setup_.observer->Consume(core_.frame());
    if (window_) {
      if (!changed && IdleInKeyWait()) {
        // Nothing can change until a key: sleep until one comes (or a while has passed),
        // then go on from now. Emulated time stands still meanwhile, as nothing uses it.
        window_->WaitForInput(std::chrono::steady_clock::now() + kIdleWake);
        wall_origin_ = std::chrono::steady_clock::now() - std::chrono::nanoseconds(pc.now_ns());
      } else {
        PresentInWindow(core_.frame(), changed);
      }
      if (window_->close_requested()) throw pc::RunStopped{0, ""};
      for (uint8_t code : window_->TakeScanCodes()) {
        pc.PressScanCode(code);
        waiting_for_key_ = false;  // the wait may end; the next one says so again
      }
    }
  }
  key_script_.AfterFrame(pc, refresh_index);
  PressEnterWhenDue(pc, refresh_index);
}

void Session::ShowProgress(pc::PcAccess pc, uint64_t refresh_index) {
  const int64_t now_ns = pc.now_ns();
  if (now_ns < kProgressAfterNs || !progress_->Due()) return;
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(now_ns) / 1e9);
  progress_->Show("recording " + setup_.options.record + ": " + std::to_string(refresh_index + 1) +
                  " refreshes, " + seconds + " s");
}

void Session::PressEnterWhenDue(pc::PcAccess pc, uint64_t refresh_index) {
  static const pc::KeyInfo& enter = *pc::FindKeyByName("enter");
  if (enter_due_ns_ && pc.now_ns() >= *enter_due_ns_) {
    enter_due_ns_.reset();
    PressKey(pc, enter, false);
    enter_release_refresh_ = refresh_index + 2;  // released as a scripted key is
  } else if (enter_release_refresh_ == refresh_index) {
    enter_release_refresh_.reset();
    PressKey(pc, enter, true);
  }
}

bool Session::IdleInKeyWait() const {
  return waiting_for_key_ && key_script_.done_after(core_.frame().refresh_index) &&
         !enter_due_ns_ && !enter_release_refresh_ && !recorder_;
}

void Session::OnWaitForKey(pc::PcAccess pc) {
  waiting_for_key_ = true;
  if (!setup_.screenshot.empty() && !screenshot_frame_) {
    screenshot_frame_.emplace();
    core_.display().Render(pc.video(), pc.refreshes_taken(), *screenshot_frame_);
  }
  if (setup_.end_recording_on_key_wait && recorder_) {
    if (!key_wait_frame_) key_wait_frame_.emplace();
    core_.display().Render(pc.video(), pc.refreshes_taken(), *key_wait_frame_);
  }
  if (setup_.enter_after_waiting && !enter_due_ns_ && !enter_release_refresh_)
    enter_due_ns_ = pc.now_ns() + setup_.enter_after_waiting->count();
}

std::optional<int> Session::WriteScreenshot() {
  if (setup_.screenshot.empty()) return std::nullopt;
  if (!screenshot_frame_) {
    Report("warning: no screenshot: the program never waited for a key");
    return std::nullopt;
  }
  const pc::Frame& frame = *screenshot_frame_;
  if (auto written =
          WritePng(setup_.screenshot, ScaleFrame(frame, {1, false}), frame.NativePixelAspect());
      !written) {
    Say(written.error().message);
    return WriteFailureCode(setup_.screenshot);
  }
  return std::nullopt;
}

void Session::OnStandardOutput(std::span<const uint8_t> bytes) {
  core_.AddStandardOutput(bytes);
}

void Session::OnWarning(std::string_view message) {
  Report("warning: " + std::string(message));
}

int Session::Run(pc::Pc& pc, const std::function<void()>& program) {
  const RunSignalScope signals_stop_the_run;
  wall_origin_ = std::chrono::steady_clock::now();
  RunEnd end;
  try {
    end = RunCore::RunToEnd(program);
  } catch (const OutputError& e) {
    if (progress_) progress_->Erase();
    Say(e.what());
    return WriteFailureCode(setup_.options.record);
  }
  if (progress_) progress_->Erase();
  if (!end.message.empty()) Report(end.message);
  program_exited_ = end.program_exited;
  const bool stopped = end.stopped;
  const int code = end.exit_code;

  try {
    // The display as the program left it, numbered after the last refresh.
    if (window_ || recorder_) RenderFrame(pc::PcAccess(pc), pc.refreshes_taken());
    if (recorder_) {
      if (stopped) {
        recorder_->FinishStopped();
      } else if (key_wait_frame_ && core_.standard_output().empty() &&
                 setup_.options.record_format() != RecordFormat::kPngFrames) {
        key_wait_frame_->refresh_index = core_.frame().refresh_index;
        key_wait_frame_->time_ns = core_.frame().time_ns;
        recorder_->Finish(*key_wait_frame_);
      } else {
        recorder_->Finish(core_.frame());
      }
    }
  } catch (const OutputError& e) {
    Say(e.what());
    return WriteFailureCode(setup_.options.record);
  }
  // A run that could not show its display leaves no screenshot of it either.
  if (code != exit_code::kNoDisplay)
    if (auto failed = WriteScreenshot()) return *failed;
  if (window_ && !stopped) {
    window_->Present(core_.frame(), std::chrono::steady_clock::now());
    if (setup_.hold_end_screen && !setup_.options.no_hold) HoldEndScreen(pc);
  }
  window_.reset();
  // A signal while the end screen was held ends the run as one during it would.
  if (const int signal = PendingStopSignal(); signal != 0 && !stopped)
    return exit_code::kSignalBase + signal;
  return code;
}

void Session::HoldEndScreen(pc::Pc& pc) {
  // Refreshes go on while the window waits, so the cursor keeps blinking; the emulated
  // clock stands still, nothing else runs.
  // The window sleeps until the next refresh that can show something new (the next blink
  // or cursor phase of a text mode; a graphics mode never changes, so only a signal check
  // wakes it, twice a second).
  uint64_t index = pc.refreshes_taken();
  const int64_t period_ns = pc.video().refresh_period_ns();
  const uint64_t graphics_step = 500'000'000 / static_cast<uint64_t>(period_ns) + 1;
  auto next = std::chrono::steady_clock::now();
  while (PendingStopSignal() == 0) {
    const uint64_t step =
        pc::DisplayModel::ChangesWithTime(pc.video()) ? 8 - index % 8 : graphics_step;
    index += step;
    next += std::chrono::nanoseconds(period_ns * static_cast<int64_t>(step));
    if (window_->PollHoldEnd(next)) return;
    if (RenderFrame(pc::PcAccess(pc), index)) window_->Present(core_.frame(), next);
  }
}

}  // namespace host
