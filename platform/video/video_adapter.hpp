#pragma once
// The display adapter: 256 KiB of video memory, the DAC, the CRTC, the attribute palette
// registers, the sequencer's map mask and the graphics controller's read map select, with
// the CPU memory window of the current mode. It also answers the Hercules ports (3B4h/3B5h,
// 3B8h, 3BFh), through which a program reaches Hercules graphics without the BIOS.
// It holds state only; the display model (display_model.hpp) turns that state into frames.
//
//   Hercules   3BFh bit 0 allows graphics; 3B8h bit 1 graphics, bit 3 video enable,
//              bit 5 blink, bit 7 display page 1 (B800h). A write to 3B8h selects Hercules
//              graphics (720x348, 50 Hz, 64 KiB at B000h) when bit 1 is set and graphics is
//              allowed, else mode 07h text; either is blank while bit 3 is clear. Memory,
//              palettes and registers stay as they are: no BIOS mode set takes place.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/memory.hpp"
#include "platform/video/mono_tint.hpp"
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
  // The CPU's direct window points into this adapter's memory and stamps.
  VideoAdapter(const VideoAdapter&) = delete;
  VideoAdapter& operator=(const VideoAdapter&) = delete;

  // Mode set as the BIOS performs it: geometry, cleared memory, default palettes and
  // registers. Returns false (and changes nothing) for a mode the adapter does not have.
  bool SetMode(uint8_t mode_number);
  const VideoModeInfo& mode() const { return *mode_; }

  // How the monitor shows colours: on an EGA the palette registers' rgbRGB values directly
  // (no DAC); the tint of a monochrome monitor. Mode sets keep both.
  void SetEgaColours(bool ega_colours) {
    ega_colours_ = ega_colours;
    ++changes_;
  }
  bool ega_colours() const { return ega_colours_; }
  // How the machine times the refresh (a mode set keeps it); the current mode's rate.
  void SetRefreshTiming(RefreshTiming timing) { refresh_timing_ = timing; }
  RefreshRate refresh_rate() const { return RefreshRateOf(*mode_, refresh_timing_); }
  int64_t refresh_period_ns() const { return PeriodNs(refresh_rate()); }
  void SetMonoTint(MonoTint tint) {
    mono_tint_ = tint;
    ++changes_;
  }
  MonoTint mono_tint() const { return mono_tint_; }
  // The monitor the machine has; on an analog monochrome one the BIOS's palette loads,
  // mode sets among them, write grey (see SetDacAsTheBios).
  void SetMonitor(Monitor monitor) {
    monitor_ = monitor;
    ++changes_;
  }
  Monitor monitor() const { return monitor_; }

  // Ports 3B4h-3BFh except 3BAh and 3C0h-3DFh except 3DAh, whose retrace bits need the
  // clock (see Pc).
  uint8_t In(uint16_t port);
  void Out(uint16_t port, uint8_t value);

  // The DAC as the BIOS block services see it.
  DacEntry dac(int index) const { return dac_[static_cast<uint8_t>(index)]; }
  void SetDac(int index, DacEntry entry);
  // A DAC entry loaded through the video BIOS: on an analog monochrome monitor the BIOS
  // writes the entry's grey (30% red, 59% green, 11% blue) to all three components.
  void SetDacAsTheBios(int index, DacEntry entry);

  uint8_t crtc(int index) const { return crtc_[index % kCrtcRegisters]; }
  void SetCrtc(int index, uint8_t value) {
    crtc_[index % kCrtcRegisters] = value;
    StampRegisters();
  }
  uint8_t palette_register(int index) const { return palette_registers_[index & 15]; }
  void SetPaletteRegister(int index, uint8_t value) {
    palette_registers_[index & 15] = value & 0x3F;
    StampRegisters();
  }
  uint8_t pel_mask() const { return pel_mask_; }
  uint8_t map_mask() const { return map_mask_; }
  uint8_t read_map_select() const { return read_map_select_; }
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

  // Hercules configuration switch (3BFh) and mode control (3B8h) as last written.
  uint8_t hercules_configuration() const { return hercules_configuration_; }
  uint8_t mono_mode_control() const { return mono_mode_control_; }
  // False while mode control bit 3 blanks the monochrome display (07h, Hercules graphics).
  bool MonoVideoEnabled() const { return (mono_mode_control_ & 0x08) != 0; }
  // Offset in video memory of the Hercules page on display (mode control bit 7).
  uint32_t HerculesDisplayPage() const { return (mono_mode_control_ & 0x80) ? 0x8000 : 0; }

  const std::vector<uint8_t>& video_memory() const { return video_memory_; }

  // Goes up with every change of what the display could show (memory, DAC, registers, mode),
  // so that a host sees at once that nothing changed since its last frame.
  uint64_t change_count() const { return changes_; }
  // The change count of the last write to each block of video memory
  // (VideoWriteStamps::kBlockBytes each), and of the last change to the mode, the CRTC, the
  // palette registers or the monochrome controls: what decides which bytes a scan line shows
  // and how. Colours (DAC, pel mask, monitor) carry no stamp; a host compares them.
  uint64_t block_stamp(uint32_t block) const { return memory_stamps_[block]; }
  uint64_t registers_stamp() const { return registers_stamp_; }

  // VideoMemoryWindow
  const DirectVideoWindow* direct_window() const override { return &direct_window_; }
  uint8_t ReadWindow(uint32_t linear_address) override;
  void WriteWindow(uint32_t linear_address, uint8_t value) override;

 private:
  // Byte of video memory that a CPU access at linear_address reaches, or -1 for none.
  int64_t WindowTarget(uint32_t linear_address) const;
  void LoadDefaultPalettes();
  // Mode and CPU window change without touching memory, palettes or registers.
  void SwitchMode(const VideoModeInfo* mode);
  void WriteMonoModeControl(uint8_t value);
  void StampRegisters() { registers_stamp_ = ++changes_; }
  VideoWriteStamps write_stamps() { return {&changes_, memory_stamps_.data()}; }

  const VideoModeInfo* mode_;
  RefreshTiming refresh_timing_ = RefreshTiming::kVga;
  Monitor monitor_ = Monitor::kColour;
  uint64_t changes_ = 0;
  uint64_t registers_stamp_ = 0;
  std::vector<uint8_t> video_memory_;
  std::vector<uint64_t> memory_stamps_;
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
  uint8_t graphics_index_ = 0;
  uint8_t read_map_select_ = 0;
  bool blink_enabled_ = true;
  uint8_t hercules_configuration_ = 0;
  uint8_t mono_mode_control_ = 0x28;
  bool ega_colours_ = false;
  MonoTint mono_tint_ = MonoTint::kWhite;
};

}  // namespace pc
