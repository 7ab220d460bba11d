// Split-screen slides: the start address moves to 7FFFh (memory nothing draws in), and the
// line compare, which shows display memory from byte 0 from its scan line down, moves the
// picture up into view or down out of it, one step per frame.

#include "intro/intro.hpp"

namespace intro {

namespace f = field;

namespace {
constexpr uint8_t kStartHigh = 0x0C, kStartLow = 0x0D, kOverflow = 0x07, kMaxScanLine = 0x09;
constexpr uint8_t kLineCompare = 0x18;
constexpr int16_t kScanLines = 400;

void MoveStartAddressAway(Intro& intro) {
  pc::Pc& pc = intro.pc();
  pc.DisableInterrupts();
  pc.CrtcWrite(kStartHigh, 0x7F);
  pc.CrtcWrite(kStartLow, 0xFF);
  pc.EnableInterrupts();
}

// The entry slide's end test is equality with 0, which only a divisor of 400 meets. Other
// speeds are made to end: 0 moves as 1, a speed above 400 as 400, and a split line that
// passes 0 is set to 0 for the last step.
uint16_t EntryStep(uint16_t stored) {
  if (stored == 0) return 1;
  if (stored > 400) return 400;
  return stored;
}

// The exit slide rises until the split line passes 401; a speed of 0 or a negative one
// never would, so it moves as 1.
int16_t ExitStep(uint16_t stored) {
  const auto speed = static_cast<int16_t>(stored);
  return speed <= 0 ? int16_t{1} : speed;
}
}  // namespace

void SetSplitLine(Intro& intro, uint16_t line) {
  pc::Pc& pc = intro.pc();
  pc.WaitRetraceStart();
  pc.CrtcWrite(kLineCompare, static_cast<uint8_t>(line));
  const uint8_t overflow = pc.CrtcRead(kOverflow);
  pc.CrtcWrite(kOverflow, static_cast<uint8_t>((overflow & ~0x10) | ((line >> 4) & 0x10)));
  const uint8_t max_scan_line = pc.CrtcRead(kMaxScanLine);
  pc.CrtcWrite(kMaxScanLine, static_cast<uint8_t>(max_scan_line & ~0x40));
}

void SlidePictureUp(Intro& intro) {
  LoadPicturePalette(intro);
  intro.pc().WaitRetraceStart();
  MoveStartAddressAway(intro);
  CopyPictureAtRetrace(intro);
  const uint16_t step = EntryStep(intro.Word(f::kEntrySlideSpeed));
  intro.SetWord(f::kSplitPos, static_cast<uint16_t>(kScanLines));
  for (;;) {
    SetSplitLine(intro, intro.Word(f::kSplitPos));
    if (intro.Word(f::kSplitPos) == 0) return;
    const int16_t next = static_cast<int16_t>(intro.Word(f::kSplitPos) - step);
    intro.SetWord(f::kSplitPos, static_cast<uint16_t>(next < 0 ? 0 : next));
  }
}

void SlidePictureDown(Intro& intro) {
  intro.pc().WaitRetraceStart();
  MoveStartAddressAway(intro);
  const int16_t step = ExitStep(intro.Word(f::kExitSlideSpeed));
  intro.SetWord(f::kSplitPos, 0);
  do {
    intro.SetWord(f::kSplitPos, static_cast<uint16_t>(intro.Word(f::kSplitPos) + step));
    SetSplitLine(intro, intro.Word(f::kSplitPos));
  } while (intro.SignedWord(f::kSplitPos) <= 401);
}

}  // namespace intro
