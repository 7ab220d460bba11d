#include "host/output/temporary_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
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

enum SlotState : int { kFree, kFilling, kHeld, kHeldFolder };

// Zero at start without any code running, and the names' pages untouched until a name is
// held: a run that writes no file pays nothing for them.
constinit std::array<std::atomic<int>, kSlots> slot_states{};
char slot_paths[kSlots][kSlotChars];

int Claim(const std::filesystem::path& path, SlotState held) {
  const std::string& text = path.native();
  if (text.size() >= kSlotChars) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int expected = kFree;
    if (!slot_states[i].compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(slot_paths[i], text.c_str(), text.size() + 1);
    slot_states[i].store(held);
    return i;
  }
  return -1;
}

// Unlinks every entry of the folder, then the folder, with system calls only: the entries are
// read into a buffer on the stack, as a signal handler may (readdir allocates).
void RemoveFolderNow(const char* path) noexcept {
  const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    alignas(8) char entries[4096];
    bool removed_any = true;
    // Removing entries while reading the folder may skip some: read it again until a pass
    // finds nothing left.
    while (removed_any) {
      removed_any = false;
      ::lseek(fd, 0, SEEK_SET);
      for (;;) {
        const long n = ::syscall(SYS_getdents64, fd, entries, sizeof entries);
        if (n <= 0) break;
        for (long at = 0; at < n;) {
          const auto* entry = reinterpret_cast<const struct dirent64*>(entries + at);
          at += entry->d_reclen;
          const char* name = entry->d_name;
          if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
          if (::unlinkat(fd, name, 0) == 0) removed_any = true;
        }
      }
    }
    ::close(fd);
  }
  ::rmdir(path);
}

}  // namespace

TemporaryFileName::TemporaryFileName(TemporaryFileName&& other) noexcept
    : path_(std::move(other.path_)),
      slot_(std::exchange(other.slot_, -1)),
      folder_(std::exchange(other.folder_, false)) {
  other.path_.clear();
}

TemporaryFileName& TemporaryFileName::operator=(TemporaryFileName&& other) noexcept {
  if (this != &other) {
    Forget();
    path_ = std::move(other.path_);
    other.path_.clear();
    slot_ = std::exchange(other.slot_, -1);
    folder_ = std::exchange(other.folder_, false);
  }
  return *this;
}

void TemporaryFileName::Hold(std::filesystem::path path) {
  Forget();
  path_ = std::move(path);
  slot_ = Claim(path_, kHeld);
}

void TemporaryFileName::HoldFolder(std::filesystem::path path) {
  Forget();
  path_ = std::move(path);
  folder_ = true;
  slot_ = Claim(path_, kHeldFolder);
}

void TemporaryFileName::Remove() noexcept {
  if (!path_.empty()) {
    if (folder_)
      RemoveFolderNow(path_.c_str());
    else
      ::unlink(path_.c_str());
  }
  Forget();
}

void TemporaryFileName::Forget() noexcept {
  if (slot_ >= 0) slot_states[slot_].store(kFree);
  slot_ = -1;
  folder_ = false;
  path_.clear();
}

void RemoveTemporariesNow() noexcept {
  for (int i = 0; i < kSlots; ++i)
    if (slot_states[i].load() == kHeld) ::unlink(slot_paths[i]);
  for (int i = 0; i < kSlots; ++i)
    if (slot_states[i].load() == kHeldFolder) RemoveFolderNow(slot_paths[i]);
}

}  // namespace host
