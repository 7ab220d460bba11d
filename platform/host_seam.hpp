#pragma once
// What the emulated PC tells its host, and how a run ends. Every hook has a working null
// default, so a test overrides only what it looks at. A hook sees the PC through PcAccess:
// the display and the clock to look at, and the keyboard to press; it runs inside one of
// the program's operations, so it cannot start another.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace pc {

class Pc;
class VideoAdapter;

class PcAccess {
 public:
  explicit PcAccess(Pc& pc) : pc_(&pc) {}
  const VideoAdapter& video() const;
  int64_t now_ns() const;
  uint64_t refreshes_taken() const;
  // The code arrives at the PC's next operation, as from the keyboard controller.
  void PressScanCode(uint8_t code) const;

 private:
  Pc* pc_;
};

class HostSeam {
 public:
  virtual ~HostSeam() = default;
  // At every retrace start, in order; refresh_index counts from 0. The host may take a
  // frame, push scan codes (they arrive at the PC's next operation) or throw RunStopped.
  virtual void OnRetrace(PcAccess /*pc*/, uint64_t /*refresh_index*/) {}
  // The program waits in the keyboard BIOS with an empty queue (once per wait).
  virtual void OnWaitForKey(PcAccess /*pc*/) {}
  // Bytes the program writes to standard output, exactly as it writes them.
  virtual void OnStandardOutput(std::span<const uint8_t> /*bytes*/) {}
  // A warning for the user; the PC sends each kind of warning once.
  virtual void OnWarning(std::string_view /*message*/) {}
};

// The program ended through the DOS exit service.
struct ProgramExit {
  int code;
};

// The exit code of a run that the program's data leave no way on; the host gives the same
// code for input it refuses.
inline constexpr int kBadDataExitCode = 65;

// The run ended before the program did: the host stopped it (window closed, frame limit,
// interrupt), or the program's data left it no way on. Unwinds out of the engine.
struct RunStopped {
  int exit_code;
  std::string message;  // empty when there is nothing to say
};

}  // namespace pc
