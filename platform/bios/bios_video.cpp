// The video BIOS services (INT 10h) and the console output that DOS text goes through.

#include "platform/bios/bios_data_area.hpp"
#include "platform/hex.hpp"
#include "platform/pc.hpp"
#include "platform/ports.hpp"

namespace pc {

void Pc::SetVideoMode(uint8_t mode) {
  Spend(costs_.bios_call_ns);
  const uint8_t number = mode & 0x7F;  // bit 7 would keep memory; the programs never set it
  if (!video_.SetMode(number)) {
    Warn("video-mode", "the program asked for video mode " + Hex(number, 2) +
                           ", which this adapter does not have; the mode stays as it was");
    return;
  }
  const VideoModeInfo& info = video_.mode();
  // Graphics modes count their columns and rows in characters of 8 pixels by 8, 14 or 16.
  const int columns = info.text_columns ? info.text_columns : info.width / 8;
  const int character_height = info.height >= 480 ? 16 : info.height >= 350 ? 14 : 8;
  const int rows = info.text_rows ? info.text_rows : info.height / character_height;
  memory_.Write8(bda::At(bda::kVideoMode), number);
  memory_.Write16(bda::At(bda::kTextColumns), static_cast<uint16_t>(columns));
  memory_.Write8(bda::At(bda::kTextRowsMinusOne), static_cast<uint8_t>(rows - 1));
  memory_.Write16(bda::At(bda::kCrtcPort),
                  info.kind == ModeKind::kMonoText ? ports::kMonoCrtcIndex : ports::kCrtcIndex);
  SetCursor(0, 0);
}

uint8_t Pc::GetVideoMode() {
  Spend(costs_.bios_call_ns);
  return memory_.Read8(bda::At(bda::kVideoMode));
}

bool Pc::HasVideoRom() {
  return memory_.Read16(rom::kVideoRomSignature) == 0xAA55;
}

uint8_t Pc::QueryDisplayState(FarPtr buffer) {
  Spend(costs_.bios_call_ns);
  if (!config_.machine->answers_display_state) return 0x00;  // AL as the caller set it
  for (uint16_t i = 0; i < 64; ++i) memory_.Write8(buffer.Plus(i), 0);
  memory_.WriteFarPtr(buffer, rom::kStaticFunctionalityTable);
  memory_.Write8(buffer.Plus(4), memory_.Read8(bda::At(bda::kVideoMode)));
  memory_.Write16(buffer.Plus(5), 80);
  return 0x1B;
}

void Pc::LoadDacBlock(uint8_t first_entry, uint16_t count, FarPtr entries) {
  Spend(costs_.bios_call_ns);
  // Entry by entry, so that a frame taken during a long load shows it part done.
  for (uint16_t i = 0; i < count; ++i) {
    Spend(costs_.bios_block_entry_ns);
    const FarPtr p = entries.Plus(3u * i);
    video_.SetDacAsTheBios(first_entry + i,
                           {memory_.Read8(p), memory_.Read8(p.Plus(1)), memory_.Read8(p.Plus(2))});
  }
}

void Pc::ReadDacBlock(uint8_t first_entry, uint16_t count, FarPtr table) {
  Spend(costs_.bios_call_ns);
  for (uint16_t i = 0; i < count; ++i) {
    Spend(costs_.bios_block_entry_ns);
    const DacEntry e = video_.dac(first_entry + i);
    const FarPtr p = table.Plus(3u * i);
    memory_.Write8(p, e.red);
    memory_.Write8(p.Plus(1), e.green);
    memory_.Write8(p.Plus(2), e.blue);
  }
}

void Pc::SetPaletteRegister(uint8_t reg, uint8_t value) {
  Spend(costs_.bios_call_ns);
  if (reg > 0x0F) {
    // The BIOS would write the attribute controller's other registers (overscan, mode
    // control, ...); none of them is modelled.
    Warn("attribute-register", "the program set attribute register " + Hex(reg, 2) +
                                   ", which this adapter does not model; it is ignored");
    return;
  }
  video_.SetPaletteRegister(reg, value);
}

void Pc::SetDacRegister(uint8_t entry, uint8_t red, uint8_t green, uint8_t blue) {
  Spend(costs_.bios_call_ns);  // one entry: the call is all it costs
  video_.SetDacAsTheBios(entry, {red, green, blue});
}

void Pc::SetPelMask(uint8_t mask) {
  Out(ports::kPelMask, mask);
}

void Pc::SetMapMask(uint8_t mask) {
  Out(ports::kSequencerIndex, ports::kMapMaskRegister);
  Out(ports::kSequencerData, mask);
}

void Pc::WriteDacRun(uint8_t first_entry, uint16_t byte_count, FarPtr bytes) {
  Out(ports::kDacWriteIndex, first_entry);
  for (uint16_t i = 0; i < byte_count; ++i) Out(ports::kDacData, memory_.Read8(bytes.Plus(i)));
}

void Pc::SetCursor(int row, int column) {
  memory_.Write8(bda::At(bda::kCursorPosition), static_cast<uint8_t>(column));
  memory_.Write8(bda::At(bda::kCursorPosition + 1), static_cast<uint8_t>(row));
  const uint16_t cell = static_cast<uint16_t>(row * 80 + column);
  video_.SetCrtc(0x0E, static_cast<uint8_t>(cell >> 8));
  video_.SetCrtc(0x0F, static_cast<uint8_t>(cell));
}

// Teletype output as the BIOS does it in text modes: BEL, BS, LF and CR act, every other
// byte is written at the cursor, and the screen scrolls up at the bottom. Graphics modes
// get no console drawing.
void Pc::TeletypeOutput(uint8_t character) {
  const VideoModeInfo& info = video_.mode();
  if (info.text_columns == 0) return;
  const uint16_t text_segment = info.kind == ModeKind::kMonoText ? 0xB000 : 0xB800;
  const int columns = info.text_columns, rows = info.text_rows;
  int column = memory_.Read8(bda::At(bda::kCursorPosition));
  int row = memory_.Read8(bda::At(bda::kCursorPosition + 1));
  switch (character) {
    case 0x07:
      return;
    case 0x08:
      if (column > 0) --column;
      break;
    case 0x0A:
      ++row;
      break;
    case 0x0D:
      column = 0;
      break;
    default:
      memory_.Write8({text_segment, static_cast<uint16_t>((row * columns + column) * 2)},
                     character);
      if (++column == columns) {
        column = 0;
        ++row;
      }
      break;
  }
  if (row == rows) {
    row = rows - 1;
    for (int offset = 0; offset < (rows - 1) * columns * 2; ++offset)
      memory_.Write8({text_segment, static_cast<uint16_t>(offset)},
                     memory_.Read8({text_segment, static_cast<uint16_t>(offset + columns * 2)}));
    for (int c = 0; c < columns; ++c) {
      const uint16_t offset = static_cast<uint16_t>(((rows - 1) * columns + c) * 2);
      memory_.Write8({text_segment, offset}, ' ');
      memory_.Write8({text_segment, static_cast<uint16_t>(offset + 1)}, 0x07);
    }
  }
  SetCursor(row, column);
}

void Pc::ShowPrompt() {
  SetCursor(0, 0);
  for (char c : "C:\\>" + config_.typed_command + "\r\n") TeletypeOutput(static_cast<uint8_t>(c));
}

}  // namespace pc
