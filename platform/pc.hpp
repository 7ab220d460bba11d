#pragma once
// The emulated PC that both engines run on. Engines call only the operations below (named
// after the services they stand for) and read and write memory; every operation costs
// emulated time from one table (costs.hpp), and the clock drives the retrace, the frames the
// host receives and the arrival of keys.
//
//   host --scan codes--> keyboard controller --INT 9--> vector 9 handler (BIOS or a
//   program's filter) --> BIOS key queue --> KeyReady / ReadKey
//   clock --retrace start--> HostSeam::OnRetrace (frame N), then due keys are delivered

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "platform/address.hpp"
#include "platform/costs.hpp"
#include "platform/host_seam.hpp"
#include "platform/machine_profiles.hpp"
#include "platform/memory.hpp"
#include "platform/ports.hpp"
#include "platform/video/video_adapter.hpp"

namespace pc {

class Pc {
 public:
  struct Config {
    const MachineProfile* machine = &DefaultMachine();
    double speed = 1.0;                     // divides every operation cost
    std::string typed_command;              // shown after the C:\> prompt when the machine starts
    MonoTint mono_tint = kDefaultMonoTint;  // phosphor of mode 07h text and Hercules graphics
  };

  // Where DOS loads a program: its PSP, then the load module 100h bytes (10h paragraphs) on.
  static constexpr uint16_t kProgramSegmentPrefix = 0x0FF0;
  static constexpr uint16_t kLoadSegment = kProgramSegmentPrefix + 0x10;
  // The most a load module can hold: the memory from the load segment to the display
  // memory, as DOS would have it free for a program (no code of the file needs more).
  static constexpr uint32_t kLargestLoadModule =
      Memory::kVideoWindowStart - uint32_t{kLoadSegment} * 16;

  Pc(Config config, HostSeam& host);
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;

  Memory& memory() { return memory_; }
  VideoAdapter& video() { return video_; }
  const VideoAdapter& video() const { return video_; }
  const MachineProfile& machine() const { return *config_.machine; }
  int64_t now_ns() const { return now_ns_; }
  uint64_t refreshes_taken() const { return refreshes_taken_; }

  // --- Video BIOS (INT 10h) ---
  void SetVideoMode(uint8_t mode);
  uint8_t GetVideoMode();
  // True when the video ROM's signature AA55h stands at C000:0000 (a memory read).
  bool HasVideoRom();
  // INT 10h AX=1B00h: fills the 64-byte buffer and returns AL, 1Bh where the BIOS has the
  // service (its bytes 0-3 then point at the static functionality table).
  uint8_t QueryDisplayState(FarPtr buffer);
  // INT 10h AX=1012h and AX=1017h: `count` entries from and to memory, 3 bytes an entry.
  void LoadDacBlock(uint8_t first_entry, uint16_t count, FarPtr entries);
  void ReadDacBlock(uint8_t first_entry, uint16_t count, FarPtr table);
  // INT 10h AX=1000h: attribute palette register `reg` (0-15) takes `value` (6 bits).
  void SetPaletteRegister(uint8_t reg, uint8_t value);
  // INT 10h AX=1010h: one DAC entry, 6-bit levels.
  void SetDacRegister(uint8_t entry, uint8_t red, uint8_t green, uint8_t blue);

  // --- Adapter registers ---
  // First entry to port 3C8h, then byte_count bytes to 3C9h; the DAC steps after every third.
  // It costs its port accesses and nothing more.
  void WriteDacRun(uint8_t first_entry, uint16_t byte_count, FarPtr bytes);
  // The same, with the bytes as the program computed them rather than from memory.
  void WriteDacRun(uint8_t first_entry, std::span<const uint8_t> bytes) {
    Out(ports::kDacWriteIndex, first_entry);
    for (uint8_t b : bytes) Out(ports::kDacData, b);
  }
  void SetPelMask(uint8_t mask);  // port 3C6h
  // Sequencer map mask: index 02h to port 3C4h, then the mask (planes 0-3) to 3C5h.
  void SetMapMask(uint8_t mask);
  void WaitRetraceStart();
  void CrtcWrite(uint8_t index, uint8_t value);
  uint8_t CrtcRead(uint8_t index);

  // --- Processor and ports ---
  void DisableInterrupts() { interrupts_enabled_ = false; }
  void EnableInterrupts();
  bool interrupts_enabled() const { return interrupts_enabled_; }
  uint8_t In(uint16_t port);
  void Out(uint16_t port, uint8_t value);
  // A hardware or software interrupt through the vector table, with interrupts disabled
  // while its handler runs.
  void RaiseInterrupt(uint8_t vector);
  // Enters the code at `target` as a far call; code there is native code that was
  // registered for that address. Returns false (after a warning) when there is none.
  bool CallFar(FarPtr target);
  void RegisterNativeCode(FarPtr entry, std::function<void()> code);

