#pragma once
// What the fuzz targets share: host seams that bound a run by refreshes, a frame taken now and
// then so that the display model reads the state a broken file leaves, and the layout of a
// fuzz_showpic input.
//
//   fuzz_showpic input:  [machine byte] [command tail ...] 00h [showpic file ...]
//   machine byte:        bits 0-3 pick pc::kMachineProfiles (modulo their count); bit 7 set
//                        presses Enter when the viewer waits for its key (as a headless run
//                        does), clear stops the run there

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_seam.hpp"
#include "platform/machine_profiles.hpp"
#include "platform/pc.hpp"
#include "platform/video/display_model.hpp"
#include "platform/video/frame.hpp"

namespace fuzz {

// A run stops at this refresh; the intro gets Esc (make code, then its break code two
// refreshes later) at kIntroEscRefresh.
inline constexpr uint64_t kStopRefresh = 300;
inline constexpr uint64_t kIntroEscRefresh = 250;
// Every this many refreshes the display is rendered, as a window or recorder would.
inline constexpr uint64_t kFrameEvery = 8;

inline constexpr uint8_t kEscMake = 0x01, kEscBreak = 0x81;
inline constexpr uint8_t kEnterMake = 0x1C, kEnterBreak = 0x9C;

// The run's refreshes, frames and outputs; a subclass decides what happens at a key wait.
class BoundedSeam : public pc::HostSeam {
 public:
  void OnRetrace(pc::PcAccess pc, uint64_t refresh_index) override {
    if (refresh_index >= kStopRefresh) throw pc::RunStopped{75, "fuzz refresh limit"};
    if (refresh_index % kFrameEvery == 0) TakeFrame(pc.video(), refresh_index);
  }
  void OnStandardOutput(std::span<const uint8_t> bytes) override {
    output_.append(bytes.begin(), bytes.end());
  }
  void OnWarning(std::string_view message) override { warning_bytes_ += message.size(); }

  // Renders the display as it stands (also the final frame, after the run).
  void TakeFrame(const pc::VideoAdapter& video, uint64_t refresh_index) {
    display_.Render(video, refresh_index, frame_);
  }
  const pc::Frame& frame() const { return frame_; }
  const std::string& output() const { return output_; }
  std::size_t warning_bytes() const { return warning_bytes_; }

 private:
  pc::DisplayModel display_{nullptr};
  pc::Frame frame_;
  std::string output_;
  std::size_t warning_bytes_ = 0;
};

// The intro's seam: Esc at refresh 250, stop at 300.
class IntroSeam : public BoundedSeam {
 public:
  void OnRetrace(pc::PcAccess pc, uint64_t refresh_index) override {
    BoundedSeam::OnRetrace(pc, refresh_index);
    if (refresh_index == kIntroEscRefresh) pc.PressScanCode(kEscMake);
    if (refresh_index == kIntroEscRefresh + 2) pc.PressScanCode(kEscBreak);
  }
};

// The viewer's seam: at its key wait, a frame (as --screenshot takes it), then either Enter or
// the end of the run.
class ViewerSeam : public BoundedSeam {
 public:
  explicit ViewerSeam(bool press_enter) : press_enter_(press_enter) {}

  void OnWaitForKey(pc::PcAccess pc) override {
    TakeFrame(pc.video(), pc.refreshes_taken());
    if (!press_enter_ || pressed_) throw pc::RunStopped{0, "fuzz key wait"};
    pressed_ = true;
    pc.PressScanCode(kEnterMake);
    pc.PressScanCode(kEnterBreak);
  }

 private:
  bool press_enter_;
  bool pressed_ = false;
};

// With FUZZ_TRACE set in the environment, one line on stderr says how a run ended.
inline void Trace(std::string_view target, std::string_view outcome, const pc::Pc& pc,
                  std::string_view detail = {}) {
  static const bool enabled = std::getenv("FUZZ_TRACE") != nullptr;
  if (!enabled) return;
  std::cerr << target << ": " << outcome << " after " << pc.refreshes_taken() << " refreshes";
  if (!detail.empty()) std::cerr << " (" << detail << ")";
  std::cerr << "\n";
}

struct ShowpicInput {
  const pc::MachineProfile* machine;
  bool press_enter;
  std::string tail;
  std::span<const uint8_t> file;
};

// Nullopt when the input has no machine byte or no NUL after its tail.
inline std::optional<ShowpicInput> SplitShowpicInput(std::span<const uint8_t> input) {
  if (input.empty()) return std::nullopt;
  const uint8_t selector = input[0];
  ShowpicInput split{&pc::kMachineProfiles[(selector & 0x0F) % pc::kMachineProfiles.size()],
                     (selector & 0x80) != 0,
                     {},
                     {}};
  for (std::size_t i = 1; i < input.size(); ++i) {
    if (input[i] == 0) {
      split.file = input.subspan(i + 1);
      return split;
    }
    split.tail.push_back(static_cast<char>(input[i]));
  }
  return std::nullopt;
}

// The inverse, for the seed tool.
inline std::vector<uint8_t> JoinShowpicInput(std::size_t machine_index, bool press_enter,
                                             std::string_view tail, std::span<const uint8_t> file) {
  std::vector<uint8_t> input;
  input.push_back(static_cast<uint8_t>(machine_index | (press_enter ? 0x80 : 0x00)));
  input.insert(input.end(), tail.begin(), tail.end());
  input.push_back(0);
  input.insert(input.end(), file.begin(), file.end());
  return input;
}

}  // namespace fuzz
