#include "host/record/temporary_files.hpp"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <utility>

namespace host {
namespace {

// More than any run holds at once: a recording, a screenshot, a converted file on each of
// up to 1024 threads (kMaxBatchJobs of picture-tool convert). Pages never written cost
// nothing.
constexpr int kSlots = 1024 + 16;
constexpr std::size_t kSlotChars = 4096;

enum SlotState : int { kFree, kFilling, kHeld };

// Zero at start without any code running, and the names' pages untouched until a name is
// held: a run that writes no file pays nothing for them.
constinit std::array<std::atomic<int>, kSlots> slot_states{};
char slot_paths[kSlots][kSlotChars];

int Claim(const std::filesystem::path& path) {
  const std::string& text = path.native();
  if (text.size() >= kSlotChars) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int expected = kFree;
    if (!slot_states[i].compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(slot_paths[i], text.c_str(), text.size() + 1);
    slot_states[i].store(kHeld);
    return i;
  }
  return -1;
}

}  // namespace

TemporaryFileName::TemporaryFileName(TemporaryFileName&& other) noexcept
    : path_(std::move(other.path_)), slot_(std::exchange(other.slot_, -1)) {
  other.path_.clear();
}

TemporaryFileName& TemporaryFileName::operator=(TemporaryFileName&& other) noexcept {
  if (this != &other) {
    Forget();
    path_ = std::move(other.path_);
    other.path_.clear();
    slot_ = std::exchange(other.slot_, -1);
  }
  return *this;
}

void TemporaryFileName::Hold(std::filesystem::path path) {
  Forget();
  path_ = std::move(path);
  slot_ = Claim(path_);
}

void TemporaryFileName::Remove() noexcept {
  if (!path_.empty()) ::unlink(path_.c_str());
  Forget();
}

void TemporaryFileName::Forget() noexcept {
  if (slot_ >= 0) slot_states[slot_].store(kFree);
  slot_ = -1;
  path_.clear();
}

void RemoveTemporariesNow() noexcept {
  for (int i = 0; i < kSlots; ++i)
    if (slot_states[i].load() == kHeld) ::unlink(slot_paths[i]);
}

}  // namespace host