  // --- Keyboard BIOS (INT 16h) ---
  bool KeyReady();
  uint16_t ReadKey();  // scan code in the high byte, character in the low byte

  // --- BIOS time of day (INT 1Ah) ---
  // Ticks since the program started, about 18.2 a second.
  uint32_t ReadTicks();

  // --- DOS (INT 21h) ---
  // The program segment prefix; its command tail has a length byte at 80h, the characters
  // from 81h, then a carriage return.
  uint16_t CommandTail();
  // Writes the text up to its first "$". The scan stops after max_bytes (the size of the
  // caller's buffer) with a warning when no "$" comes.
  void PrintText(FarPtr text, uint32_t max_bytes = 0x10000);
  [[noreturn]] void ExitProgram(uint8_t code);
  // Builds the program segment prefix with its command tail (at most 126 characters).
  void CreateProgramSegmentPrefix(std::string_view command_tail);

  // --- For a processor that runs the program's own code (platform/cpu/) ---
  const OperationCosts& costs() const { return costs_; }
  // Time passes without an operation (the processor's instructions); retraces fall due.
  void Elapse(int64_t ns) { AdvanceTo(now_ns_ + ns); }
  // A BIOS or DOS service that none of the operations above stands for.
  void SpendServiceCall() { Spend(costs_.bios_call_ns); }
  int64_t next_retrace_ns() const { return next_retrace_ns_; }
  // When the retrace bits of the status ports next change by themselves: at the end of the
  // retrace in progress, else at the next retrace start.
  int64_t NextRetraceSignalChangeNs() const;
  // From now on the PC no longer runs the vector 9 handler itself when a key arrives: the
  // processor asks KeyboardInterruptDue() between its instructions and, when it takes the
  // interrupt, calls AcceptKeyboardInterrupt(), which latches the scan code at port 60h.
  void RouteKeyboardInterruptToProcessor() { processor_takes_interrupts_ = true; }
  // A scan code waits and the previous interrupt has ended. A handler that has not signalled
  // its end for two refreshes while a key waits is taken to be done (with a warning).
  bool KeyboardInterruptDue();
  void AcceptKeyboardInterrupt();
  // INT 16h AH=00h for such a processor: the key word when one is queued. Otherwise the host
  // hears of the wait (once per wait) or the clock moves to the next retrace start, and
  // nothing is returned: the processor lets due interrupts in and asks again.
  std::optional<uint16_t> ReadKeyOrWait();
  // INT 16h AH=01h: the next key word, left in the queue.
  std::optional<uint16_t> PeekKey();
  // DOS character output (INT 21h AH=02h).
  void WriteCharacter(uint8_t character);

  // --- Host side ---
  // A scan code from the keyboard; it arrives at the next operation that lets interrupts in.
  void PressScanCode(uint8_t code) { pending_scan_codes_.push_back(code); }
  // Each kind of warning reaches the host once.
  void Warn(std::string_view kind, const std::string& message);
  // Ends the run, with kBadDataExitCode, where the program's data leave it no way on.
  [[noreturn]] void HaltOnBadData(const std::string& message) {
    throw RunStopped{kBadDataExitCode, message};
  }
  // Sees every port write, for tests and tracing.
  void ObservePortWrites(std::function<void(uint16_t port, uint8_t value)> observer) {
    port_write_observer_ = std::move(observer);
  }

 private:
  void Boot();
  void ShowPrompt();
  void Spend(int64_t cost_ns);
  void AdvanceTo(int64_t target_ns);
  void DeliverPendingKeys();
  void BiosKeyboardHandler();
  void EnqueueKey(uint16_t key_word);
  void TeletypeOutput(uint8_t character);
  void SetCursor(int row, int column);
  bool InVerticalRetrace() const;

  Config config_;
  OperationCosts costs_;
  HostSeam& host_;
  Memory memory_;
  VideoAdapter video_;

  int64_t now_ns_ = 0;
  int64_t next_retrace_ns_;
  int64_t last_retrace_ns_ = -1;
  uint64_t refreshes_taken_ = 0;
  bool interrupts_enabled_ = true;

  std::deque<uint8_t> pending_scan_codes_;
  uint8_t keyboard_data_ = 0;  // port 60h
  uint8_t port_b_ = 0;         // port 61h
  bool keyboard_irq_in_service_ = false;
  bool waiting_for_key_ = false;  // a processor's key wait has told the host
  bool processor_takes_interrupts_ = false;
  uint64_t keyboard_irq_since_refresh_ = 0;

  std::map<uint32_t, std::function<void()>> native_code_;
  std::function<void(uint16_t, uint8_t)> port_write_observer_;
  std::set<std::string, std::less<>> warned_kinds_;
};

}  // namespace pc
