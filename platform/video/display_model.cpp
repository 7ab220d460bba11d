#include "platform/video/display_model.hpp"

#include <algorithm>
#include <cstring>

namespace pc {

namespace {

Rgb ShowDac(DacEntry e) {
  return {DacLevelTo8Bit(e.red), DacLevelTo8Bit(e.green), DacLevelTo8Bit(e.blue)};
}

void PrepareFrame(const VideoModeInfo& mode, Frame& frame) {
  frame.mode = mode.number;
  frame.width = mode.width;
  frame.height = mode.height;
  frame.scan_lines = mode.scan_lines;
  frame.pixels.resize(static_cast<std::size_t>(frame.width) * frame.scan_lines);
}

// Colours of the 16-colour modes: the pixel value is a DAC index already (palette
// register applied), so the colour table is the DAC seen through the pel mask.
void DacColours(const VideoAdapter& adapter, Frame& frame) {
  for (int i = 0; i < 256; ++i) frame.colours[i] = ShowDac(adapter.dac(i & adapter.pel_mask()));
}

}  // namespace

void DisplayModel::Render(const VideoAdapter& adapter, uint64_t refresh_index, Frame& frame) const {
  const VideoModeInfo& mode = adapter.mode();
  PrepareFrame(mode, frame);
  frame.refresh_index = refresh_index;
  switch (mode.kind) {
    case ModeKind::kChunky256:
      RenderChunky256(adapter, frame);
      break;
    case ModeKind::kColourText:
    case ModeKind::kMonoText:
      RenderText(adapter, refresh_index, frame);
      break;
    default:
      // unverified: the remaining graphics modes are drawn by later work; until then they
      // show black.
      std::fill(frame.pixels.begin(), frame.pixels.end(), 0);
      DacColours(adapter, frame);
      break;
  }
}

void DisplayModel::RenderChunky256(const VideoAdapter& adapter, Frame& frame) const {
  const std::vector<uint8_t>& vram = adapter.video_memory();
  constexpr uint32_t kWrap = VideoAdapter::kVideoMemoryBytes;
  const uint32_t start = 4u * adapter.StartAddress();
  const int line_compare = adapter.LineCompare();
  for (int line = 0; line < frame.scan_lines; ++line) {
    const bool below_split = line >= line_compare;
    const uint32_t row = static_cast<uint32_t>(below_split ? line - line_compare : line) / 2;
    const uint32_t base = ((below_split ? 0 : start) + 320 * row) % kWrap;
    uint8_t* out = frame.pixels.data() + static_cast<std::size_t>(line) * 320;
    if (base + 320 <= kWrap) {
      std::memcpy(out, vram.data() + base, 320);
    } else {
      for (uint32_t x = 0; x < 320; ++x) out[x] = vram[(base + x) % kWrap];
    }
  }
  for (int i = 0; i < 256; ++i) frame.colours[i] = ShowDac(adapter.dac(i & adapter.pel_mask()));
}

void DisplayModel::RenderText(const VideoAdapter& adapter, uint64_t refresh_index,
                              Frame& frame) const {
  const VideoModeInfo& mode = adapter.mode();
  const std::vector<uint8_t>& vram = adapter.video_memory();
  const int cell_height = mode.height / mode.text_rows;  // 16, or 14 in mode 07h
  const int first_font_row = (TextFont::kCellRows - cell_height) / 2;
  const bool blink_phase_off = (refresh_index % 32) >= 16;
  const bool cursor_phase_on = (refresh_index % 16) < 8;
  const uint32_t start_cell = adapter.StartAddress();
  const uint32_t cursor_cell = adapter.CursorLocation();
  const int cursor_top = adapter.crtc(0x0A) & 0x1F, cursor_bottom = adapter.crtc(0x0B) & 0x1F;

  for (int row = 0; row < mode.text_rows; ++row) {
    for (int column = 0; column < mode.text_columns; ++column) {
      const uint32_t cell = start_cell + static_cast<uint32_t>(row * mode.text_columns + column);
      const uint32_t byte = (cell * 2) & 0x7FFF;
      const uint8_t character = vram[byte];
      const uint8_t attribute = vram[byte + 1];
      uint8_t foreground = attribute & 0x0F;
      uint8_t background = (attribute >> 4) & 0x0F;
      if (adapter.blink_enabled()) {
        background &= 0x07;
        if ((attribute & 0x80) && blink_phase_off) foreground = background;
      }
      const uint8_t fg = adapter.palette_register(foreground);
      const uint8_t bg = adapter.palette_register(background);
      const bool line_graphics = character >= 0xC0 && character <= 0xDF;
      const bool cursor_here = cell == cursor_cell && cursor_phase_on && adapter.CursorVisible();
      for (int y = 0; y < cell_height; ++y) {
        uint8_t bits = font_ ? font_->glyph(character)[first_font_row + y] : 0;
        if (cursor_here && y >= cursor_top && y <= cursor_bottom) bits = 0xFF;
        const bool ninth = line_graphics && (bits & 1);
        uint8_t* out = frame.pixels.data() +
                       static_cast<std::size_t>(row * cell_height + y) * frame.width + column * 9;
        for (int x = 0; x < 8; ++x) out[x] = (bits & (0x80 >> x)) ? fg : bg;
        out[8] = (ninth || (cursor_here && y >= cursor_top && y <= cursor_bottom)) ? fg : bg;
      }
    }
  }
  DacColours(adapter, frame);
}

}  // namespace pc
