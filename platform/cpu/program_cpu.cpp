#include "platform/cpu/program_cpu.hpp"

#include <algorithm>
#include <array>
#include <exception>
#include <string>
#include <utility>

#include "platform/cpu/rom_services.hpp"
#include "platform/dos/mz_executable.hpp"
#include "platform/hex.hpp"
#include "platform/ports.hpp"

// libx86emu's header defines u8 ... s64 as macros; they go again right after it.
#include <x86emu.h>
#undef u8
#undef u16
#undef u32
#undef u64
#undef s8
#undef s16
#undef s32
#undef s64

namespace pc {

namespace {

constexpr uint32_t kAddressMask = kAddressSpaceBytes - 1;
constexpr uint32_t kLowDataEnd = 0x500;  // vector table and BIOS data area
constexpr uint32_t kVideoStart = Memory::kVideoWindowStart;
constexpr uint32_t kNoMemoryStart = 0xC0000;  // option ROMs: nothing answers there
constexpr uint64_t kLongestRun = 1u << 20;    // instructions between looks at the keys
constexpr uint8_t kKeyboardVector = 9;
constexpr uint32_t kInterruptFlag = 0x0200, kTrapFlag = 0x0100;
constexpr uint32_t kKeptFlags = 0x0FD5;      // what an IRET restores
constexpr uint32_t kProtectedMode = 0x0001;  // CR0 bit 0
constexpr uint32_t kDirectionFlag = 0x0400;
constexpr uint8_t kSti = 0xFB;
// REP MOVS and REP STOS of at least this many elements are made at once (the library
// would go through every element, two callbacks each), and the run goes on after them.
constexpr uint32_t kFastStringElements = 2;

// First bytes of the instructions BeforeInstruction looks at further: the prefixes, AAM,
// the group of IDIV.
constexpr auto kMayNeedLook = [] {
  std::array<bool, 256> look{};
  for (const uint8_t op :
       {0x26, 0x2E, 0x36, 0x3E, 0x64, 0x65, 0x66, 0x67, 0xF0, 0xF2, 0xF3, 0xD4, 0xF7})
    look[op] = true;
  return look;
}();

// Ports whose value changes only with time (the retrace bits) or with a key arriving.
bool IsPollPort(uint16_t port) {
  return port == ports::kInputStatus || port == ports::kMonoStatus ||
         port == ports::kKeyboardData || port == ports::kPortB;
}
bool IsWaitPort(uint16_t port) {
  return port == ports::kInputStatus || port == ports::kMonoStatus || port == ports::kKeyboardData;
}

// The processor state a polling loop must repeat exactly.
struct Snapshot {
  uint32_t eax, ebx, ecx, edx, esi, edi, ebp, esp, eflags, eip;
  uint16_t cs, ds, es, ss;
  bool operator==(const Snapshot&) const = default;
};

std::string Bytes(const unsigned char* bytes, unsigned count) {
  std::string text;
  for (unsigned i = 0; i < count; ++i) {
    const std::string h = Hex(bytes[i], 2);
    text += (i ? " " : "") + h.substr(0, 2);
  }
  return text;
}

}  // namespace

class ProgramCpu::Machine {
 public:
  Machine(Pc& pc, ProgramCpuSettings settings)
      : pc_(pc),
        memory_(pc.memory()),
        ram_(pc.memory().ConventionalMemory().data()),
        settings_(settings),
        cost_ns_(pc.costs().instruction_ns) {
    emu_ = x86emu_new(0, 0);
    if (emu_ == nullptr) throw std::bad_alloc();
    emu_->_private = this;
    x86emu_set_memio_handler(emu_, &Memio);
    x86emu_set_intr_handler(emu_, &Interrupt);
    x86emu_set_code_handler(emu_, &BeforeInstruction);
    pc_.RouteKeyboardInterruptToProcessor();
    cpu::InstallVectors(memory_);
  }
  ~Machine() { x86emu_done(emu_); }
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Expected<void> Load(std::span<const uint8_t> file, std::string_view command_tail);
  [[noreturn]] void Run();
  uint64_t instructions() const { return emu_->x86.R_TSC; }

