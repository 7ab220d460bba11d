// The keyboard BIOS: the interrupt 9 handler that turns scan codes into key words in the
// 16-word queue of the BIOS data area, and the INT 16h services that read the queue.

#include "platform/bios/bios_data_area.hpp"
#include "platform/bios/keys.hpp"
#include "platform/pc.hpp"
#include "platform/ports.hpp"

namespace pc {

namespace {

constexpr uint8_t kRightShift = 0x01, kLeftShift = 0x02, kCtrl = 0x04, kAlt = 0x08;
constexpr uint8_t kLastWasExtended = 0x02;  // in keyboard status byte 3

uint8_t ShiftBit(uint8_t make_code) {
  switch (make_code) {
    case 0x36:
      return kRightShift;
    case 0x2A:
      return kLeftShift;
    case 0x1D:
      return kCtrl;
    case 0x38:
      return kAlt;
    default:
      return 0;
  }
}

// The key word INT 16h returns: scan code high, character low. 0 for keys that give none.
uint16_t KeyWord(uint8_t make_code, bool extended, uint8_t shift_flags) {
  const KeyInfo* key = FindKeyByCode(make_code, extended);
  if (key == nullptr) return 0;
  const bool shifted = shift_flags & (kLeftShift | kRightShift);
  uint8_t character = static_cast<uint8_t>(shifted ? key->shifted : key->normal);
  if (extended && character == 0) character = 0xE0;  // grey keys of the enhanced keyboard
  if ((shift_flags & kCtrl) && character >= 'a' && character <= 'z') character &= 0x1F;
  if ((shift_flags & kCtrl) && character >= 'A' && character <= 'Z') character &= 0x1F;
  if (shift_flags & kAlt) character = 0;
  return static_cast<uint16_t>((extended && key->normal == 0x0D ? 0xE0 : make_code) << 8 |
                               character);
}

}  // namespace

void Pc::BiosKeyboardHandler() {
  const uint8_t code = In(ports::kKeyboardData);
  const FarPtr status3 = bda::At(bda::kKeyboardStatus3);
  const FarPtr shift_flags = bda::At(bda::kShiftFlags);
  if (code == kExtendedPrefix) {
    memory_.Write8(status3, memory_.Read8(status3) | kLastWasExtended);
  } else {
    const bool extended = memory_.Read8(status3) & kLastWasExtended;
    memory_.Write8(status3, memory_.Read8(status3) & ~kLastWasExtended);
    const uint8_t make_code = code & ~kBreakBit;
    const bool released = code & kBreakBit;
    const uint8_t shift_bit = ShiftBit(make_code);
    if (shift_bit != 0) {
      // E0h 2Ah and E0h AAh are the keyboard's fake shifts around grey keys: not a key.
      if (!(extended && (make_code == 0x2A || make_code == 0x36))) {
        const uint8_t flags = memory_.Read8(shift_flags);
        memory_.Write8(shift_flags, released ? flags & ~shift_bit : flags | shift_bit);
      }
    } else if (!released && code != 0xE1) {
      const uint16_t word = KeyWord(make_code, extended, memory_.Read8(shift_flags));
      if (word != 0) EnqueueKey(word);
    }
  }
  // Acknowledge to the keyboard (pulse bit 7 of port 61h), then end the interrupt.
  const uint8_t port_b = In(ports::kPortB);
  Out(ports::kPortB, port_b | ports::kKeyboardAcknowledge);
  Out(ports::kPortB, port_b);
  Out(ports::kPicCommand, ports::kEndOfInterrupt);
}

void Pc::EnqueueKey(uint16_t key_word) {
  const uint16_t head = memory_.Read16(bda::At(bda::kKeyBufferHead));
  const uint16_t tail = memory_.Read16(bda::At(bda::kKeyBufferTail));
  uint16_t next = static_cast<uint16_t>(tail + 2);
  if (next == bda::kKeyBufferEnd) next = bda::kKeyBufferFirst;
  if (next == head) return;  // hardware quirk: a full queue (15 keys) drops the key with a beep
  memory_.Write16(bda::At(tail), key_word);
  memory_.Write16(bda::At(bda::kKeyBufferTail), next);
}

bool Pc::KeyReady() {
  Spend(costs_.bios_call_ns);
  return memory_.Read16(bda::At(bda::kKeyBufferHead)) !=
         memory_.Read16(bda::At(bda::kKeyBufferTail));
}

uint16_t Pc::ReadKey() {
  Spend(costs_.bios_call_ns);
  const FarPtr head_ptr = bda::At(bda::kKeyBufferHead);
  const FarPtr tail_ptr = bda::At(bda::kKeyBufferTail);
  // The BIOS enables interrupts while it waits, so keys can arrive.
  const bool was_enabled = interrupts_enabled_;
  interrupts_enabled_ = true;
  DeliverPendingKeys();
  bool told_host = false;
  while (memory_.Read16(head_ptr) == memory_.Read16(tail_ptr)) {
    if (!told_host) {
      told_host = true;
      host_.OnWaitForKey(PcAccess(*this));
      DeliverPendingKeys();
      continue;
    }
    WaitRetraceStart();
  }
  interrupts_enabled_ = was_enabled;
  const uint16_t head = memory_.Read16(head_ptr);
  const uint16_t word = memory_.Read16(bda::At(head));
  uint16_t next = static_cast<uint16_t>(head + 2);
  if (next == bda::kKeyBufferEnd) next = bda::kKeyBufferFirst;
  memory_.Write16(head_ptr, next);
  return word;
}

std::optional<uint16_t> Pc::ReadKeyOrWait() {
  if (!waiting_for_key_) Spend(costs_.bios_call_ns);  // a wait is one call, however long
  const FarPtr head_ptr = bda::At(bda::kKeyBufferHead);
  const uint16_t head = memory_.Read16(head_ptr);
  if (head != memory_.Read16(bda::At(bda::kKeyBufferTail))) {
    waiting_for_key_ = false;
    uint16_t next = static_cast<uint16_t>(head + 2);
    if (next == bda::kKeyBufferEnd) next = bda::kKeyBufferFirst;
    memory_.Write16(head_ptr, next);
    return memory_.Read16(bda::At(head));
  }
  if (!waiting_for_key_) {
    waiting_for_key_ = true;
    host_.OnWaitForKey(PcAccess(*this));
  } else {
    WaitRetraceStart();
  }
  return std::nullopt;
}

std::optional<uint16_t> Pc::PeekKey() {
  Spend(costs_.bios_call_ns);
  const uint16_t head = memory_.Read16(bda::At(bda::kKeyBufferHead));
  if (head == memory_.Read16(bda::At(bda::kKeyBufferTail))) return std::nullopt;
  return memory_.Read16(bda::At(head));
}

}  // namespace pc
