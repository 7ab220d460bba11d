/*
 * Answers a program's BIOS and DOS interrupts natively, turning the caller's registers into
 * operations of the Pc. InstallVectors fills the vector table so that an INT leads to a ROM
 * address; FindRomEntry turns such an address back into an entry, and RunService hands that entry
 * to its handler. The handlers keep no state of their own: results and flags go back through the
 * Registers they change in place. A function number no handler knows ends in Unserved, which does
 * not return.
 */
#include "platform/cpu/rom_services.hpp"

#include <string>

#include "platform/bios/bios_data_area.hpp"
#include "platform/hex.hpp"

namespace pc::cpu {

namespace {

constexpr uint8_t kDosMajorVersion = 5, kDosMinorVersion = 0;

// A vector is an offset and a segment, four bytes, so INT 21h has its pointer at 0000:0084.
FarPtr VectorAt(uint8_t vector) {
  return {0, static_cast<uint16_t>(vector * 4)};
}

std::string CallerAddress(const Registers& r) {
  // The IRET frame's return address is past the INT instruction (two bytes).
  return HexAddress({r.cs, static_cast<uint16_t>(r.ip - 2)});
}

// Handlers call this before they change any register, so the AH it names is still the caller's.
[[noreturn]] void Unserved(Pc& pc, uint8_t vector, const Registers& r) {
  // The processor enters vector 0 at the division itself, which it would start again.
  if (vector == 0x00)
    pc.HaltOnBadData("a division by zero or with a quotient too large at " +
                     HexAddress({r.cs, r.ip}));
  pc.HaltOnBadData("INT " + Hex(vector, 2) + " with AH=" + Hex(r.ah(), 2) + " (at " +
                   CallerAddress(r) + ") asks for a service this machine does not have");
}

ServiceResult Video(Pc& pc, Registers& r) {
  switch (r.ah()) {
    case 0x00:
      pc.SetVideoMode(r.al());
      return ServiceResult::kReturn;
    case 0x0F: {
      const uint8_t mode = pc.GetVideoMode();
      // AH takes the column count and AL the mode: 80 columns in mode 3 give 5003h.
      r.ax = static_cast<uint16_t>(pc.memory().Read16(bda::At(bda::kTextColumns)) << 8 | mode);
      r.bx &= 0x00FF;  // page 0
      return ServiceResult::kReturn;
    }
    case 0x10:
      switch (r.al()) {
        case 0x00:
          pc.SetPaletteRegister(r.bl(), r.bh());
          return ServiceResult::kReturn;
        case 0x10:
          // DH, CH and CL carry red, green and blue, the BIOS's register order for one DAC entry.
          pc.SetDacRegister(static_cast<uint8_t>(r.bx), r.dh(), r.ch(), r.cl());
          return ServiceResult::kReturn;
        case 0x12:
          pc.LoadDacBlock(static_cast<uint8_t>(r.bx), r.cx, {r.es, r.dx});
          return ServiceResult::kReturn;
        case 0x17:
          pc.ReadDacBlock(static_cast<uint8_t>(r.bx), r.cx, {r.es, r.dx});
          return ServiceResult::kReturn;
        default:
          break;
      }
      break;
    case 0x1B:
      if (r.bx == 0) {
        const uint8_t answer = pc.QueryDisplayState({r.es, r.di});
        // An answer of zero leaves the caller's AL as it was.
        if (answer != 0) r.set_al(answer);
        return ServiceResult::kReturn;
      }
      break;
    default:
      break;
  }
  // Both an unknown AH and an unknown subfunction break out of the switches to here.
  Unserved(pc, 0x10, r);
}

ServiceResult Keyboard(Pc& pc, Registers& r) {
  switch (r.ah()) {
    case 0x00:
    case 0x10: {
      const auto key = pc.ReadKeyOrWait();
      // No register has changed yet, so the retry enters with the same AH and asks again.
      if (!key) return ServiceResult::kWaitAndRetry;
      r.ax = *key;
      return ServiceResult::kReturn;
    }
    case 0x01:
    case 0x11: {
      const auto key = pc.PeekKey();
      // The zero flag set means no key is waiting; AX then keeps the caller's value.
      r.set_flag(Registers::kZero, !key);
      if (key) r.ax = *key;
      return ServiceResult::kReturn;
    }
    default:
      Unserved(pc, 0x16, r);
  }
}

ServiceResult TimeOfDay(Pc& pc, Registers& r) {
  if (r.ah() != 0x00) Unserved(pc, 0x1A, r);
  const uint32_t ticks = pc.ReadTicks();
  r.cx = static_cast<uint16_t>(ticks >> 16);
  r.dx = static_cast<uint16_t>(ticks);
  r.set_al(0);  // midnight has not passed
  return ServiceResult::kReturn;
}

ServiceResult Dos(Pc& pc, Registers& r) {
  switch (r.ah()) {
    case 0x00:
      // ExitProgram throws, so control can't fall into the next case.
      pc.ExitProgram(0);
    case 0x4C:
      pc.ExitProgram(r.al());
    case 0x02:
      pc.WriteCharacter(r.dl());
      r.set_al(r.dl());
      return ServiceResult::kReturn;
    case 0x09:
      pc.PrintText({r.ds, r.dx});
      r.set_al('$');
      return ServiceResult::kReturn;
    case 0x25:
      // The vector and version functions charge their time here, since they call no Pc operation
      // that would do it.
      pc.SpendServiceCall();
      pc.memory().WriteFarPtr(VectorAt(r.al()), {r.ds, r.dx});
      return ServiceResult::kReturn;
    case 0x35: {
      pc.SpendServiceCall();
      const FarPtr vector = pc.memory().ReadFarPtr(VectorAt(r.al()));
      r.es = vector.segment;
      r.bx = vector.offset;
      return ServiceResult::kReturn;
    }
    case 0x30:
      pc.SpendServiceCall();
      // AL holds the major version and AH the minor one, so version 5.0 is 0005h.
      r.ax = kDosMinorVersion << 8 | kDosMajorVersion;
      r.bx = 0;
      r.cx = 0;
      return ServiceResult::kReturn;
    case 0x51:
    case 0x62:
      r.bx = pc.CommandTail();  // the PSP's segment
      return ServiceResult::kReturn;
    default:
      Unserved(pc, 0x21, r);
  }
}

}  // namespace

std::optional<RomEntry> FindRomEntry(FarPtr address) {
  // Compares linear addresses because a program may reach an entry through another segment:
  // FF06:0005 and F000:F065 are both FF065h.
  const uint32_t linear = LinearAddress(address);
  for (const RomEntry& entry : kServiceEntries)
    if (LinearAddress(entry.address) == linear) return entry;
  if (linear == LinearAddress(rom::kReturnFromInterrupt))
    return RomEntry{rom::kReturnFromInterrupt, Service::kReturnFromInterrupt, 0};
  // The vector number is the distance from the first of these 256 addresses, so F000:D005 stands
  // for vector 5.
  const uint32_t unserved = LinearAddress(kUnservedEntries);
  if (linear >= unserved && linear < unserved + 0x100)
    return RomEntry{address, Service::kUnserved, static_cast<uint8_t>(linear - unserved)};
  return std::nullopt;
}

void InstallVectors(Memory& memory) {
  // The counter is an int because a uint8_t would wrap before 256 and never end the loop. This
  // pass must come first, or it would overwrite the served vectors set below.
  for (int v = 0; v < 256; ++v)
    memory.WriteFarPtr(VectorAt(static_cast<uint8_t>(v)), kUnservedEntries.Plus(v));
  for (const RomEntry& entry : kServiceEntries)
    memory.WriteFarPtr(VectorAt(entry.vector), entry.address);
}

ServiceResult RunService(Pc& pc, const RomEntry& entry, Registers& registers) {
  switch (entry.service) {
    case Service::kVideo:
      return Video(pc, registers);
    case Service::kKeyboard:
      return Keyboard(pc, registers);
    case Service::kTimeOfDay:
      return TimeOfDay(pc, registers);
    case Service::kDos:
      return Dos(pc, registers);
    case Service::kDosTerminate:
      pc.ExitProgram(0);
    case Service::kKeyboardInterrupt:
      pc.CallFar(entry.address);
      return ServiceResult::kReturn;
    case Service::kReturnFromInterrupt:
      return ServiceResult::kReturn;
    case Service::kUnserved:
      Unserved(pc, entry.vector, registers);
  }
  // Each enumerator returns or throws above; only a value outside the enum gets here.
  return ServiceResult::kReturn;
}

}  // namespace pc::cpu
