#pragma once
// Runs a small 8086 test program (a flat binary from tests/cpu/programs, org 0) on the
// emulated PC's processor: wrapped in an MZ executable of our writer, with CS at the load
// segment and the stack at the top of the same 64 KiB.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "formats/mz_writer.hpp"
#include "platform/cpu/program_cpu.hpp"
#include "platform/pc.hpp"
#include "tests/support/recording_seam.hpp"

namespace testing_support {

inline std::vector<uint8_t> WrapInMz(std::span<const uint8_t> code,
                                     std::vector<formats::MzRelocation> relocations = {}) {
  formats::MzLayout layout;
  layout.header_paragraphs = 4;
  layout.relocations = std::move(relocations);
  layout.initial_ss = 0;
  layout.initial_sp = 0xFFFE;
  return formats::WriteMzExecutable(layout, code);
}

struct CpuRun {
  int exit_code = -1;
  bool exited = false;  // through DOS, not stopped
  std::string message;  // why the run stopped
  uint64_t instructions = 0;
  int64_t end_ns = 0;
};

struct CpuProgram {
  RecordingSeam seam;
  pc::Pc pc;
  pc::ProgramCpu cpu;

  explicit CpuProgram(pc::Pc::Config config = {}, pc::ProgramCpuSettings settings = {})
      : pc(config, seam), cpu(pc, settings) {}

  CpuRun Run(std::span<const uint8_t> file, std::string_view tail = "") {
    CpuRun result;
    if (auto loaded = cpu.Load(file, tail); !loaded) {
      result.message = loaded.error().message;
      return result;
    }
    try {
      cpu.Run();
    } catch (const pc::ProgramExit& exit) {
      result.exit_code = exit.code;
      result.exited = true;
    } catch (const pc::RunStopped& stop) {
      result.exit_code = stop.exit_code;
      result.message = stop.message;
    }
    result.instructions = cpu.instructions();
    result.end_ns = pc.now_ns();
    return result;
  }
};

}  // namespace testing_support
