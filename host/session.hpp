#pragma once
// One run of a program on the emulated PC, as the host sees it:
//
//   program --operations--> Pc --OnRetrace--> Session --frame--> window / recorder
//                                                |      <--keys-- window, --keys script
//   ProgramExit / RunStopped unwind to Run(), which takes the final frame, finishes the
//   outputs, holds the window on the end screen and returns the exit code.
//
// A refresh nobody looks at costs nothing: frames are only rendered for a window or a
// recording.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/frame_consumer.hpp"
#include "host/host_options.hpp"
#include "host/key_script.hpp"
#include "host/run_core.hpp"
#include "platform/host_seam.hpp"
#include "platform/pc.hpp"

namespace host {

class ProgressLine;
class Window;

struct SessionSetup {
  std::string program_name;  // "intro": starts every message
  std::string file_label;    // the file as the user named it, or the built-in's name
  HostOptions options;
  std::vector<ScriptedKey> keys;  // --keys, or the program's headless default
  bool hold_end_screen = false;   // keep the window on the display the program left
  // Press Enter this long in emulated time after each time the program starts to wait for a
  // key (a headless picture is held on screen first, so that a recording shows it).
  std::optional<std::chrono::nanoseconds> enter_after_waiting;
  // PNG of the display when the program first waits for a key, written when the run ends
  // (not when no window could be opened).
  std::string screenshot;
  // Where the run's lines go ("FILE: warning: ..."): standard error, after the program's name,
  // unless a host embedded in another program (the Python module) keeps them for its caller.
  std::function<void(const std::string& line)> print_line;
  // Sees every frame the session takes, beside the recorder, for a caller that looks at the
  // frames itself; it may throw pc::RunStopped to end the run there.
  FrameConsumer* observer = nullptr;
  // A timed recording (GIF, WebP, video: not PNG frames, which end on the display the
  // program left) holds the display as the program last waited for a key (the picture a
  // viewer showed) as its final frame, not the screen it leaves behind, unless it printed
  // text.
  bool end_recording_on_key_wait = false;
};

class Session : public pc::HostSeam {
 public:
  Session(SessionSetup setup, const pc::TextFont* font);
  ~Session() override;

  // Opens the recorder (the window opens with the first frame). On failure prints one line
  // and returns the exit code.
  std::optional<int> OpenOutputs();

  // Runs `program` on `pc` to its end; returns the exit code (the program's own, or the
  // host's for a stopped run). The program's standard output is kept for the caller.
  int Run(pc::Pc& pc, const std::function<void()>& program);

  const std::string& standard_output() const { return core_.standard_output(); }
  bool program_exited() const { return program_exited_; }

  // Prints "<program>: <file>: <message>" on stderr (or gives it to print_line).
  void Report(const std::string& message) const;

  // pc::HostSeam
  void OnRetrace(pc::PcAccess pc, uint64_t refresh_index) override;
  void OnWaitForKey(pc::PcAccess pc) override;
  void OnStandardOutput(std::span<const uint8_t> bytes) override;
  void OnWarning(std::string_view message) override;

 private:
  void Say(const std::string& line) const;
  void OpenWindow();
  std::chrono::steady_clock::time_point DueTime(int64_t emulated_ns);
  void PresentInWindow(const pc::Frame& frame, bool changed);
  // The shown frame brought up to date at this refresh (RunCore::RenderFrame).
  bool RenderFrame(pc::PcAccess pc, uint64_t refresh_index);
  // The program waits for a key, and nothing but a key can change what it shows.
  bool IdleInKeyWait() const;
  void HoldEndScreen(pc::Pc& pc);
  void PressEnterWhenDue(pc::PcAccess pc, uint64_t refresh_index);
  void ShowProgress(pc::PcAccess pc, uint64_t refresh_index);
  std::optional<int> WriteScreenshot();

  SessionSetup setup_;
  RunCore core_;
  KeyScript key_script_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<FrameConsumer> recorder_;
  // How far a recording has come, on a terminal's stderr.
  std::unique_ptr<ProgressLine> progress_;
  bool waiting_for_key_ = false;
  bool program_exited_ = false;
  std::optional<pc::Frame> screenshot_frame_;
  std::optional<pc::Frame> key_wait_frame_;  // see end_recording_on_key_wait
  std::optional<int64_t> enter_due_ns_;
  std::optional<uint64_t> enter_release_refresh_;
  std::chrono::steady_clock::time_point wall_origin_;
};

}  // namespace host
