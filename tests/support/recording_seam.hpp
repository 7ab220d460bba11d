#pragma once
// A host seam for tests: remembers what the PC told it and lets a test act at a refresh.

#include <functional>
#include <string>
#include <vector>

#include "platform/host_seam.hpp"
#include "platform/pc.hpp"

namespace testing_support {

struct RecordingSeam : pc::HostSeam {
  std::vector<int64_t> retrace_ns;
  std::string output;
  std::vector<std::string> warnings;
  int key_waits = 0;
  std::function<void(pc::PcAccess, uint64_t)> on_retrace;
  std::function<void(pc::PcAccess)> on_wait_for_key;
  uint64_t stop_after = 1'000'000;  // refreshes; a run that goes on is a failing test

  void OnRetrace(pc::PcAccess pc, uint64_t index) override {
    retrace_ns.push_back(pc.now_ns());
    if (index >= stop_after) throw pc::RunStopped{75, "test refresh limit"};
    if (on_retrace) on_retrace(pc, index);
  }
  void OnWaitForKey(pc::PcAccess pc) override {
    ++key_waits;
    if (on_wait_for_key) on_wait_for_key(pc);
  }
  void OnStandardOutput(std::span<const uint8_t> bytes) override {
    output.append(bytes.begin(), bytes.end());
  }
  void OnWarning(std::string_view message) override { warnings.emplace_back(message); }
};

}  // namespace testing_support
