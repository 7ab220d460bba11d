#pragma once
// An 8086 that runs a DOS program's own machine code on the emulated PC. libx86emu decodes
// and executes the instructions; memory, ports, interrupts and time are the PC's:
//
//   instruction --memory--> Pc::memory() (1 MiB; the video windows belong to the adapter)
//               --IN/OUT--> Pc::In / Pc::Out (their D10 costs, keys, retrace bits)
//               --INT n---> the vector table at 0000:0000: the program's own code, or an
//                           entry in the ROM segment where our BIOS and DOS run natively
//                           (rom_services.hpp) and return as an IRET does
//   key delivery --> INT 9 taken between two instructions while IF=1
//   clock: every instruction costs OperationCosts::instruction_ns; the clock is brought up
//   to date at every port access and service, and a run of instructions ends at the next
//   retrace start, so a frame shows memory as the instructions before it left it.
//
// A loop that polls a port without changing anything else (the retrace wait) is carried
// forward to the poll that sees the port change, as if it had run, and a REP MOVS or
// REP STOS is made at once; nothing else is taken short.
//
// A program that runs away ends the run with one line and exit code 65 (RunStopped): an
// invalid instruction, execution in the vector table, the BIOS data area, video memory,
// where no memory is, or in the ROM outside its entry points; a write to the ROM; an
// interrupt this machine does not serve; HLT with interrupts disabled; protected mode; or
// too many instructions or memory accesses (services count by their work) without a
// retrace poll, a keyboard poll or a keyboard or clock service.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "platform/error.hpp"
#include "platform/pc.hpp"

namespace pc {

struct ProgramCpuSettings {
  // Instructions in a row without a poll of the retrace or keyboard ports, a keyboard or
  // clock service or a HLT: half a second of emulated time at the standard cost. Four
  // times as many memory accesses (a service counts by its work) are a run away too.
  uint64_t runaway_instructions = 50'000'000;
  // Off only to check that these change nothing but the speed: polls carried forward,
  // repeated MOVS and STOS made at once.
  bool carry_polls_forward = true;
  bool fast_strings = true;
};

class ProgramCpu {
 public:
  explicit ProgramCpu(Pc& pc, ProgramCpuSettings settings = {});
  ~ProgramCpu();
  ProgramCpu(const ProgramCpu&) = delete;
  ProgramCpu& operator=(const ProgramCpu&) = delete;

  // Loads an MZ executable as DOS does: the PSP with its command tail, the load module at
  // Pc::kLoadSegment with its relocations applied, CS:IP and SS:SP from the header, DS and
  // ES at the PSP. Fails, naming the problem, for a file DOS would not load.
  Expected<void> Load(std::span<const uint8_t> file, std::string_view command_tail);

  // Runs the loaded program until it exits (ProgramExit) or the run stops (RunStopped).
  [[noreturn]] void Run();

  // Instructions executed so far (polls carried forward included).
  uint64_t instructions() const;

 private:
  class Machine;
  std::unique_ptr<Machine> machine_;
};

}  // namespace pc
