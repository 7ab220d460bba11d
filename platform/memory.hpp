#pragma once
// The 1 MiB real-mode address space. Conventional memory, the BIOS data area and the ROM
// areas are plain bytes here; the window A0000h-BFFFFh belongs to the video adapter, which
// decides per mode what a CPU access there reaches.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/address.hpp"

namespace pc {

class VideoMemoryWindow {
 public:
  virtual ~VideoMemoryWindow() = default;
  // linear_address lies in A0000h-BFFFFh.
  virtual uint8_t ReadWindow(uint32_t linear_address) = 0;
  virtual void WriteWindow(uint32_t linear_address, uint8_t value) = 0;
};

class Memory {
 public:
  static constexpr uint32_t kVideoWindowStart = 0xA0000;
  static constexpr uint32_t kVideoWindowBytes = 0x20000;

  Memory() : ram_(kAddressSpaceBytes, 0) {}

  void AttachVideo(VideoMemoryWindow* video) { video_ = video; }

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
  void Copy(FarPtr from, FarPtr to, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) Write8(to.Plus(i), Read8(from.Plus(i)));
  }

  uint8_t ReadLinear(uint32_t linear_address) {
    linear_address &= kAddressSpaceBytes - 1;
    if (IsVideoWindow(linear_address)) return video_->ReadWindow(linear_address);
    return ram_[linear_address];
  }
  void WriteLinear(uint32_t linear_address, uint8_t value) {
    linear_address &= kAddressSpaceBytes - 1;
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

  std::vector<uint8_t> ram_;
  VideoMemoryWindow* video_ = nullptr;
};

}  // namespace pc
