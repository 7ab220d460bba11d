#pragma once
// One line on stderr that says how far a long run has come, for a person watching it: shown
// only when stderr is a terminal (a log or a pipe gets nothing), redrawn at most a few times
// a second, and erased when the run ends, so that the messages after it start on a clean
// line. A warning printed meanwhile should Erase() it first; the next Show() draws it again.

#include <chrono>
#include <string>
#include <string_view>

namespace host {

class ProgressLine {
 public:
  // `program` starts the line ("picture-tool: 120 of 10000 files").
  explicit ProgressLine(std::string_view program);
  // On a terminal for `stream_is_terminal`; tests give false or true as they need.
  ProgressLine(std::string_view program, bool stream_is_terminal);
  ~ProgressLine() { Erase(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // True when a Show() now would redraw: the caller need not make the text otherwise.
  bool Due() const;
  // Redraws the line with `text` if the last redraw was long enough ago.
  void Show(std::string_view text);
  // Takes the line off the screen (until the next Show).
  void Erase();

  bool enabled() const { return enabled_; }

  static constexpr std::chrono::milliseconds kRedrawEvery{250};

 private:
  std::string program_;
  bool enabled_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point last_redraw_{};
};

}  // namespace host
