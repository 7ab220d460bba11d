#pragma once
// The display adapter: 256 KiB of video memory, the DAC, the CRTC, the attribute palette
// registers and the sequencer's map mask, with the CPU memory window of the current mode.
// It holds state only; the display model (display_model.hpp) turns that state into frames.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/memory.hpp"
#include "platform/video/video_modes.hpp"

namespace pc {

struct DacEntry {
  uint8_t red = 0, green = 0, blue = 0;  // 6-bit values
  constexpr bool operator==(const DacEntry&) const = default;
};

class VideoAdapter : public VideoMemoryWindow {
 public:
  static constexpr uint32_t kVideoMemoryBytes = 256 * 1024;
  static constexpr int kCrtcRegisters = 0x19;

  VideoAdapter();

  // Mode set as the BIOS performs it: geometry, cleared memory, default palettes and
  // registers. Returns false (and changes nothing) for a mode the adapter does not have.
  bool SetMode(uint8_t mode_number);
  const VideoModeInfo& mode() const { return *mode_; }

  // Ports 3C0h-3DFh except 3DAh, whose retrace bit needs the clock (see Pc).
  uint8_t In(uint16_t port);
  void Out(uint16_t port, uint8_t value);

  // The DAC as the BIOS block services see it.
  DacEntry dac(int index) const { return dac_[static_cast<uint8_t>(index)]; }
  void SetDac(int index, DacEntry entry);

  uint8_t crtc(int index) const { return crtc_[index % kCrtcRegisters]; }
  void SetCrtc(int index, uint8_t value) { crtc_[index % kCrtcRegisters] = value; }
  uint8_t palette_register(int index) const { return palette_registers_[index & 15]; }
  void SetPaletteRegister(int index, uint8_t value) {
    palette_registers_[index & 15] = value & 0x3F;
  }
  uint8_t pel_mask() const { return pel_mask_; }
  uint8_t map_mask() const { return map_mask_; }
  bool blink_enabled() const { return blink_enabled_; }

  // Start address and line compare as the CRTC registers hold them.
  uint16_t StartAddress() const { return static_cast<uint16_t>((crtc_[0x0C] << 8) | crtc_[0x0D]); }
  int LineCompare() const {
    return crtc_[0x18] | ((crtc_[0x07] & 0x10) << 4) | ((crtc_[0x09] & 0x40) << 3);
  }
  // Text cursor: location register 0Eh/0Fh (cells from the start of text memory).
  uint16_t CursorLocation() const {
    return static_cast<uint16_t>((crtc_[0x0E] << 8) | crtc_[0x0F]);
  }
  bool CursorVisible() const { return (crtc_[0x0A] & 0x20) == 0; }

  const std::vector<uint8_t>& video_memory() const { return video_memory_; }

  // VideoMemoryWindow
  const DirectVideoWindow* direct_window() const override { return &direct_window_; }
  uint8_t ReadWindow(uint32_t linear_address) override;
  void WriteWindow(uint32_t linear_address, uint8_t value) override;

 private:
  // Byte of video memory that a CPU access at linear_address reaches, or -1 for none.
  int64_t WindowTarget(uint32_t linear_address) const;
  void LoadDefaultPalettes();

  const VideoModeInfo* mode_;
  std::vector<uint8_t> video_memory_;
  DirectVideoWindow direct_window_;
  std::array<DacEntry, 256> dac_{};
  uint8_t dac_write_index_ = 0, dac_read_index_ = 0;
  int dac_write_component_ = 0, dac_read_component_ = 0;
  uint8_t pel_mask_ = 0xFF;
  std::array<uint8_t, kCrtcRegisters> crtc_{};
  uint8_t crtc_index_ = 0;
  std::array<uint8_t, 16> palette_registers_{};
  uint8_t sequencer_index_ = 0;
  uint8_t map_mask_ = 0x0F;
  bool blink_enabled_ = true;
};

}  // namespace pc
