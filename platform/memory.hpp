#pragma once
// The 1 MiB real-mode address space. Conventional memory, the BIOS data area and the ROM
// areas are plain bytes here; the window A0000h-BFFFFh belongs to the video adapter, which
// decides per mode what a CPU access there reaches.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <span>

#include "platform/address.hpp"

namespace pc {

// When each stretch of video memory was last written, as the adapter's change count then:
// a host that remembers the count it last drew at redraws only what is newer.
struct VideoWriteStamps {
  static constexpr uint32_t kBlockBytes = 64;  // video memory bytes a stamp covers

  uint64_t* count = nullptr;   // the adapter's change count, raised by every write
  uint64_t* blocks = nullptr;  // one stamp a block

  void Stamp(uint32_t offset) const { blocks[offset / kBlockBytes] = ++*count; }
  // Bytes first..last (inclusive) written.
  void StampRange(uint32_t first, uint32_t last) const {
    const uint64_t now = ++*count;
    std::fill(blocks + first / kBlockBytes, blocks + last / kBlockBytes + 1, now);
  }
};

// A part of the video window that maps straight onto video memory bytes in the current
// mode (every mode but the planar ones); accesses there skip the adapter's decoding.
struct DirectVideoWindow {
  uint8_t* bytes = nullptr;  // video memory from offset 0
  uint32_t linear_start = 0;
  uint32_t size = 0;
  VideoWriteStamps stamps;
};

// Writes straight into the video memory behind a segment that the current mode maps whole
// (mode 13h at A000h), without decoding each address; the stretch written is stamped as
// changed when the writer goes. Unavailable (and writing nothing) in other modes.
class DirectVideoWriter {
 public:
  explicit DirectVideoWriter(const DirectVideoWindow* window) : window_(window) {}
  DirectVideoWriter(const DirectVideoWriter&) = delete;
  DirectVideoWriter& operator=(const DirectVideoWriter&) = delete;
  ~DirectVideoWriter() {
    if (lowest_ <= highest_) window_->stamps.StampRange(lowest_, highest_);
  }

  bool available() const { return window_ != nullptr; }
  // Only when available.
  void Put(uint16_t offset, uint8_t value) {
    window_->bytes[offset] = value;
    lowest_ = std::min<uint32_t>(lowest_, offset);
    highest_ = std::max<uint32_t>(highest_, offset);
  }
  // `count` bytes (at most 64 KiB) from `offset` on, wrapping at the segment's end as the
  // same bytes put one by one would.
  void PutRun(uint16_t offset, const uint8_t* bytes, uint32_t count) {
    if (count == 0) return;
    const uint32_t before_end = std::min<uint32_t>(count, 0x10000u - offset);
    CopyBytes(window_->bytes + offset, bytes, before_end);
    lowest_ = std::min<uint32_t>(lowest_, offset);
    highest_ = std::max<uint32_t>(highest_, offset + before_end - 1);
    if (before_end == count) return;
    CopyBytes(window_->bytes, bytes + before_end, count - before_end);
    lowest_ = 0;
    highest_ = std::max<uint32_t>(highest_, count - before_end - 1);
  }

 private:
  // Runs are mostly a few bytes long, too short to be worth a call into the library's copy.
  static void CopyBytes(uint8_t* to, const uint8_t* from, uint32_t count) {
    if (count >= 8 && count <= 16) {
      std::memcpy(to, from, 8);
      std::memcpy(to + count - 8, from + count - 8, 8);
    } else if (count >= 4 && count < 8) {
      std::memcpy(to, from, 4);
      std::memcpy(to + count - 4, from + count - 4, 4);
    } else if (count < 4) {
      for (uint32_t i = 0; i < count; ++i) to[i] = from[i];
    } else {
      std::memcpy(to, from, count);
    }
  }

  const DirectVideoWindow* window_;
  uint32_t lowest_ = 0x10000, highest_ = 0;
};

class VideoMemoryWindow {
 public:
  virtual ~VideoMemoryWindow() = default;
  // Kept up to date by the adapter as modes change; its address stays the same.
  virtual const DirectVideoWindow* direct_window() const = 0;
  // linear_address lies in A0000h-BFFFFh.
  virtual uint8_t ReadWindow(uint32_t linear_address) = 0;
  virtual void WriteWindow(uint32_t linear_address, uint8_t value) = 0;
};

class Memory {
 public:
  static constexpr uint32_t kVideoWindowStart = 0xA0000;
  static constexpr uint32_t kVideoWindowBytes = 0x20000;

  // The bytes start zero as the system hands out fresh pages (calloc of a block this large
  // writes nothing): a page no program touches takes no memory.
  Memory() : ram_(static_cast<uint8_t*>(std::calloc(kAddressSpaceBytes, 1))) {
    if (!ram_) throw std::bad_alloc();
  }

  void AttachVideo(VideoMemoryWindow* video) {
    video_ = video;
    direct_ = video->direct_window();
  }

  uint8_t Read8(FarPtr p) { return ReadLinear(LinearAddress(p)); }
  void Write8(FarPtr p, uint8_t value) { WriteLinear(LinearAddress(p), value); }