 private:
  static unsigned Memio(x86emu_t* emu, uint32_t address, uint32_t* value, unsigned type);
  static int Interrupt(x86emu_t* emu, uint8_t number, unsigned type);
  static int BeforeInstruction(x86emu_t* emu);
  bool DivisionTheLibraryCannotMake();
  void RaiseDivideError();
  bool RepeatedString();
  bool GoOnAfterString();
  static Machine& Of(x86emu_t* emu) { return *static_cast<Machine*>(emu->_private); }

  uint32_t Read(uint32_t linear, unsigned count);
  // Conventional memory below the video window, all COUNT bytes of it.
  uint32_t RamRead(uint32_t linear, unsigned count) const {
    const uint8_t* p = ram_ + linear;
    switch (count) {
      case 1:
        return p[0];
      case 2:
        return uint32_t{p[0]} | uint32_t{p[1]} << 8;
      default:
        return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
    }
  }
  void RamWrite(uint32_t linear, uint32_t value, unsigned count) {
    uint8_t* p = ram_ + linear;
    for (unsigned i = 0; i < count; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
  }
  void Write(uint32_t linear, uint32_t value, unsigned count);
  void CheckFetch(uint32_t linear);
  uint32_t PortIn(uint16_t port, unsigned count);
  void PortOut(uint16_t port, uint32_t value, unsigned count);
  void CarryPollForward(uint16_t port, uint32_t value);
  void AfterPortAccess();

  // Ends the run after the current instruction; the reason is raised once x86emu_run is
  // left (nothing is thrown through the library's frames).
  void StopWith(std::exception_ptr reason);
  void StopWith(std::string message) {
    StopWith(std::make_exception_ptr(RunStopped{kBadDataExitCode, std::move(message)}));
  }
  [[noreturn]] void Halt(const std::string& message) { pc_.HaltOnBadData(message); }

  void SyncClock();
  void ArmRun();
  void NoteWait() {
    last_wait_tsc_ = emu_->x86.R_TSC;
    last_wait_accesses_ = accesses_;
  }
  // A repeated string instruction is one instruction but many accesses: they count too.
  uint64_t AccessLimit() const { return 4 * settings_.runaway_instructions; }
  void CountAccess() {
    if (++accesses_ - last_wait_accesses_ == AccessLimit()) {
      early_stop_ = true;
      x86emu_stop(emu_);
    }
  }
  bool RunAway() const {
    return emu_->x86.R_TSC - last_wait_tsc_ >= settings_.runaway_instructions ||
           accesses_ - last_wait_accesses_ >= AccessLimit();
  }
  void TakeKeyboardInterrupt();
  void EnterRomEntry();
  uint64_t ServiceWork(const cpu::RomEntry& entry, const cpu::Registers& r);
  void Iret();
  void Push(uint16_t value);
  uint16_t Pop();
  void SetCs(uint16_t segment) { x86emu_set_seg_register(emu_, emu_->x86.R_CS_SEL, segment); }
  FarPtr Here() const { return {emu_->x86.R_CS, emu_->x86.R_IP}; }
  uint8_t NextOpcode() { return memory_.Read8(Here()); }
  static FarPtr RomAddress(uint32_t linear) {
    return {rom::kBiosSegment, static_cast<uint16_t>(linear - cpu::kRomStart)};
  }
  Snapshot Take() const {
    const auto& x = emu_->x86;
    return {x.R_EAX, x.R_EBX,  x.R_ECX, x.R_EDX, x.R_ESI, x.R_EDI, x.R_EBP,
            x.R_ESP, x.R_EFLG, x.R_EIP, x.R_CS,  x.R_DS,  x.R_ES,  x.R_SS};
  }

  Pc& pc_;
  Memory& memory_;
  uint8_t* ram_;  // conventional memory, read and written here directly
  ProgramCpuSettings settings_;
  int64_t cost_ns_;
  x86emu_t* emu_ = nullptr;

  uint64_t synced_tsc_ = 0;     // instructions whose time the clock holds
  uint64_t last_wait_tsc_ = 0;  // the last poll, key read, clock or DOS call, HLT
  uint64_t writes_ = 0;         // memory writes by the program
  uint64_t accesses_ = 0;       // memory reads and writes (a string instruction makes many)
  uint64_t last_wait_accesses_ = 0;
  std::exception_ptr stop_;
  bool in_rom_ = false;      // the run stopped at a fetch in the ROM segment
  bool early_stop_ = false;  // ... to take a due interrupt or end a long string of accesses
  bool halted_ = false;      // HLT: waiting for an interrupt
  bool sti_shadow_ = false;  // the one instruction run was STI

  struct Poll {
    bool valid = false;
    uint16_t port = 0;
    uint32_t value = 0;
    uint64_t writes = 0, tsc = 0;
    int64_t time_ns = 0;
    Snapshot cpu{};
  } poll_;
};

// --- Loading ---

Expected<void> ProgramCpu::Machine::Load(std::span<const uint8_t> file,
                                         std::string_view command_tail) {
  const auto exe = ParseMzExecutable(file);
  if (!exe) return tl::unexpected(exe.error());
  if (auto fits = CheckLoadModuleFits(*exe, Pc::kLargestLoadModule); !fits) return fits;
  const MzHeader& h = exe->header;
  const std::size_t table_end = h.relocation_table_offset + std::size_t{4} * h.relocation_count;
  if (h.relocation_count > 0 && table_end > file.size())
    return Fail("the relocation table (" + std::to_string(h.relocation_count) + " entries from " +
                Hex(h.relocation_table_offset) + ") runs past the end of the file");

  constexpr uint16_t load = Pc::kLoadSegment;
  pc_.CreateProgramSegmentPrefix(command_tail);
  memory_.Place(LinearAddress({load, 0}), exe->load_module);
  for (uint32_t i = 0; i < h.relocation_count; ++i) {
    const std::size_t at = h.relocation_table_offset + 4 * i;
    const uint16_t offset = static_cast<uint16_t>(file[at] | file[at + 1] << 8);
    const uint16_t segment = static_cast<uint16_t>(file[at + 2] | file[at + 3] << 8);
    const FarPtr word{static_cast<uint16_t>(load + segment), offset};
    memory_.Write16(word, static_cast<uint16_t>(memory_.Read16(word) + load));
  }

  auto& x = emu_->x86;
  x.R_EAX = x.R_EBX = x.R_ECX = x.R_EDX = x.R_ESI = x.R_EDI = x.R_EBP = 0;
  x86emu_set_seg_register(emu_, x.R_DS_SEL, Pc::kProgramSegmentPrefix);
  x86emu_set_seg_register(emu_, x.R_ES_SEL, Pc::kProgramSegmentPrefix);
  x86emu_set_seg_register(emu_, x.R_SS_SEL, static_cast<uint16_t>(load + h.initial_ss));
  x.R_ESP = h.initial_sp;
  SetCs(static_cast<uint16_t>(load + h.initial_cs));
  x.R_EIP = h.initial_ip;
  x.R_EFLG = 0x0002 | kInterruptFlag;
  return {};
}

// --- Running ---

// About how many memory accesses a service's work comes to: a mode set clears the adapter's
// 256 KiB, a text printed may scroll the screen (4,000 bytes) at every line feed.
uint64_t ProgramCpu::Machine::ServiceWork(const cpu::RomEntry& entry, const cpu::Registers& r) {
  constexpr uint64_t kCall = 64, kModeSet = VideoAdapter::kVideoMemoryBytes, kScroll = 4000;
  if (entry.service == cpu::Service::kVideo && r.ah() == 0x00) return kModeSet;
  if (entry.service == cpu::Service::kDos && r.ah() == 0x09) {
    uint64_t work = kCall;
    for (uint32_t i = 0; i < 0x10000; ++i) {
      const uint8_t b = memory_.Read8(FarPtr{r.ds, r.dx}.Plus(i));
      if (b == '$') break;
      work += b == '\n' ? kScroll : 1;
    }
    return work;
  }
  return kCall;
}

void ProgramCpu::Machine::Run() {
  for (;;) {
    // An interrupt comes after the instruction that follows STI, not before it (so that
    // STI, HLT waits for one).
    if ((emu_->x86.R_FLG & kInterruptFlag) && !sti_shadow_ && pc_.KeyboardInterruptDue())
      TakeKeyboardInterrupt();
    sti_shadow_ = false;
    if (halted_) {
      NoteWait();
      pc_.WaitRetraceStart();
      continue;
    }
    ArmRun();
    if (emu_->max_instr == emu_->x86.R_TSC + 1) sti_shadow_ = NextOpcode() == kSti;
    in_rom_ = early_stop_ = false;
    const unsigned why = x86emu_run(emu_, X86EMU_RUN_MAX_INSTR);
    SyncClock();
    if (stop_) std::rethrow_exception(std::exchange(stop_, nullptr));
    if (emu_->x86.R_CR0 & kProtectedMode)
      Halt("the program switched to protected mode at " + HexAddress(Here()) +
           ", which an 8086 does not have");
    if (in_rom_) {
      EnterRomEntry();
    } else if (!(why & X86EMU_RUN_MAX_INSTR) && !early_stop_) {
      // HLT: only an interrupt goes on from here, and INT 9 is the only one that comes.
      if (!(emu_->x86.R_FLG & kInterruptFlag))
        Halt("HLT with interrupts disabled at " +
             HexAddress({emu_->x86.R_CS, static_cast<uint16_t>(emu_->x86.R_IP - 1)}) +
             ": the processor would wait for ever");
      halted_ = true;
    }
    if (RunAway())
      Halt("the program ran " + std::to_string(emu_->x86.R_TSC - last_wait_tsc_) +
           " instructions (" + std::to_string(accesses_ - last_wait_accesses_) +
           " memory accesses) without waiting for the retrace, a key or the clock, up to " +
           HexAddress(Here()) + "; it has run away");
  }
}

void ProgramCpu::Machine::SyncClock() {
  const uint64_t tsc = emu_->x86.R_TSC;
  const uint64_t executed = tsc - synced_tsc_;
  synced_tsc_ = tsc;
  if (executed > 0) pc_.Elapse(static_cast<int64_t>(executed) * cost_ns_);
}

// The run ends at the next retrace start, so that its frame shows memory as the
// instructions before it left it; one instruction at a time while a key waits for IF.
void ProgramCpu::Machine::ArmRun() {
  uint64_t count = kLongestRun;
  const int64_t gap = pc_.next_retrace_ns() - pc_.now_ns();
  count = std::min<uint64_t>(count,
                             gap <= 0 ? 1 : static_cast<uint64_t>((gap + cost_ns_ - 1) / cost_ns_));
  const uint64_t since_wait = emu_->x86.R_TSC - last_wait_tsc_;
  if (since_wait < settings_.runaway_instructions)
    count = std::min(count, settings_.runaway_instructions - since_wait);
  else
    count = 1;
  if (!(emu_->x86.R_FLG & kInterruptFlag) && pc_.KeyboardInterruptDue()) count = 1;
  emu_->max_instr = emu_->x86.R_TSC + std::max<uint64_t>(count, 1);
}

void ProgramCpu::Machine::TakeKeyboardInterrupt() {
  pc_.AcceptKeyboardInterrupt();
  auto& x = emu_->x86;
  Push(static_cast<uint16_t>(x.R_FLG));
  Push(x.R_CS);
  Push(x.R_IP);
  x.R_FLG &= ~(kInterruptFlag | kTrapFlag);
  const FarPtr handler = memory_.ReadFarPtr({0, kKeyboardVector * 4});
  SetCs(handler.segment);
  x.R_EIP = handler.offset;
  halted_ = false;
  poll_.valid = false;
}

void ProgramCpu::Machine::EnterRomEntry() {
  const FarPtr at = Here();
  const auto entry = cpu::FindRomEntry(at);
  if (!entry)
    Halt("the program jumped to " + HexAddress(at) + " in the BIOS ROM, where no service begins");
  poll_.valid = false;
  auto& x = emu_->x86;
  cpu::Registers r;
  r.ax = x.R_AX, r.bx = x.R_BX, r.cx = x.R_CX, r.dx = x.R_DX;
  r.si = x.R_SI, r.di = x.R_DI, r.bp = x.R_BP, r.sp = x.R_SP;
  r.ds = x.R_DS, r.es = x.R_ES, r.ss = x.R_SS;
  // The caller, as the interrupt saved it: IP, CS, flags.
  const FarPtr frame{x.R_SS, x.R_SP};
  r.ip = memory_.Read16(frame);
  r.cs = memory_.Read16(frame.Plus(2));
  r.flags = memory_.Read16(frame.Plus(4));
  // The keyboard and the clock are what a program waits on; every other service counts
  // towards a run away by the work it makes, as memory accesses do.
  if (entry->service == cpu::Service::kKeyboard || entry->service == cpu::Service::kTimeOfDay)
    NoteWait();
  else
    accesses_ += ServiceWork(*entry, r);

  const cpu::ServiceResult result = cpu::RunService(pc_, *entry, r);

  x.R_AX = r.ax, x.R_BX = r.bx, x.R_CX = r.cx, x.R_DX = r.dx;
  x.R_SI = r.si, x.R_DI = r.di, x.R_BP = r.bp;
  x86emu_set_seg_register(emu_, x.R_DS_SEL, r.ds);
  x86emu_set_seg_register(emu_, x.R_ES_SEL, r.es);
  memory_.Write16(frame.Plus(4), r.flags);
  if (result == cpu::ServiceResult::kReturn) {
    Iret();
  } else {
    x.R_FLG |= kInterruptFlag;  // the BIOS lets interrupts in while it waits
  }
}

void ProgramCpu::Machine::Iret() {
  const uint16_t ip = Pop();
  const uint16_t cs = Pop();
  const uint16_t flags = Pop();
  SetCs(cs);
  emu_->x86.R_EIP = ip;
  emu_->x86.R_EFLG = (flags & kKeptFlags) | 0x0002;
}

void ProgramCpu::Machine::Push(uint16_t value) {
  emu_->x86.R_SP = static_cast<uint16_t>(emu_->x86.R_SP - 2);
  memory_.Write16({emu_->x86.R_SS, emu_->x86.R_SP}, value);
}

uint16_t ProgramCpu::Machine::Pop() {
  const uint16_t value = memory_.Read16({emu_->x86.R_SS, emu_->x86.R_SP});
  emu_->x86.R_SP = static_cast<uint16_t>(emu_->x86.R_SP + 2);
  return value;
}

void ProgramCpu::Machine::StopWith(std::exception_ptr reason) {
  if (!stop_) stop_ = std::move(reason);
  x86emu_stop(emu_);
}

// Before every instruction: divisions the library would make on the host processor, where
// they would trap (AAM 0; IDIV of the least dividend, whose quotient never fits), raise the
// divide error here instead, as the 8086 does; string moves are made at once. Both
// begin with a prefix or one of a few opcodes: every other instruction is let through on
// its first byte.
int ProgramCpu::Machine::BeforeInstruction(x86emu_t* emu) {
  Machine& m = Of(emu);
  const uint32_t at = emu->x86.R_CS_BASE + emu->x86.R_IP;
  if (at < kVideoStart && !kMayNeedLook[m.ram_[at]]) return 0;
  if (m.DivisionTheLibraryCannotMake()) {
    m.RaiseDivideError();
    return 1;
  }
  if (!m.settings_.fast_strings || !m.RepeatedString()) return 0;
  return m.GoOnAfterString() ? 0 : 1;
}

// After a string made at once, the library may go straight on to the next instruction,
// which it counts and makes, unless that one needs a look of its own, the run has reached
// its last instruction, or the accesses have run away. The library took the address of
// the instruction it began with for its faults and messages: it becomes the next one's.
bool ProgramCpu::Machine::GoOnAfterString() {
  auto& x = emu_->x86;
  if (x.R_TSC >= emu_->max_instr || RunAway()) return false;
  const uint32_t at = x.R_CS_BASE + x.R_IP;
  if (at - kLowDataEnd >= kVideoStart - kLowDataEnd || kMayNeedLook[ram_[at]]) return false;
  x.saved_cs = x.R_CS;
  x.saved_eip = x.R_EIP;
  early_stop_ = false;
  return true;
}

bool ProgramCpu::Machine::DivisionTheLibraryCannotMake() {
  auto& x = emu_->x86;
  const FarPtr at = Here();
  auto byte = [&](unsigned i) { return memory_.Read8(at.Plus(i)); };
  uint8_t op = byte(0);
  // Most instructions start with neither a prefix nor either opcode: decided at once.
  if (!kMayNeedLook[op]) return false;
  unsigned n = 0;
  bool wide = false;  // a 66h prefix: 32-bit operands
  for (; n < 14; op = byte(++n)) {
    if (op == 0x66) {
      wide = !wide;
    } else if (op != 0x26 && op != 0x2E && op != 0x36 && op != 0x3E && op != 0x64 && op != 0x65 &&
               op != 0x67 && op != 0xF0 && op != 0xF2 && op != 0xF3) {
      break;
    }
  }
  if (op == 0xD4) return byte(n + 1) == 0;                        // AAM 0
  if (op != 0xF7 || ((byte(n + 1) >> 3) & 7) != 7) return false;  // IDIV r/m16, r/m32
  return wide ? x.R_EDX == 0x80000000u && x.R_EAX == 0 : x.R_DX == 0x8000 && x.R_AX == 0;
}

void ProgramCpu::Machine::RaiseDivideError() {
  auto& x = emu_->x86;
  Push(static_cast<uint16_t>(x.R_FLG));
  Push(x.R_CS);
  Push(x.R_IP);
  x.R_FLG &= ~(kInterruptFlag | kTrapFlag);
  const FarPtr handler = memory_.ReadFarPtr({0, 0});
  SetCs(handler.segment);
  x.R_EIP = handler.offset;
  poll_.valid = false;
  early_stop_ = true;
}

// A repeated MOVS or STOS, forward, within its segments and below the ROMs, is made here
// in one go as the 8086 makes it element by element; it ends the run of instructions, so
// that the loop goes on from the next one. Anything else is left to the library.
bool ProgramCpu::Machine::RepeatedString() {
  auto& x = emu_->x86;
  const uint32_t at = x.R_CS_BASE + x.R_IP;
  if (at + 3 > kVideoStart) return false;
  const uint8_t* code = ram_ + at;
  uint16_t source_segment = x.R_DS;
  auto override_segment = [&](uint8_t byte) {
    switch (byte) {
      case 0x26:
        source_segment = x.R_ES;
        return true;
      case 0x2E:
        source_segment = x.R_CS;
        return true;
      case 0x36:
        source_segment = x.R_SS;
        return true;
      case 0x3E:
        source_segment = x.R_DS;
        return true;
      default:
        return false;
    }
  };
  unsigned length = 0;
  if (override_segment(code[0])) ++length;
  if (code[length] != 0xF3) return false;  // REP
  ++length;
  if (length == 1 && override_segment(code[1])) ++length;
  const uint8_t operation = code[length++];
  const bool move = operation == 0xA4 || operation == 0xA5;
  if (!move && operation != 0xAA && operation != 0xAB) return false;
  if ((x.R_FLG & kDirectionFlag) || x.R_CX < kFastStringElements) return false;

  const uint32_t size = (operation & 1) ? 2 : 1;
  const uint32_t bytes = uint32_t{x.R_CX} * size;
  const FarPtr target{x.R_ES, x.R_DI};
  const uint32_t target_linear = LinearAddress(target);
  if (uint32_t{x.R_DI} + bytes > 0x10000 || target_linear + bytes > kNoMemoryStart) return false;
  if (move) {
    const FarPtr source{source_segment, x.R_SI};
    const uint32_t source_linear = LinearAddress(source);
    if (uint32_t{x.R_SI} + bytes > 0x10000 || source_linear + bytes > kAddressSpaceBytes)
      return false;
    // Words moved onto their own source further on: element by element differs from bytes.
    if (size == 2 && target_linear > source_linear && target_linear < source_linear + bytes)
      return false;
    memory_.Copy(source, target, bytes);
    x.R_SI = static_cast<uint16_t>(x.R_SI + bytes);
    accesses_ += 2 * uint64_t{x.R_CX};
  } else if (target_linear + bytes <= kVideoStart) {
    for (uint32_t i = 0; i < bytes; ++i)
      ram_[target_linear + i] = (i & 1) && size == 2 ? x.R_AH : x.R_AL;
    accesses_ += x.R_CX;
  } else {
    for (uint32_t i = 0; i < bytes; ++i)
      memory_.WriteLinear(target_linear + i, (i & 1) && size == 2 ? x.R_AH : x.R_AL);
    accesses_ += x.R_CX;
  }
  x.R_DI = static_cast<uint16_t>(x.R_DI + bytes);
  x.R_CX = 0;
  x.R_EIP = static_cast<uint16_t>(x.R_IP + length);
  ++x.R_TSC;  // one instruction, as the library counts a repeated one
  ++writes_;
  early_stop_ = true;
  return true;
}

// --- What the library asks of us, in the middle of an instruction ---

// Conventional memory outside the vector table and BIOS data is served here at once: that
// is nearly every access a program makes. The rest goes through the checks below.
unsigned ProgramCpu::Machine::Memio(x86emu_t* emu, uint32_t address, uint32_t* value,
                                    unsigned type) {
  Machine& m = Of(emu);
  const unsigned size = type & 0xFF;
  const unsigned count = size == X86EMU_MEMIO_16 ? 2 : size == X86EMU_MEMIO_32 ? 4 : 1;
  switch (type & ~0xFFu) {
    case X86EMU_MEMIO_R:
      m.CountAccess();
      *value = address < kVideoStart - 3 ? m.RamRead(address, count) : m.Read(address, count);
      return 0;
    case X86EMU_MEMIO_X:
      if (address - kLowDataEnd < kVideoStart - kLowDataEnd - 3) {
        *value = m.RamRead(address, count);
        return 0;
      }
      m.CheckFetch(address & kAddressMask);
      *value = m.Read(address, count);
      return 0;
    case X86EMU_MEMIO_W:
      if (address < kVideoStart - 3) {
        ++m.writes_;
        m.CountAccess();
        m.RamWrite(address, *value, count);
      } else {
        m.Write(address, *value, count);
      }
      return 0;
    case X86EMU_MEMIO_I:
      *value = m.PortIn(static_cast<uint16_t>(address), count);
      return 0;
    case X86EMU_MEMIO_O:
      m.PortOut(static_cast<uint16_t>(address), *value, count);
      return 0;
    default:
      return 1;
  }
}

int ProgramCpu::Machine::Interrupt(x86emu_t* emu, uint8_t number, unsigned type) {
  if ((type & 0xFF) != INTR_TYPE_FAULT) return 0;  // INT n: through the vector table
  Machine& m = Of(emu);
  const FarPtr at{emu->x86.saved_cs, static_cast<uint16_t>(emu->x86.saved_eip)};
  switch (number) {
    case 0x00:
      return 0;  // division overflow: through vector 0
    case 0x06:
      m.StopWith("an instruction the processor does not have (" +
                 Bytes(emu->x86.instr_buf, std::min(emu->x86.instr_len, 6u)) + ") at " +
                 HexAddress(at));
      return 1;
    case 0x0C:
    case 0x0D:
      // A word at offset FFFFh: the library faults as a 386 would, after making the access.
      return 1;
    default:
      m.StopWith("the processor raised exception " + Hex(number, 2) + " at " + HexAddress(at));
      return 1;
  }
}

uint32_t ProgramCpu::Machine::Read(uint32_t linear, unsigned count) {
  if (linear + count <= kVideoStart) return RamRead(linear, count);
  uint32_t value = 0;
  for (unsigned i = 0; i < count; ++i) value |= uint32_t{memory_.ReadLinear(linear + i)} << (8 * i);
  return value;
}

void ProgramCpu::Machine::Write(uint32_t linear, uint32_t value, unsigned count) {
  ++writes_;
  CountAccess();
  if (linear + count <= kVideoStart) {
    RamWrite(linear, value, count);
    return;
  }
  for (unsigned i = 0; i < count; ++i) {
    const uint32_t at = (linear + i) & kAddressMask;
    if (at >= cpu::kRomStart) {
      StopWith("the program wrote to the BIOS ROM at " + HexAddress(RomAddress(at)) + " (from " +
               HexAddress({emu_->x86.saved_cs, static_cast<uint16_t>(emu_->x86.saved_eip)}) + ")");
      return;
    }
    if (at >= kNoMemoryStart) continue;  // ROM or nothing: the write goes nowhere
    memory_.WriteLinear(at, static_cast<uint8_t>(value >> (8 * i)));
  }
}

void ProgramCpu::Machine::CheckFetch(uint32_t linear) {
  if (linear >= cpu::kRomStart) {
    in_rom_ = true;  // a service entry, or an error EnterRomEntry names
    x86emu_stop(emu_);
  } else if (linear < kLowDataEnd) {
    StopWith("the program jumped to " + HexAddress(Here()) +
             ", into the interrupt vector table and BIOS data");
  } else if (linear >= kVideoStart && linear < kNoMemoryStart) {
    StopWith("the program jumped to " + HexAddress(Here()) + ", into video memory");
  } else if (linear >= kNoMemoryStart) {
    StopWith("the program jumped to " + HexAddress(Here()) + ", where there is no memory");
  }
}

uint32_t ProgramCpu::Machine::PortIn(uint16_t port, unsigned count) {
  if (stop_) return 0xFFFFFFFF;
  try {
    SyncClock();
    uint32_t value = 0;
    // A word or double word reaches the ports one after another, as on the PC's 8-bit bus.
    for (unsigned i = 0; i < count; ++i)
      value |= uint32_t{pc_.In(static_cast<uint16_t>(port + i))} << (8 * i);
    if (IsWaitPort(port)) NoteWait();
    if (count == 1 && IsPollPort(port) && settings_.carry_polls_forward) {
      CarryPollForward(port, value);
    } else {
      poll_.valid = false;
    }
    AfterPortAccess();
    return value;
  } catch (...) {
    StopWith(std::current_exception());
    return 0xFFFFFFFF;
  }
}

void ProgramCpu::Machine::PortOut(uint16_t port, uint32_t value, unsigned count) {
  if (stop_) return;
  try {
    SyncClock();
    for (unsigned i = 0; i < count; ++i)
      pc_.Out(static_cast<uint16_t>(port + i), static_cast<uint8_t>(value >> (8 * i)));
    poll_.valid = false;
    AfterPortAccess();
  } catch (...) {
    StopWith(std::current_exception());
  }
}

// A poll that finds the processor, memory and the port's value just as the previous poll
// at the same place did will repeat exactly until the value can change (the retrace bits
// at their next edge, a key only at a retrace start): the polls in between are counted as
// run, their time and instructions spent, and the last of them runs for real.
void ProgramCpu::Machine::CarryPollForward(uint16_t port, uint32_t value) {
  const Snapshot cpu = Take();
  const uint64_t tsc = emu_->x86.R_TSC;
  const int64_t now = pc_.now_ns();
  if (poll_.valid && poll_.port == port && poll_.value == value && poll_.writes == writes_ &&
      poll_.cpu == cpu && tsc > poll_.tsc && now > poll_.time_ns) {
    const uint64_t period_instructions = tsc - poll_.tsc;
    const int64_t period_ns = now - poll_.time_ns;
    const bool retrace_port = port == ports::kInputStatus || port == ports::kMonoStatus;
    const int64_t change = retrace_port ? pc_.NextRetraceSignalChangeNs() : pc_.next_retrace_ns();
    const int64_t skipped = (change - now - 1) / period_ns;
    if (skipped > 0) {
      pc_.Elapse(skipped * period_ns);
      const uint64_t instructions = static_cast<uint64_t>(skipped) * period_instructions;
      emu_->x86.R_TSC += instructions;
      synced_tsc_ += instructions;
      NoteWait();
    }
  }
  poll_ = {true, port, value, writes_, emu_->x86.R_TSC, pc_.now_ns(), cpu};
}

void ProgramCpu::Machine::AfterPortAccess() {
  if ((emu_->x86.R_FLG & kInterruptFlag) && pc_.KeyboardInterruptDue()) {
    early_stop_ = true;
    x86emu_stop(emu_);
    return;
  }
  ArmRun();
}

// --- ProgramCpu ---

ProgramCpu::ProgramCpu(Pc& pc, ProgramCpuSettings settings)
    : machine_(std::make_unique<Machine>(pc, settings)) {}
ProgramCpu::~ProgramCpu() = default;

Expected<void> ProgramCpu::Load(std::span<const uint8_t> file, std::string_view command_tail) {
  return machine_->Load(file, command_tail);
}

void ProgramCpu::Run() {
  machine_->Run();
}

uint64_t ProgramCpu::instructions() const {
  return machine_->instructions();
}

}  // namespace pc
