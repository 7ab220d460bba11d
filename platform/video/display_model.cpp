#include "platform/video/display_model.hpp"

#include <algorithm>
#include <cstring>

#include "platform/video/mono_tint.hpp"

namespace pc {

namespace {

constexpr uint32_t kPlaneBytes = 64 * 1024;

// Palette indices of the one-bit and monochrome modes.
constexpr uint8_t kBlack = 0, kNormal = 1, kBright = 2;

Rgb ShowDac(DacEntry e) {
  return {DacLevelTo8Bit(e.red), DacLevelTo8Bit(e.green), DacLevelTo8Bit(e.blue)};
}

// An EGA monitor shows rgbRGB directly: each component 55h for its low bit, AAh for its
// high bit (r g b = bits 5 4 3, R G B = bits 2 1 0).
constexpr Rgb EgaRgb(uint8_t rgbRGB) {
  auto level = [rgbRGB](int low_bit, int high_bit) {
    return static_cast<uint8_t>(((rgbRGB >> low_bit) & 1) * 0x55 +
                                ((rgbRGB >> high_bit) & 1) * 0xAA);
  };
  return {level(5, 2), level(4, 1), level(3, 0)};
}

void PrepareFrame(const VideoModeInfo& mode, Frame& frame) {
  frame.mode = mode.number;
  frame.width = mode.width;
  frame.height = mode.height;
  frame.scan_lines = mode.scan_lines;
  frame.pixels.resize(static_cast<std::size_t>(frame.width) * frame.scan_lines);
}

void DacColours(const VideoAdapter& adapter, Frame& frame) {
  for (int i = 0; i < 256; ++i) frame.colours[i] = ShowDac(adapter.dac(i & adapter.pel_mask()));
}

// Colours of the 16-colour modes and colour text: the pixel value is a palette register's
// value already, a DAC index on a VGA, rgbRGB on an EGA.
void PaletteColours(const VideoAdapter& adapter, Frame& frame) {
  if (!adapter.ega_colours()) {
    DacColours(adapter, frame);
    return;
  }
  frame.colours.fill({});
  for (int i = 0; i < 64; ++i) frame.colours[i] = EgaRgb(static_cast<uint8_t>(i));
}

void TwoColours(Rgb off, Rgb on, Rgb bright, Frame& frame) {
  frame.colours.fill({});
  frame.colours[kBlack] = off;
  frame.colours[kNormal] = on;
  frame.colours[kBright] = bright;
}

void MonoColours(const VideoAdapter& adapter, Frame& frame) {
  const MonoTintInfo& tint = MonoTintColours(adapter.mono_tint());
  TwoColours({}, tint.normal, tint.bright, frame);
}

// What a monochrome monitor makes of the colours of a colour mode (its own modes, 07h text
// and Hercules graphics, are drawn in the tint already). The analog monitor of a VGA shows
// one intensity, the green signal's. The TTL monitor of an EGA takes two signals from the
// palette value, video (bit 3) and intensity (bit 4): neither is black, video alone the
// normal intensity, both bright, intensity alone normal. In mode 13h, which such a monitor
// cannot sync to, the rule reads the pixel value's bits the same way; CGA's 06h, whose one
// bit the EGA's default palette shows with intensity alone, is normal where it is set.
void ShowOnMonitor(const VideoAdapter& adapter, ModeKind kind, Frame& frame) {
  const MonoTintInfo& tint = MonoTintColours(adapter.mono_tint());
  switch (adapter.monitor()) {
    case Monitor::kColour:
      return;
    case Monitor::kAnalogMono:
      for (Rgb& colour : frame.colours) colour = TintAt(tint, colour.green);
      return;
    case Monitor::kTtlMono:
      if (kind == ModeKind::kCgaTwoColour) {
        TwoColours({}, tint.normal, tint.normal, frame);
        return;
      }
      for (int value = 0; value < 256; ++value) {
        const bool video = (value & 0x08) != 0, intensity = (value & 0x10) != 0;
        frame.colours[value] = video && intensity   ? tint.bright
                               : video || intensity ? tint.normal
                                                    : Rgb{};
      }
      return;
  }
}

void Blank(Frame& frame) {
  std::fill(frame.pixels.begin(), frame.pixels.end(), kBlack);
  frame.colours.fill({});
}

// The eight pixels of a byte, leftmost (bit 7) first, as 0 or 1 in eight bytes; a uint64_t
// so that four planes combine with shifts and ORs.
const std::array<uint64_t, 256>& BitSpread() {
  static const std::array<uint64_t, 256> table = [] {
    std::array<uint64_t, 256> t{};
    for (int b = 0; b < 256; ++b) {
      uint8_t pixels[8];
      for (int x = 0; x < 8; ++x) pixels[x] = static_cast<uint8_t>((b >> (7 - x)) & 1);
      std::memcpy(&t[b], pixels, 8);
    }
    return t;
  }();
  return table;
}

// Which scan lines to draw: those flagged non-zero, or all of them when there are no flags.
bool Wanted(std::span<const uint8_t> lines, int line) {
  return lines.empty() || lines[static_cast<std::size_t>(line)] != 0;
}

// One-bit lines: `bytes_per_line` bytes from `line_start(y)` for every row.
template <typename LineStart>
void DrawOneBitLines(const std::vector<uint8_t>& vram, int bytes_per_line,
                     std::span<const uint8_t> lines, Frame& frame, LineStart line_start) {
  const auto& spread = BitSpread();
  for (int y = 0; y < frame.height; ++y) {
    if (!Wanted(lines, y)) continue;
    const uint8_t* in = vram.data() + line_start(y);
    uint8_t* out = frame.pixels.data() + static_cast<std::size_t>(y) * frame.width;
    for (int b = 0; b < bytes_per_line; ++b) std::memcpy(out + 8 * b, &spread[in[b]], 8);
  }
}

struct CellLook {
  uint8_t foreground, background;
  bool underline = false;
};

// Monochrome attributes: 07h normal, 0Fh bright, 70h reverse, foreground 1 underlined,
// bit 3 intensity, bit 7 blink (or, with blink off, a bright background when reversed);
// foreground 0 on anything but background 7 shows nothing.
// note: other backgrounds count as black, as on the monochrome adapter.
CellLook MonoLook(uint8_t attribute, bool blink_enabled, bool blink_phase_off) {
  const uint8_t foreground = attribute & 0x07, background = (attribute >> 4) & 0x07;
  CellLook look{kBlack, kBlack};
  if (foreground == 0) {
    if (background == 0x07)
      look.background = (!blink_enabled && (attribute & 0x80)) ? kBright : kNormal;
  } else {
    look.foreground = (attribute & 0x08) ? kBright : kNormal;
    look.underline = foreground == 0x01;
  }
  if (blink_enabled && (attribute & 0x80) && blink_phase_off) {
    look.foreground = look.background;
    look.underline = false;
  }
  return look;
}

CellLook ColourLook(const VideoAdapter& adapter, uint8_t attribute, bool blink_phase_off) {
  uint8_t foreground = attribute & 0x0F;
  uint8_t background = (attribute >> 4) & 0x0F;
  if (adapter.blink_enabled()) {
    background &= 0x07;
    if ((attribute & 0x80) && blink_phase_off) foreground = background;
  }
  return {adapter.palette_register(foreground), adapter.palette_register(background)};
}

constexpr uint32_t kCgaLineBytes = 80, kHerculesLineBytes = 90, kPlanarLineBytes = 80;
constexpr uint32_t kTextBytesMask = 0x7FFF;  // text memory wraps at 32 KiB

uint32_t CgaLineStart(int y) {
  return static_cast<uint32_t>((y >> 1) * 80 + (y & 1) * 0x2000);
}
uint32_t HerculesLineStart(uint32_t page, int y) {
  return page + static_cast<uint32_t>((y & 3) * 0x2000 + (y >> 2) * 90);
}

// Flags `line` when any video memory byte in [first, first + count) was written after `since`.
bool WrittenSince(const VideoAdapter& adapter, uint32_t first, uint32_t count, uint64_t since) {
  constexpr uint32_t kBlock = VideoWriteStamps::kBlockBytes;
  const uint32_t last = std::min(first + count, VideoAdapter::kVideoMemoryBytes) - 1;
  for (uint32_t block = first / kBlock; block <= last / kBlock; ++block)
    if (adapter.block_stamp(block) > since) return true;
  return false;
}

}  // namespace

void DisplayModel::Render(const VideoAdapter& adapter, uint64_t refresh_index, Frame& frame) const {
  PrepareFrame(adapter.mode(), frame);
  frame.refresh_rate = adapter.refresh_rate();
  frame.serial = 0;
  frame.changed_lines.clear();
  RenderLines(adapter, refresh_index, {}, frame);
}

void DisplayModel::RenderLines(const VideoAdapter& adapter, uint64_t refresh_index,
                               std::span<const uint8_t> lines, Frame& frame) const {
  const VideoModeInfo& mode = adapter.mode();
  frame.refresh_index = refresh_index;
  switch (mode.kind) {
    case ModeKind::kChunky256:
      RenderChunky256(adapter, lines, frame);
      ShowOnMonitor(adapter, mode.kind, frame);
      break;
    case ModeKind::kColourText:
      RenderText(adapter, refresh_index, lines, frame);
      PaletteColours(adapter, frame);
      ShowOnMonitor(adapter, mode.kind, frame);
      break;
    case ModeKind::kMonoText:
      if (!adapter.MonoVideoEnabled()) {
        Blank(frame);
        break;
      }
      RenderText(adapter, refresh_index, lines, frame);
      MonoColours(adapter, frame);
      break;
    case ModeKind::kPlanar16:
      RenderPlanar16(adapter, lines, frame);
      PaletteColours(adapter, frame);
      ShowOnMonitor(adapter, mode.kind, frame);
      break;
    case ModeKind::kCgaTwoColour:
      DrawOneBitLines(adapter.video_memory(), kCgaLineBytes, lines, frame, CgaLineStart);
      TwoColours({}, {0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF}, frame);
      ShowOnMonitor(adapter, mode.kind, frame);
      break;
    case ModeKind::kHerculesGraphics: {
      if (!adapter.MonoVideoEnabled()) {
        Blank(frame);
        break;
      }
      const uint32_t page = adapter.HerculesDisplayPage();
      DrawOneBitLines(adapter.video_memory(), kHerculesLineBytes, lines, frame,
                      [page](int y) { return HerculesLineStart(page, y); });
      MonoColours(adapter, frame);
      break;
    }
  }
}

uint32_t DisplayModel::Chunky256LineBase(const VideoAdapter& adapter, int line) {
  const int line_compare = adapter.LineCompare();
  const bool below_split = line >= line_compare;
  const uint32_t row = static_cast<uint32_t>(below_split ? line - line_compare : line) / 2;
  return ((below_split ? 0 : 4u * adapter.StartAddress()) + 320 * row) %
         VideoAdapter::kVideoMemoryBytes;
}

void DisplayModel::FlagWrittenLines(const VideoAdapter& adapter, uint64_t since,
                                    std::span<uint8_t> lines) {
  const VideoModeInfo& mode = adapter.mode();
  const int count = std::min(static_cast<int>(lines.size()), mode.scan_lines);
  auto flag_where = [&](auto written) {
    for (int line = 0; line < count; ++line)
      if (!lines[static_cast<std::size_t>(line)] && written(line))
        lines[static_cast<std::size_t>(line)] = 1;
  };
  switch (mode.kind) {
    case ModeKind::kChunky256:
      flag_where([&](int line) {
        const uint32_t base = Chunky256LineBase(adapter, line);
        const uint32_t first_part = std::min(320u, VideoAdapter::kVideoMemoryBytes - base);
        return WrittenSince(adapter, base, first_part, since) ||
               (first_part < 320 && WrittenSince(adapter, 0, 320 - first_part, since));
      });
      break;
    case ModeKind::kColourText:
    case ModeKind::kMonoText: {
      const int cell_height = mode.height / mode.text_rows;
      const uint32_t row_bytes = 2u * static_cast<uint32_t>(mode.text_columns);
      flag_where([&](int line) {
        const uint32_t first =
            (2u * adapter.StartAddress() + static_cast<uint32_t>(line / cell_height) * row_bytes) &
            kTextBytesMask;
        const uint32_t first_part = std::min(row_bytes, kTextBytesMask + 1 - first);
        return WrittenSince(adapter, first, first_part, since) ||
               (first_part < row_bytes && WrittenSince(adapter, 0, row_bytes - first_part, since));
      });
      break;
    }
    case ModeKind::kPlanar16:
      flag_where([&](int line) {
        const uint32_t first = static_cast<uint32_t>(line) * kPlanarLineBytes;
        for (uint32_t plane = 0; plane < 4; ++plane)
          if (WrittenSince(adapter, plane * kPlaneBytes + first, kPlanarLineBytes, since))
            return true;
        return false;
      });
      break;
    case ModeKind::kCgaTwoColour:
      flag_where([&](int line) {
        return WrittenSince(adapter, CgaLineStart(line), kCgaLineBytes, since);
      });
      break;
    case ModeKind::kHerculesGraphics: {
      const uint32_t page = adapter.HerculesDisplayPage();
      flag_where([&](int line) {
        return WrittenSince(adapter, HerculesLineStart(page, line), kHerculesLineBytes, since);
      });
      break;
    }
  }
}

void DisplayModel::FlagBlinkingLines(const VideoAdapter& adapter, std::span<uint8_t> lines) {
  const VideoModeInfo& mode = adapter.mode();
  if (!ChangesWithTime(adapter)) return;
  const int cell_height = mode.height / mode.text_rows;
  const std::vector<uint8_t>& vram = adapter.video_memory();
  const uint32_t start_cell = adapter.StartAddress();
  const uint32_t cursor_cell = adapter.CursorLocation();
  for (int row = 0; row < mode.text_rows; ++row) {
    bool blinks = false;
    for (int column = 0; column < mode.text_columns && !blinks; ++column) {
      const uint32_t cell = start_cell + static_cast<uint32_t>(row * mode.text_columns + column);
      blinks = (adapter.blink_enabled() && (vram[((cell * 2) & kTextBytesMask) + 1] & 0x80)) ||
               (cell == cursor_cell && adapter.CursorVisible());
    }
    if (!blinks) continue;
    for (int y = row * cell_height; y < (row + 1) * cell_height; ++y)
      if (static_cast<std::size_t>(y) < lines.size()) lines[static_cast<std::size_t>(y)] = 1;
  }
}

void DisplayModel::RenderChunky256(const VideoAdapter& adapter, std::span<const uint8_t> lines,
                                   Frame& frame) const {
  const std::vector<uint8_t>& vram = adapter.video_memory();
  constexpr uint32_t kWrap = VideoAdapter::kVideoMemoryBytes;
  for (int line = 0; line < frame.scan_lines; ++line) {
    if (!Wanted(lines, line)) continue;
    const uint32_t base = Chunky256LineBase(adapter, line);
    uint8_t* out = frame.pixels.data() + static_cast<std::size_t>(line) * 320;
    if (base + 320 <= kWrap) {
      std::memcpy(out, vram.data() + base, 320);
    } else {
      for (uint32_t x = 0; x < 320; ++x) out[x] = vram[(base + x) % kWrap];
    }
  }
  DacColours(adapter, frame);
}

void DisplayModel::RenderPlanar16(const VideoAdapter& adapter, std::span<const uint8_t> lines,
                                  Frame& frame) const {
  const uint8_t* vram = adapter.video_memory().data();
  const auto& spread = BitSpread();
  std::array<uint8_t, 16> palette{};
  for (int p = 0; p < 16; ++p) palette[p] = adapter.palette_register(p);
  for (int y = 0; y < frame.height; ++y) {
    if (!Wanted(lines, y)) continue;
    const uint8_t* in = vram + static_cast<std::size_t>(y) * kPlanarLineBytes;
    uint8_t* out = frame.pixels.data() + static_cast<std::size_t>(y) * frame.width;
    for (int b = 0; b < 80; ++b) {
      const uint64_t p = spread[in[b]] | spread[in[kPlaneBytes + b]] << 1 |
                         spread[in[2 * kPlaneBytes + b]] << 2 |
                         spread[in[3 * kPlaneBytes + b]] << 3;
      uint8_t values[8];
      std::memcpy(values, &p, 8);
      for (int x = 0; x < 8; ++x) out[8 * b + x] = palette[values[x]];
    }
  }
}

void DisplayModel::RenderText(const VideoAdapter& adapter, uint64_t refresh_index,
                              std::span<const uint8_t> lines, Frame& frame) const {
  const VideoModeInfo& mode = adapter.mode();
  const bool mono = mode.kind == ModeKind::kMonoText;
  const std::vector<uint8_t>& vram = adapter.video_memory();
  const int cell_height = mode.height / mode.text_rows;  // 16, or 14 in mode 07h
  const int first_font_row = (TextFont::kCellRows - cell_height) / 2;
  // unverified: the monochrome underline sits on the second-to-last row of the 14.
  const int underline_row = cell_height - 2;
  const bool blink_phase_off = (refresh_index % 32) >= 16;
  const bool cursor_phase_on = (refresh_index % 16) < 8;
  const uint32_t start_cell = adapter.StartAddress();
  const uint32_t cursor_cell = adapter.CursorLocation();
  const int cursor_top = adapter.crtc(0x0A) & 0x1F, cursor_bottom = adapter.crtc(0x0B) & 0x1F;

  for (int row = 0; row < mode.text_rows; ++row) {
    bool wanted = false;
    for (int y = row * cell_height; y < (row + 1) * cell_height && !wanted; ++y)
      wanted = Wanted(lines, y);
    if (!wanted) continue;
    for (int column = 0; column < mode.text_columns; ++column) {
      const uint32_t cell = start_cell + static_cast<uint32_t>(row * mode.text_columns + column);
      const uint32_t byte = (cell * 2) & kTextBytesMask;
      const uint8_t character = vram[byte];
      const uint8_t attribute = vram[byte + 1];
      const CellLook look = mono ? MonoLook(attribute, adapter.blink_enabled(), blink_phase_off)
                                 : ColourLook(adapter, attribute, blink_phase_off);
      const uint8_t fg = look.foreground, bg = look.background;
      const bool line_graphics = character >= 0xC0 && character <= 0xDF;
      const bool cursor_here = cell == cursor_cell && cursor_phase_on && adapter.CursorVisible();
      for (int y = 0; y < cell_height; ++y) {
        uint8_t bits = font_ ? font_->glyph(character)[first_font_row + y] : 0;
        const bool full_row = (cursor_here && y >= cursor_top && y <= cursor_bottom) ||
                              (look.underline && y == underline_row);
        if (full_row) bits = 0xFF;
        const bool ninth = full_row || (line_graphics && (bits & 1));
        uint8_t* out = frame.pixels.data() +
                       static_cast<std::size_t>(row * cell_height + y) * frame.width + column * 9;
        for (int x = 0; x < 8; ++x) out[x] = (bits & (0x80 >> x)) ? fg : bg;
        out[8] = ninth ? fg : bg;
      }
    }
  }
}

}  // namespace pc
