// The DOS services the programs use (INT 21h): text output, exit, and the program segment
// prefix with its command tail.

#include <vector>

#include "platform/bios/bios_data_area.hpp"
#include "platform/hex.hpp"
#include "platform/pc.hpp"

namespace pc {

// Collects the whole text before showing any of it, so screen output can't change bytes still to
// be read. The "$" ends the text and is not printed.
void Pc::PrintText(FarPtr text, uint32_t max_bytes) {
  Spend(costs_.bios_call_ns);
  std::vector<uint8_t> bytes;
  bool terminated = false;
  // The second bound stops the search after 64 KiB, the size of one segment, however large
  // max_bytes is.
  for (uint32_t i = 0; i < max_bytes && i < 0x10000; ++i) {
    const uint8_t b = memory_.Read8(text.Plus(i));
    if (b == '$') {
      terminated = true;
      break;
    }
    bytes.push_back(b);
  }
  if (!terminated)
    Warn("unterminated-text", "the text at " + HexAddress(text) + " has no \"$\" within its " +
                                  std::to_string(std::min<uint32_t>(max_bytes, 0x10000)) +
                                  " bytes; printed those bytes");
  for (uint8_t b : bytes) TeletypeOutput(b);
  // The host gets the text in one call, even when it is empty.
  host_.OnStandardOutput(bytes);
}

void Pc::WriteCharacter(uint8_t character) {
  Spend(costs_.bios_call_ns);
  TeletypeOutput(character);
  host_.OnStandardOutput(std::span<const uint8_t>(&character, 1));
}

uint16_t Pc::CommandTail() {
  Spend(costs_.bios_call_ns);
  return kProgramSegmentPrefix;
}

// Derives the count from emulated time, after charging the call, and stores it in the BIOS data
// area so that both agree.
uint32_t Pc::ReadTicks() {
  Spend(costs_.bios_call_ns);
  // 1,193,180 Hz / 65,536: about 18.2065 ticks a second.
  constexpr int64_t kTimerHz = 1'193'180, kSecond = 1'000'000'000;
  // Whole seconds and the remainder are scaled apart because now_ns_ * kTimerHz would overflow 64
  // bits after about two hours. At 2.5 s this gives 2,386,360 + 596,590 = 2,982,950 counts, or 45
  // ticks.
  const int64_t timer_counts =
      now_ns_ / kSecond * kTimerHz + now_ns_ % kSecond * kTimerHz / kSecond;
  const auto ticks = static_cast<uint32_t>(timer_counts / 65'536);
  memory_.Write16(bda::At(bda::kTimerTicks), static_cast<uint16_t>(ticks));
  memory_.Write16(bda::At(bda::kTimerTicks + 2), static_cast<uint16_t>(ticks >> 16));
  return ticks;
}

// The exception unwinds to whoever runs the program, so no caller continues past this.
void Pc::ExitProgram(uint8_t code) {
  Spend(costs_.bios_call_ns);
  throw ProgramExit{code};
}

void Pc::CreateProgramSegmentPrefix(std::string_view command_tail) {
  const uint16_t psp = kProgramSegmentPrefix;
  memory_.Write8({psp, 0x00}, 0xCD);  // INT 20h, as every PSP begins
  memory_.Write8({psp, 0x01}, 0x20);
  memory_.Write16({psp, 0x02}, 0xA000);  // first segment beyond the program's memory
  // With 126 characters the closing carriage return lands at 81h + 7Eh = FFh, the last byte of the
  // 256-byte prefix. The length byte does not count it.
  const std::size_t length = std::min<std::size_t>(command_tail.size(), 126);
  memory_.Write8({psp, 0x80}, static_cast<uint8_t>(length));
  for (std::size_t i = 0; i < length; ++i)
    memory_.Write8({psp, static_cast<uint16_t>(0x81 + i)}, static_cast<uint8_t>(command_tail[i]));
  memory_.Write8({psp, static_cast<uint16_t>(0x81 + length)}, 0x0D);
}

}  // namespace pc
