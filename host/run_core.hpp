#pragma once
// What every host keeps of one run, the native session and the web player's alike: the frame
// the display shows (rendered again only when something it shows can have changed), the
// program's standard output, its lines ("FILE: message", after the program's name), and
// how the run ended. Each host keeps only what differs: where frames, keys and lines go.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/video/display_model.hpp"
#include "platform/video/frame.hpp"
#include "platform/video/frame_updater.hpp"
#include "platform/video/video_adapter.hpp"

namespace host {

// How a run ended: the program's exit through DOS, or a stop (the host's or a program's
// that ran away), with its line.
struct RunEnd {
  int exit_code = 0;
  bool program_exited = false;
  bool stopped = false;
  std::string message;  // a stop's line; empty when there is nothing to say
};

class RunCore {
 public:
  RunCore(std::string program_name, std::string file_label, const pc::TextFont* font);

  // Runs `program` to its exit or its stop; anything else it throws passes through.
  static RunEnd RunToEnd(const std::function<void()>& program);

  // Brings the frame up to date with the adapter at `refresh_index` unless the display shows
  // just what it showed (no change in the adapter, the same text phase); true when it
  // changed. Either way the frame takes the refresh's number and time.
  bool RenderFrame(const pc::VideoAdapter& adapter, uint64_t refresh_index, int64_t time_ns);
  const pc::Frame& frame() const { return frame_; }
  pc::Frame& frame() { return frame_; }
  // The display model itself, for a frame of its own (a screenshot at a key wait).
  const pc::DisplayModel& display() const { return display_; }

  void AddStandardOutput(std::span<const uint8_t> bytes) {
    standard_output_.append(bytes.begin(), bytes.end());
  }
  const std::string& standard_output() const { return standard_output_; }

  const std::string& program_name() const { return program_name_; }
  // "FILE: message": a line about the run, to go after the program's name.
  std::string Line(std::string_view message) const;

 private:
  struct FrameState {
    uint64_t changes = ~uint64_t{0};
    uint32_t phase = 0;
    bool operator==(const FrameState&) const = default;
  };

  std::string program_name_, file_label_;
  pc::DisplayModel display_;
  pc::FrameUpdater frame_updater_{display_};  // keeps frame_ up to date, line by line
  pc::Frame frame_;
  FrameState shown_state_;  // what frame_ was rendered from
  std::string standard_output_;
};

}  // namespace host
