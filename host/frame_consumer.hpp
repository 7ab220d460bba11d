#pragma once
// Where a run's frames go: recorders and the window implement this.

#include "platform/video/frame.hpp"

namespace host {

class FrameConsumer {
 public:
  virtual ~FrameConsumer() = default;
  // One frame at every retrace start, in order of refresh_index.
  virtual void Consume(const pc::Frame& frame) = 0;
  // The display as the program left it, numbered after the last refresh; then the output
  // is completed (a recording is moved into place). Not called when the run failed.
  virtual void Finish(const pc::Frame& final_frame) = 0;
  // The run was stopped (frame limit, Ctrl-C, window closed): complete what was recorded
  // so far as a valid file, without a final frame.
  virtual void FinishStopped() {}
};

}  // namespace host
