// Choosing the display adapter: the first word of the command tail names it ("/CGA",
// "/EGA", "/VGA", "/HER"), asks for the version ("/VER") or for help ("?"); otherwise the
// video BIOS and the hardware are asked.

#include "platform/ports.hpp"
#include "showpic/viewer.hpp"

namespace showpic {

namespace {

constexpr uint16_t kTailLength = 0x80, kTailText = 0x81;
constexpr int kOptionChars = 4;
constexpr int16_t kOptionCodes[] = {kAdapterCga, kAdapterEga, kAdapterVga,
                                    kAdapterHercules};  // then "/VER"
constexpr int kVersionOption = 4;

constexpr uint8_t Capital(uint8_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 0x20) : c;
}

}  // namespace

// kAdapterNone means that nothing was recognised, which sends SelectAdapter on to detection.
int16_t ParseCommandLine(Viewer& viewer) {
  pc::Memory& memory = viewer.memory();
  const uint16_t psp = viewer.pc().CommandTail();
  const uint8_t length = memory.Read8({psp, kTailLength});
  if (length < 1) return kAdapterNone;

  // Spaces only (a tab is not one), at most `length` of them.
  uint16_t p = kTailText;
  // For the tail " /ega" p moves from 81h to 82h, where the comparison starts.
  for (int skipped = 0; skipped < length && memory.Read8({psp, p}) == ' '; ++skipped) ++p;

  // Four characters decide, in either case: "/ega" and "/EGAX" both match entry 1, at byte 4 of
  // the table.
  for (int entry = 0; entry <= kVersionOption; ++entry) {
    bool match = true;
    for (int i = 0; i < kOptionChars && match; ++i) {
      const uint8_t typed = Capital(memory.Read8({psp, static_cast<uint16_t>(p + i)}));
      const uint8_t option = Capital(
          viewer.Byte(field::kOptionTable, static_cast<uint32_t>(entry * kOptionChars + i)));
      match = typed == option;
    }
    if (!match) continue;
    if (entry == kVersionOption) {
      viewer.Print(field::kVersionText);
      // Must not return: kOptionCodes has no element for this entry.
      viewer.pc().ExitProgram(0);
    }
    return kOptionCodes[entry];
  }
  if (memory.Read8({psp, p}) == '?') {
    viewer.Print(field::kHelpText);
    viewer.Print(field::kVersionText);
    viewer.pc().ExitProgram(0);
  }
  return kAdapterNone;
}

// Polls the status port until the retrace bit shows, or until the tick count changes between the
// two readings of one pass. The reference is saved anew at each pass, as low word and high word.
bool ProbeHercules(Viewer& viewer) {
  pc::Pc& pc = viewer.pc();
  for (;;) {
    const uint32_t ticks = pc.ReadTicks();
    viewer.SetWord(field::kSavedTicks, static_cast<uint16_t>(ticks), 0);
    viewer.SetWord(field::kSavedTicks, static_cast<uint16_t>(ticks >> 16), 1);
    if (pc.In(pc::ports::kMonoStatus) & pc::ports::kHerculesRetrace) return true;
    const uint32_t again = pc.ReadTicks();
    if (static_cast<uint16_t>(again) != viewer.Word(field::kSavedTicks, 0) ||
        static_cast<uint16_t>(again >> 16) != viewer.Word(field::kSavedTicks, 1))
      return false;
  }
}

int16_t DetectAdapter(Viewer& viewer) {
  pc::Pc& pc = viewer.pc();
  if (!pc.HasVideoRom()) return kAdapterHercules;
  constexpr uint8_t kMonochromeText = 0x07;
  // The BIOS answers 1Bh if it knows this call; the buffer then begins with a far pointer to a
  // table of supported modes.
  if (pc.QueryDisplayState(viewer.At(field::kDisplayStateBuffer)) == 0x1B) {
    const pc::FarPtr table = viewer.memory().ReadFarPtr(viewer.At(field::kDisplayStateBuffer));
    // One bit per mode, eight to a byte: mode 11h is 17 = 2 * 8 + 1, so byte 2, mask 02h.
    auto modes = [&](uint16_t byte) { return viewer.memory().Read8(table.Plus(byte)); };
    const uint8_t mode = pc.GetVideoMode();
    if (mode == kMonochromeText && (modes(0) & 0x80))
      return ProbeHercules(viewer) ? kAdapterHercules : kAdapterNone;
    if (modes(2) & 0x02) return kAdapterVga;                         // mode 11h
    if ((modes(1) & 0x80) && (modes(2) & 0x01)) return kAdapterCga;  // modes 0Fh and 10h, not 11h
    return kAdapterEga;
  }
  // Without the table, only the current mode is left to go by: monochrome is probed, anything else
  // counts as EGA.
  if (pc.GetVideoMode() == kMonochromeText)
    return ProbeHercules(viewer) ? kAdapterHercules : kAdapterNone;
  return kAdapterEga;
}

// An adapter named by the user wins, and the hardware is then not asked.
int16_t SelectAdapter(Viewer& viewer) {
  NormaliseDataOffset(viewer);
  int16_t code = ParseCommandLine(viewer);
  if (code == kAdapterNone) code = DetectAdapter(viewer);
  if (code == kAdapterNone) {
    viewer.Print(field::kNoAdapterMessage);
    viewer.Print(field::kHelpText);
    viewer.pc().ExitProgram(1);
  }
  // SetDisplayMode, LoadPalette16 and RestoreTextMode read this word, so selection has to come
  // before them.
  viewer.SetWord(field::kActiveAdapter, static_cast<uint16_t>(code));
  return code;
}

}  // namespace showpic
