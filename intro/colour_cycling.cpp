// Colour cycling: every defined range whose delay has run out moves its colours one entry
// toward its first entry, in currentPalette only; the next frame's StreamRanges shows it.

#include "intro/intro.hpp"

namespace intro {

namespace f = field;

void RotateRange(Intro& intro, uint16_t k) {
  const uint16_t start3 = intro.Word(f::kRangeStart3, k), end3 = intro.Word(f::kRangeEnd3, k);
  if (end3 <= start3) return;  // a range over no entries: nothing to move
  const uint8_t red = intro.Byte(f::kCurrentPalette, start3);
  const uint8_t green = intro.Byte(f::kCurrentPalette, start3 + 1u);
  const uint8_t blue = intro.Byte(f::kCurrentPalette, start3 + 2u);
  intro.memory().Copy(intro.At(f::kCurrentPalette, start3 + 3u),
                      intro.At(f::kCurrentPalette, start3),
                      static_cast<uint16_t>(intro.Word(f::kRangeBytes, k) - 3));
  intro.SetByte(f::kCurrentPalette, red, end3 - 3u);
  intro.SetByte(f::kCurrentPalette, green, end3 - 2u);
  intro.SetByte(f::kCurrentPalette, blue, end3 - 1u);
}

void CycleColours(Intro& intro) {
  const int last = LastRangeWithinArrays(intro);
  for (int i = 0; i <= last; ++i) {
    const auto k = static_cast<uint16_t>(i);
    const uint16_t delay = intro.Word(f::kRangeDelay, k);
    const uint16_t countdown = intro.Word(f::kRangeCountdown, k);
    if (delay != 0 && countdown != 0) {
      intro.SetWord(f::kRangeCountdown, static_cast<uint16_t>(countdown - 1), k);
      continue;
    }
    intro.SetWord(f::kRangeCountdown, delay, k);
    RotateRange(intro, k);
  }
}

}  // namespace intro
