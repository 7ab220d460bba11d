/*
 * Redraws one line in place on stderr, using a carriage return and no newline. Show draws only
 * when Due allows it and sets shown_, so that Erase, which the destructor also calls, writes
 * nothing when no line stands.
 */
#include "host/progress_line.hpp"

#include <unistd.h>

#include <cstdio>

namespace host {

ProgressLine::ProgressLine(std::string_view program)
    : ProgressLine(program, ::isatty(STDERR_FILENO) == 1) {}

ProgressLine::ProgressLine(std::string_view program, bool stream_is_terminal)
    : program_(program), enabled_(stream_is_terminal) {}

bool ProgressLine::Due() const {
  return enabled_ && std::chrono::steady_clock::now() - last_redraw_ >= kRedrawEvery;
}

void ProgressLine::Show(std::string_view text) {
  // A text that comes too early is dropped, not queued: one given 100 ms after the last redraw
  // never appears.
  if (!Due()) return;
  last_redraw_ = std::chrono::steady_clock::now();
  shown_ = true;
  // Back to the line's start, the text, then clear what a longer earlier text left.
  std::fprintf(stderr, "\r%s: %.*s\033[K", program_.c_str(), static_cast<int>(text.size()),
               text.data());
  std::fflush(stderr);
}

void ProgressLine::Erase() {
  if (!shown_) return;
  shown_ = false;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
}

}  // namespace host