  // Little-endian words; the high byte of a word at offset FFFFh comes from offset 0000h.
  uint16_t Read16(FarPtr p) { return static_cast<uint16_t>(Read8(p) | (Read8(p.Plus(1)) << 8)); }
  void Write16(FarPtr p, uint16_t value) {
    Write8(p, static_cast<uint8_t>(value));
    Write8(p.Plus(1), static_cast<uint8_t>(value >> 8));
  }

  // A far pointer in memory: offset word first, then segment word.
  FarPtr ReadFarPtr(FarPtr p) { return {Read16(p.Plus(2)), Read16(p)}; }
  void WriteFarPtr(FarPtr p, FarPtr value) {
    Write16(p, value.offset);
    Write16(p.Plus(2), value.segment);
  }

  // A string move in increasing order: each pointer's offset wraps within its segment.
  // Where source and target lie in plain memory without wrapping, the same byte-by-byte
  // move runs on the bytes directly (an overlapping forward move repeats, as on the PC).
  void Copy(FarPtr from, FarPtr to, uint32_t count) {
    const uint32_t source = LinearAddress(from), target = LinearAddress(to);
    if (count <= 0x10000u - from.offset && count <= 0x10000u - to.offset &&
        IsPlain(source, count) && IsPlain(target, count)) {
      const uint8_t* s = ram_.get() + source;
      uint8_t* t = ram_.get() + target;
      if (target <= source || target >= source + count) {
        std::memmove(t, s, count);  // the same bytes as a forward move here
      } else {
        for (uint32_t i = 0; i < count; ++i) t[i] = s[i];
      }
      return;
    }
    // Plain memory into video memory the current mode maps directly: one move, one stamp.
    if (count > 0 && count <= 0x10000u - from.offset && count <= 0x10000u - to.offset &&
        IsPlain(source, count) && direct_ && target - direct_->linear_start < direct_->size &&
        count <= direct_->size - (target - direct_->linear_start)) {
      const uint32_t offset = target - direct_->linear_start;
      std::memcpy(direct_->bytes + offset, ram_.get() + source, count);
      direct_->stamps.StampRange(offset, offset + count - 1);
      return;
    }
    for (uint32_t i = 0; i < count; ++i) Write8(to.Plus(i), Read8(from.Plus(i)));
  }

  // The bytes at p..p+count when they are plain RAM that does not wrap its segment, for
  // loops that only read them; empty otherwise.
  std::span<const uint8_t> PlainBytes(FarPtr p, uint32_t count) const {
    const uint32_t linear = LinearAddress(p);
    if (count > 0x10000u - p.offset || !IsPlain(linear, count)) return {};
    return {ram_.get() + linear, count};
  }
  // The plain RAM below the video window, for a processor that reads and writes it at
  // its own pace (platform/cpu/); nothing there needs the adapter.
  std::span<uint8_t> ConventionalMemory() { return {ram_.get(), kVideoWindowStart}; }
  // A writer for the 64 KiB of video memory behind segment:0000 when the current mode maps
  // that whole segment directly (mode 13h at A000h); unavailable otherwise.
  DirectVideoWriter DirectVideoSegment(uint16_t segment) const {
    const uint32_t linear = uint32_t{segment} << 4;
    if (direct_ == nullptr || direct_->linear_start != linear || direct_->size != 0x10000)
      return DirectVideoWriter(nullptr);
    return DirectVideoWriter(direct_);
  }

  uint8_t ReadLinear(uint32_t linear_address) {
    linear_address &= kAddressSpaceBytes - 1;
    if (direct_ && linear_address - direct_->linear_start < direct_->size)
      return direct_->bytes[linear_address - direct_->linear_start];
    if (IsVideoWindow(linear_address)) return video_->ReadWindow(linear_address);
    return ram_[linear_address];
  }
  void WriteLinear(uint32_t linear_address, uint8_t value) {
    linear_address &= kAddressSpaceBytes - 1;
    if (direct_ && linear_address - direct_->linear_start < direct_->size) {
      const uint32_t offset = linear_address - direct_->linear_start;
      direct_->bytes[offset] = value;
      direct_->stamps.Stamp(offset);
      return;
    }
    if (IsVideoWindow(linear_address)) {
      video_->WriteWindow(linear_address, value);
      return;
    }
    ram_[linear_address] = value;
  }

  // Places bytes as a loader would; wraps at the end of the address space.
  void Place(uint32_t linear_address, std::span<const uint8_t> bytes) {
    for (uint8_t b : bytes) WriteLinear(linear_address++, b);
  }

 private:
  bool IsVideoWindow(uint32_t linear_address) const {
    return video_ != nullptr && linear_address - kVideoWindowStart < kVideoWindowBytes;
  }
  // True when [linear_address, +count) is RAM only: no video window, no 1 MiB wrap.
  bool IsPlain(uint32_t linear_address, uint32_t count) const {
    if (linear_address + count > kAddressSpaceBytes) return false;
    return video_ == nullptr || linear_address + count <= kVideoWindowStart ||
           linear_address >= kVideoWindowStart + kVideoWindowBytes;
  }

  struct FreeBytes {
    void operator()(uint8_t* bytes) const { std::free(bytes); }
  };
  std::unique_ptr<uint8_t[], FreeBytes> ram_;
  VideoMemoryWindow* video_ = nullptr;
  const DirectVideoWindow* direct_ = nullptr;
};

}  // namespace pc
