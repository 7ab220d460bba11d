// Display modes: the adapter and the picture's depth choose one of five layouts; the line
// table gives every screen line's address in display memory (interleaved banks included),
// and the palette goes to the adapter the way that adapter takes it.
//
//   CGA       depth 1     mode 06h   640x200  80 bytes   B800h  two banks of 2000h
//   EGA       depth <= 4  mode 10h   640x350  80 bytes   A000h  planes, palette registers
//   VGA       depth <= 4  mode 12h   640x480  80 bytes   A000h  planes, DAC registers 0-15
//   VGA       depth > 4   mode 13h   320x200  320 bytes  A000h  DAC, all 256 entries
//   Hercules  depth 1     6845 programmed  720x348  90 bytes  B000h  four banks of 2000h

#include "platform/ports.hpp"
#include "showpic/viewer.hpp"

namespace showpic {

namespace f = field;
namespace ports = pc::ports;

namespace {

void SetGeometry(Viewer& viewer, uint16_t width, uint16_t lines, uint16_t bytes_per_line,
                 uint16_t segment) {
  viewer.SetWord(f::kScreenWidth, width);
  viewer.SetWord(f::kScreenLines, lines);
  viewer.SetWord(f::kScreenBytesPerLine, bytes_per_line);
  viewer.SetWord(f::kVideoSegment, segment);
}

template <typename Address>
void FillLineTable(Viewer& viewer, uint16_t lines, Address address) {
  for (uint16_t y = 0; y < lines; ++y) viewer.SetWord(f::kLineTable, address(y), y);
}

// One component of an EGA colour: thresholds 33h, 77h and BBh give levels 0-3, each level
// as the colour's low-intensity bit, its high-intensity bit, or both.
uint8_t EgaComponent(uint8_t value, uint8_t low_bit, uint8_t high_bit) {
  uint8_t colour = 0;
  if (value > 0x33) {
    colour |= low_bit;
    if (value > 0x77) {
      colour = static_cast<uint8_t>((colour & ~low_bit) | high_bit);
      if (value > 0xBB) colour |= static_cast<uint8_t>(low_bit | high_bit);
    }
  }
  return colour;
}

}  // namespace

void ProgramHercules(Viewer& viewer, uint8_t mode_value, const Field& table, uint16_t fill_word,
                     uint16_t fill_count) {
  pc::Pc& pc = viewer.pc();
  pc.Out(ports::kHerculesModeControl, mode_value);
  pc.DisableInterrupts();
  for (uint8_t r = 0; r < 12; ++r) {
    pc.Out(ports::kMonoCrtcIndex, r);
    pc.Out(ports::kMonoCrtcData, viewer.Byte(table, r));
  }
  for (uint32_t i = 0; i < fill_count; ++i)
    viewer.memory().Write16({0xB000, static_cast<uint16_t>(2 * i)}, fill_word);
  pc.Out(ports::kHerculesModeControl,
         static_cast<uint8_t>(mode_value + ports::kHerculesVideoEnable));
  pc.EnableInterrupts();
}

void LoadPalette16(Viewer& viewer) {
  pc::Pc& pc = viewer.pc();
  auto component = [&](uint8_t entry, uint32_t c) {
    return viewer.Byte(f::kPalette, 3u * entry + c);
  };
  if (viewer.SignedWord(f::kActiveAdapter) == kAdapterVga) {
    for (uint8_t i = 0; i < 16; ++i)
      pc.SetDacRegister(i, component(i, 0) >> 2, component(i, 1) >> 2, component(i, 2) >> 2);
    for (uint8_t i = 0; i < 16; ++i) pc.SetPaletteRegister(i, i);
    return;
  }
  for (uint8_t i = 0; i < 16; ++i) {
    const uint8_t colour = static_cast<uint8_t>(EgaComponent(component(i, 0), 0x20, 0x04) |
                                                EgaComponent(component(i, 1), 0x10, 0x02) |
                                                EgaComponent(component(i, 2), 0x08, 0x01));
    pc.SetPaletteRegister(i, colour);
  }
}

void LoadPalette256(Viewer& viewer) {
  pc::Pc& pc = viewer.pc();
  pc.SetPelMask(0xFF);
  // The index goes out again for every entry; the DAC takes 6-bit levels.
  for (uint32_t i = 0; i < 256; ++i) {
    const uint8_t levels[3] = {static_cast<uint8_t>(viewer.Byte(f::kPalette, 3 * i) >> 2),
                               static_cast<uint8_t>(viewer.Byte(f::kPalette, 3 * i + 1) >> 2),
                               static_cast<uint8_t>(viewer.Byte(f::kPalette, 3 * i + 2) >> 2)};
    pc.WriteDacRun(static_cast<uint8_t>(i), levels);
  }
}

bool SetDisplayMode(Viewer& viewer) {
  pc::Pc& pc = viewer.pc();
  const int16_t depth = viewer.SignedWord(f::kDepth);
  switch (viewer.SignedWord(f::kActiveAdapter)) {
    case kAdapterCga:
      if (depth != 1) return false;
      FillLineTable(viewer, 200, [](uint16_t y) {
        return static_cast<uint16_t>((y >> 1) * 80 + (y & 1) * 0x2000);
      });
      SetGeometry(viewer, 640, 200, 80, 0xB800);
      pc.SetVideoMode(0x06);
      return true;
    case kAdapterEga:
      if (depth > 4) return false;
      FillLineTable(viewer, 350, [](uint16_t y) { return static_cast<uint16_t>(y * 80); });
      pc.SetVideoMode(0x10);
      SetGeometry(viewer, 640, 350, 80, 0xA000);
      if (depth != 1) LoadPalette16(viewer);
      return true;
    case kAdapterVga:
      if (depth <= 4) {
        FillLineTable(viewer, 480, [](uint16_t y) { return static_cast<uint16_t>(y * 80); });
        pc.SetVideoMode(0x12);
        SetGeometry(viewer, 640, 480, 80, 0xA000);
        if (depth != 1) LoadPalette16(viewer);
        return true;
      }
      FillLineTable(viewer, 200, [](uint16_t y) { return static_cast<uint16_t>(y * 320); });
      pc.SetVideoMode(0x13);
      LoadPalette256(viewer);
      SetGeometry(viewer, 320, 200, 320, 0xA000);
      return true;
    case kAdapterHercules:
      if (depth != 1) return false;
      pc.Out(ports::kHerculesConfig, ports::kHerculesAllowGraphics);
      ProgramHercules(viewer, 0x02, f::kHerculesGraphicsCrtc, 0x0000, 0x4000);
      FillLineTable(viewer, 348, [](uint16_t y) {
        return static_cast<uint16_t>((y >> 2) * 90 + (y & 3) * 0x2000);
      });
      SetGeometry(viewer, 720, 348, 90, 0xB000);
      return true;
    default:
      return false;
  }
}

void RestoreTextMode(Viewer& viewer) {
  if (viewer.SignedWord(f::kActiveAdapter) != kAdapterHercules) {
    viewer.pc().SetVideoMode(0x03);
    return;
  }
  viewer.pc().Out(ports::kHerculesConfig, 0x00);
  ProgramHercules(viewer, 0x20, f::kHerculesTextCrtc, 0x0720, 0x2000);
  viewer.pc().SetVideoMode(0x07);
}

}  // namespace showpic
