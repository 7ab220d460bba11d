/*
 * Keeps the state of the emulated display adapter and changes it through BIOS-style calls, port
 * writes and CPU accesses to video memory. SetMode clears memory and loads default registers and
 * palettes, while the monochrome control ports go through SwitchMode alone and leave the picture
 * data in place. The current mode decides which addresses reach memory and whether a write lands
 * in one byte or in several planes. Changes advance one shared counter, and memory blocks and
 * registers also record its value, which is how a frame updater finds what to draw again.
 */
#include "platform/video/video_adapter.hpp"

#include <algorithm>

#include "platform/ports.hpp"
#include "platform/video/default_palettes.hpp"

namespace pc {

namespace {
constexpr uint32_t kPlaneBytes = 64 * 1024;
constexpr uint8_t kBlankAttribute = 0x07;
}  // namespace

VideoAdapter::VideoAdapter()
    : mode_(FindVideoMode(0x03)),
      video_memory_(kVideoMemoryBytes, 0),
      memory_stamps_(kVideoMemoryBytes / VideoWriteStamps::kBlockBytes, 0) {
  // SetMode fills and stamps video memory, so both vectors must already have their full size here.
  SetMode(0x03);
}

bool VideoAdapter::SetMode(uint8_t mode_number) {
  ++changes_;
  const VideoModeInfo* mode = FindVideoMode(mode_number);
  if (mode == nullptr) return false;

  std::fill(video_memory_.begin(), video_memory_.end(), 0);
  write_stamps().StampRange(0, kVideoMemoryBytes - 1);
  if (mode->text_columns > 0) {
    // The 32 KiB of text memory hold character and attribute pairs. Blank cells need a space and
    // attribute 07h, because zeroed attributes would make later characters black on black where a
    // program writes only the character bytes.
    for (uint32_t cell = 0; cell < 0x8000; cell += 2) {
      video_memory_[cell] = ' ';
      video_memory_[cell + 1] = kBlankAttribute;
    }
  }

  crtc_.fill(0);
  // Overflow (07h) and maximum scan line (09h) as the BIOS programs them: line compare
  // bits 8 and 9 set, so the line compare is 3FFh and no split shows.
  crtc_[0x07] = 0x1F;
  crtc_[0x09] = mode->kind == ModeKind::kChunky256 ? 0x41 : 0x4F;
  crtc_[0x18] = 0xFF;
  crtc_[0x0A] = 0x0E;  // cursor: an underline on cell rows 14-15
  crtc_[0x0B] = 0x0F;
  if (mode->kind == ModeKind::kMonoText) {
    // Bit 6 stays set here as in the values above, because it is bit 9 of the line compare; the
    // low five bits hold 13, the cell height less one.
    crtc_[0x09] = 0x4D;  // 14 scan lines a cell
    crtc_[0x0A] = 0x0B;  // cursor on rows 11-12
    crtc_[0x0B] = 0x0C;
  }

  // The mode must be switched before the palettes load, since LoadDefaultPalettes picks its tables
  // by the current mode's kind.
  SwitchMode(mode);
  LoadDefaultPalettes();
  pel_mask_ = 0xFF;
  map_mask_ = 0x0F;
  read_map_select_ = 0;
  blink_enabled_ = true;
  dac_write_component_ = dac_read_component_ = 0;
  if (mode->kind == ModeKind::kHerculesGraphics) {
    // Without the permission bit, the program's next write to mode control would drop to mode 07h
    // even with the graphics bit set. 0Ah sets graphics and video enable.
    hercules_configuration_ |= 0x01;
    mono_mode_control_ = 0x0A;
  } else {
    mono_mode_control_ = 0x28;  // text, video on, blink
  }
  return true;
}

void VideoAdapter::SwitchMode(const VideoModeInfo* mode) {
  mode_ = mode;
  StampRegisters();
  // Every mode but the planar ones maps its window onto video memory byte for byte.
  direct_window_ = {};
  // Planar modes keep an empty direct window: one CPU address there stands for a byte in each of
  // four planes, so the map mask and read map select have to be applied to every access.
  if (mode->kind != ModeKind::kPlanar16) {
    const uint32_t start =
        mode->kind == ModeKind::kChunky256 ? 0xA0000
        : (mode->kind == ModeKind::kMonoText || mode->kind == ModeKind::kHerculesGraphics)
            ? 0xB0000
            : 0xB8000;
    // note: Hercules graphics maps all 64 KiB at B000h, as if 3BFh bit 1 (page 1 at
    // B800h) were always set.
    const uint32_t size =
        mode->kind == ModeKind::kChunky256 || mode->kind == ModeKind::kHerculesGraphics ? 0x10000
                                                                                        : 0x8000;
    direct_window_ = {video_memory_.data(), start, size, write_stamps()};
  }
}

// Selects a monochrome mode whatever mode was current. Graphics needs both the bit in this value
// and the permission in the configuration switch: with permission given, 0Ah selects Hercules
// graphics and 28h selects mode 07h text.
void VideoAdapter::WriteMonoModeControl(uint8_t value) {
  mono_mode_control_ = value;
  StampRegisters();
  blink_enabled_ = (value & 0x20) != 0;
  const bool graphics = (value & ports::kHerculesGraphicsMode) &&
                        (hercules_configuration_ & ports::kHerculesAllowGraphics);
  SwitchMode(FindVideoMode(graphics ? kHerculesGraphicsMode : 0x07));
}

void VideoAdapter::LoadDefaultPalettes() {
  std::copy(kDefaultPaletteRegisters.begin(), kDefaultPaletteRegisters.end(),
            palette_registers_.begin());
  if (mode_->kind == ModeKind::kChunky256) {
    // In 256-colour modes the palette registers map each index to itself.
    for (int i = 0; i < 16; ++i) palette_registers_[i] = static_cast<uint8_t>(i);
    dac_ = StandardVgaDac();
  } else {
    dac_ = SixteenColourDac();
  }
  // Converts the table just loaded in place; the entry is passed by value, so writing its grey
  // does not disturb the reading of it. A later change of monitor leaves the DAC as it is until
  // the next load.
  if (monitor_ == Monitor::kAnalogMono)
    for (int i = 0; i < 256; ++i) SetDacAsTheBios(i, dac_[static_cast<uint8_t>(i)]);
}

void VideoAdapter::SetDacAsTheBios(int index, DacEntry entry) {
  if (monitor_ == Monitor::kAnalogMono) {
    const int red = entry.red & 0x3F, green = entry.green & 0x3F, blue = entry.blue & 0x3F;
    // The weights add up to 100 and the 50 rounds to nearest, so white (63, 63, 63) stays 63 and
    // full red (63, 0, 0) becomes 1940 / 100 = 19.
    const auto grey = static_cast<uint8_t>((30 * red + 59 * green + 11 * blue + 50) / 100);
    entry = {grey, grey, grey};
  }
  SetDac(index, entry);
}

// The index wraps at 256 and each component keeps its low six bits. Only the change count moves,
// not the registers stamp, so a frame updater has to compare colours to notice.
void VideoAdapter::SetDac(int index, DacEntry entry) {
  ++changes_;
  dac_[static_cast<uint8_t>(index)] = {static_cast<uint8_t>(entry.red & 0x3F),
                                       static_cast<uint8_t>(entry.green & 0x3F),
                                       static_cast<uint8_t>(entry.blue & 0x3F)};
}

uint8_t VideoAdapter::In(uint16_t port) {
  switch (port) {
    case ports::kPelMask:
      return pel_mask_;
    case ports::kDacWriteIndex:
      return dac_write_index_;
    case ports::kDacData: {
      // Three reads return red, green and blue, then the index moves on: after read index 5, the
      // fourth read gives the red of entry 6, and entry 255 is followed by entry 0. Reading has
      // its own index and component, so it does not disturb a palette write in progress.
      const DacEntry& entry = dac_[dac_read_index_];
      const uint8_t value = dac_read_component_ == 0   ? entry.red
                            : dac_read_component_ == 1 ? entry.green
                                                       : entry.blue;
      if (++dac_read_component_ == 3) {
        dac_read_component_ = 0;
        ++dac_read_index_;
      }
      return value;
    }
    case ports::kSequencerIndex:
      return sequencer_index_;
    case ports::kSequencerData:
      return sequencer_index_ == ports::kMapMaskRegister ? map_mask_ : 0;
    case ports::kGraphicsIndex:
      return graphics_index_;
    case ports::kGraphicsData:
      return graphics_index_ == ports::kReadMapSelectRegister ? read_map_select_ : 0;
    // note: one CRTC answers at both addresses; the Hercules 6845's registers 0-11 land in
    // the same places as the VGA's (cursor shape, start address, cursor location alike).
    case ports::kMonoCrtcIndex:
    case ports::kCrtcIndex:
      return crtc_index_;
    case ports::kMonoCrtcData:
    case ports::kCrtcData:
      return crtc_index_ < kCrtcRegisters ? crtc_[crtc_index_] : 0xFF;
    default:
      return 0xFF;
  }
}

void VideoAdapter::Out(uint16_t port, uint8_t value) {
  ++changes_;
  switch (port) {
    case ports::kPelMask:
      pel_mask_ = value;
      break;
    case ports::kDacReadIndex:
      dac_read_index_ = value;
      dac_read_component_ = 0;
      break;
    case ports::kDacWriteIndex:
      dac_write_index_ = value;
      dac_write_component_ = 0;
      break;
    case ports::kDacData: {
      // Each component takes effect as it is written, so between writes an entry can hold a new
      // red with its old green and blue.
      DacEntry& entry = dac_[dac_write_index_];
      const uint8_t level = value & 0x3F;
      (dac_write_component_ == 0   ? entry.red
       : dac_write_component_ == 1 ? entry.green
                                   : entry.blue) = level;
      if (++dac_write_component_ == 3) {
        dac_write_component_ = 0;
        ++dac_write_index_;
      }
      break;
    }
    case ports::kSequencerIndex:
      sequencer_index_ = value;
      break;
    case ports::kSequencerData:
      if (sequencer_index_ == ports::kMapMaskRegister) map_mask_ = value & 0x0F;
      break;
    case ports::kGraphicsIndex:
      graphics_index_ = value;
      break;
    case ports::kGraphicsData:
      if (graphics_index_ == ports::kReadMapSelectRegister) read_map_select_ = value & 0x03;
      break;
    case ports::kMonoCrtcIndex:
    case ports::kCrtcIndex:
      crtc_index_ = value;
      break;
    case ports::kMonoCrtcData:
    case ports::kCrtcData:
      if (crtc_index_ < kCrtcRegisters) {
        crtc_[crtc_index_] = value;
        StampRegisters();
      }
      break;
    case ports::kHerculesModeControl:
      WriteMonoModeControl(value);
      break;
    case ports::kHerculesConfig:
      // Stored first because WriteMonoModeControl reads it when it picks the mode again from the
      // last control value. Giving permission back does not return to graphics by itself; that
      // takes another write to mode control.
      hercules_configuration_ = value;
      StampRegisters();
      // unverified: taking the graphics permission away ends Hercules graphics at once (the
      // switch masks mode control bit 1).
      if (mode_->kind == ModeKind::kHerculesGraphics && !(value & ports::kHerculesAllowGraphics))
        WriteMonoModeControl(mono_mode_control_);
      break;
    default:
      break;
  }
}

// Expects an address from A0000h to BFFFFh. Only the bounds that matter within that range are
// tested, and a lower address would wrap in the unsigned subtraction instead of giving -1. In
// colour text B8010h gives 10h; in Hercules graphics B8000h gives 8000h, the start of the second
// display page.
int64_t VideoAdapter::WindowTarget(uint32_t linear_address) const {
  switch (mode_->kind) {
    case ModeKind::kChunky256:
      if (linear_address < 0xB0000) return linear_address - 0xA0000;
      return -1;
    case ModeKind::kColourText:
    case ModeKind::kCgaTwoColour:
      if (linear_address >= 0xB8000) return linear_address - 0xB8000;
      return -1;
    case ModeKind::kMonoText:
      if (linear_address >= 0xB0000 && linear_address < 0xB8000) return linear_address - 0xB0000;
      return -1;
    case ModeKind::kHerculesGraphics:
      if (linear_address >= 0xB0000) return linear_address - 0xB0000;
      return -1;
    case ModeKind::kPlanar16:
      if (linear_address < 0xB0000) return linear_address - 0xA0000;  // offset within a plane
      return -1;
  }
  return -1;
}

uint8_t VideoAdapter::ReadWindow(uint32_t linear_address) {
  const int64_t target = WindowTarget(linear_address);
  if (target < 0) return 0xFF;  // nothing answers: the bus floats high
  // Planar reads return the byte of the plane the read map select names (read mode 0;
  // note: the latches and read mode 1 are not modelled).
  if (mode_->kind == ModeKind::kPlanar16)
    return video_memory_[read_map_select_ * kPlaneBytes + static_cast<uint32_t>(target)];
  return video_memory_[static_cast<uint32_t>(target)];
}

void VideoAdapter::WriteWindow(uint32_t linear_address, uint8_t value) {
  ++changes_;
  const int64_t target = WindowTarget(linear_address);
  if (target < 0) return;
  if (mode_->kind == ModeKind::kPlanar16) {
    // Each plane is a 64 KiB stretch of video memory, and the byte goes to every plane enabled in
    // the map mask. With mask 05h a write to A0010h lands at 10h and 20010h; with mask 0 nothing
    // is stored. Each copy is stamped separately because the planes lie in different blocks.
    for (uint32_t plane = 0; plane < 4; ++plane) {
      if (!(map_mask_ & (1u << plane))) continue;
      const uint32_t offset = plane * kPlaneBytes + static_cast<uint32_t>(target);
      video_memory_[offset] = value;
      write_stamps().Stamp(offset);
    }
    return;
  }
  video_memory_[static_cast<uint32_t>(target)] = value;
  write_stamps().Stamp(static_cast<uint32_t>(target));
}

}  // namespace pc
