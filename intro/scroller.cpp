// The scroller frame. For now only its pacing: one wait for the retrace start a frame, so
// the frame loop makes exactly one frame per refresh.

#include "intro/intro.hpp"

namespace intro {

void ScrollerFrame(Intro& intro) {
  intro.pc().WaitRetraceStart();
}

void CycleColours(Intro& /*intro*/) {}

}  // namespace intro
