#pragma once
// One run of a program in the web player, as the page sees it:
//
//   program --operations--> Pc --OnRetrace--> WebSession: frame N to RGBA, then
//   wait_for_step() hands control to the page, which shows frame N and resumes the run.
//   A key pressed meanwhile reaches the PC right after frame N, as a scripted key does
//   (key_script.hpp), so a page that presses at refresh N sees what `--keys` gives.
//
// The session knows nothing of the browser: the wait is a function the web player gives it
// (a suspension of the whole run there), so it also runs natively, to the end, in tests.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/bios/keys.hpp"
#include "platform/host_seam.hpp"
#include "platform/pc.hpp"
#include "platform/video/display_model.hpp"
#include "platform/video/frame_updater.hpp"

namespace host {

class WebSession : public pc::HostSeam {
 public:
  WebSession(std::string program_name, std::string file_label, const pc::TextFont* font,
             std::function<void()> wait_for_step);

  // Runs `program` on `pc` to its end, then takes the final frame (the display as the
  // program left it, numbered after the last refresh). Returns the exit code.
  int Run(pc::Pc& pc, const std::function<void()>& program);

  // While the run waits for its step: the key's make or break code arrives right after the
  // frame shown.
  void Press(const pc::KeyInfo& key, bool released);

  // The frame shown, native size, as palette indices (one byte a pixel) and its 256
  // colours (red, green, blue, opaque alpha each): what a page uploads to the GPU.
  std::span<const uint8_t> indices() const { return indices_; }
  std::span<const uint8_t> palette_rgba() const { return palette_rgba_; }
  // What changed in indices() and palette_rgba() since the last call: the band of rows
  // [first_row, end_row) (empty when first_row == end_row), and whether the colours did.
  struct Changes {
    int first_row = 0, end_row = 0;
    bool palette = false;
  };
  Changes TakeChanges();
  // The frame shown, native size, 4 bytes a pixel (red, green, blue, opaque alpha); made
  // from the indices when asked, only the rows changed since the last time.
  std::span<const uint8_t> Rgba();
  int width() const { return frame_.width; }
  int height() const { return frame_.height; }
  uint64_t refresh_index() const { return frame_.refresh_index; }
  int64_t time_ns() const { return frame_.time_ns; }
  // The shown frame differs from the one before it.
  bool frame_changed() const { return frame_changed_; }
  // The program waits for a key and nothing else can change what it shows.
  bool idle_in_key_wait() const { return waiting_for_key_ && !frame_changed_; }
  bool finished() const { return finished_; }
  // The display shown blinks or shows a cursor: later refreshes of it can differ.
  bool display_changes_with_time() const { return changes_with_time_; }
  // The refresh period of the mode shown, for pacing.
  int64_t refresh_period_ns() const { return refresh_period_ns_; }

  // After the run: the display as the program left it, at a later refresh (the text
  // cursor and blinking go on). True when that frame differs from the one shown.
  bool ShowHeldFrame(uint64_t refresh_index);

  const std::string& standard_output() const { return standard_output_; }
  // "intro: FILE: message" lines: warnings while it ran, and how a stopped run ended.
  const std::string& messages() const { return messages_; }
  void AddMessage(const std::string& line);

  // pc::HostSeam
  void OnRetrace(pc::PcAccess pc, uint64_t refresh_index) override;
  void OnWaitForKey(pc::PcAccess pc) override;
  void OnStandardOutput(std::span<const uint8_t> bytes) override;
  void OnWarning(std::string_view message) override;

 private:
  void Render(const pc::VideoAdapter& adapter, uint64_t refresh_index, int64_t time_ns);
  // Brings indices_ and palette_rgba_ to frame_, noting what differs.
  void KeepIndices(bool whole);

  // A band of rows that changed, growing to cover each change.
  struct Band {
    int first = 0, end = 0;
    void Add(int from, int to) {
      if (first == end) {
        first = from;
        end = to;
      } else {
        first = std::min(first, from);
        end = std::max(end, to);
      }
    }
  };

  std::string program_name_, file_label_;
  std::function<void()> wait_for_step_;
  pc::DisplayModel display_;
  pc::FrameUpdater frame_updater_{display_};
  pc::Frame frame_;
  std::vector<uint8_t> indices_, palette_rgba_, rgba_;
  Band changed_rows_, rgba_stale_rows_;  // since the last TakeChanges(), the last Rgba()
  bool palette_changed_ = false;
  struct FrameState {
    uint64_t changes = ~uint64_t{0};
    uint32_t phase = 0;
    bool operator==(const FrameState&) const = default;
  };
  FrameState shown_state_;
  bool frame_changed_ = false;
  bool waiting_for_key_ = false;
  bool finished_ = false;
  int64_t refresh_period_ns_ = 0;
  bool changes_with_time_ = false;
  std::string standard_output_, messages_;
  pc::Pc* pc_ = nullptr;
};

}  // namespace host
