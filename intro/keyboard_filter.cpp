// The keyboard filter: while it is installed on interrupt 9, only the presses of Esc,
// keypad minus and keypad plus reach the keyboard BIOS; every other scan code (releases,
// shifts, E0h/E1h prefixes) is acknowledged and dropped, so it is never queued.

#include "intro/intro.hpp"
#include "platform/ports.hpp"

namespace intro {

namespace ports = pc::ports;

namespace {
constexpr pc::FarPtr kVector9Offset{0x0000, 0x0024};
constexpr pc::FarPtr kVector9Segment{0x0000, 0x0026};

constexpr bool IsKeptScanCode(uint8_t code) {
  return code == 0x01 /* Esc */ || code == 0x4A /* keypad - */ || code == 0x4E /* keypad + */;
}

pc::FarPtr FilterAddress(Intro& intro) {
  return {intro.Segment(Area::kCode), kKeyboardFilterOffset};
}
}  // namespace

void PlaceKeyboardFilter(Intro& intro) {
  intro.pc().RegisterNativeCode(FilterAddress(intro), [&intro] { KeyboardFilter(intro); });
}

void KeyboardFilter(Intro& intro) {
  pc::Pc& pc = intro.pc();
  const uint8_t code = pc.In(ports::kKeyboardData);
  if (IsKeptScanCode(code)) {
    // Entered as if directly: the saved handler reads port 60h again, acknowledges and ends
    // the interrupt itself.
    pc.CallFar(intro.memory().ReadFarPtr(intro.At(field::kSavedKeyboardVector)));
    return;
  }
  const uint8_t port_b = pc.In(ports::kPortB);
  pc.Out(ports::kPortB, port_b | ports::kKeyboardAcknowledge);
  pc.Out(ports::kPortB, port_b);
  pc.Out(ports::kPicCommand, ports::kEndOfInterrupt);
}

void InstallKeyboardFilter(Intro& intro) {
  pc::Pc& pc = intro.pc();
  pc::Memory& memory = intro.memory();
  pc.DisableInterrupts();
  intro.SetWord(field::kSavedKeyboardVector, memory.Read16(kVector9Offset), 0);
  intro.SetWord(field::kSavedKeyboardVector, memory.Read16(kVector9Segment), 1);
  memory.Write16(kVector9Offset, kKeyboardFilterOffset);
  memory.Write16(kVector9Segment, intro.Segment(Area::kCode));
  pc.EnableInterrupts();
}

void RemoveKeyboardFilter(Intro& intro) {
  pc::Pc& pc = intro.pc();
  pc.DisableInterrupts();
  intro.memory().Write16(kVector9Offset, intro.Word(field::kSavedKeyboardVector, 0));
  intro.memory().Write16(kVector9Segment, intro.Word(field::kSavedKeyboardVector, 1));
  pc.EnableInterrupts();
}

}  // namespace intro
