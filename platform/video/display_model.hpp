#pragma once
// The one place where adapter state becomes pixels: video memory, DAC, palette registers
// and CRTC, as they stand at a retrace start, turned into a Frame.
//
//   mode 13h   scan line s < line compare: row s/2 counted from 4 * start address,
//              else row (s - line compare)/2 counted from byte 0 (256 KiB wrap)
//   text       80x25 cells of 9x16 pixels (9x14 in mode 07h: font rows 1-14) from the 8x16
//              font; blink and cursor follow the refresh count
//   10h, 12h   pixel (x, y): bit 7 - x%8 of byte 80y + x/8 of plane k is bit k of p;
//              stored as palette_register[p] (note: no start address, no split)
//   colours    16-colour modes and colour text: palette register values index the DAC
//              (through the pel mask), or on an EGA are shown as rgbRGB directly
//   06h        line y at B800:(y&1)*2000h + (y>>1)*80; index 0 black, 1 white
//   Hercules   line y at B000:(y&3)*2000h + (y>>2)*90 (+8000h for page 1); index 1 the
//              mono tint's normal intensity; blank while mode control bit 3 is clear
//   07h        indices 0 black, 1 normal, 2 bright in the mono tint; blank likewise

#include <span>

#include "platform/video/frame.hpp"
#include "platform/video/text_font.hpp"
#include "platform/video/video_adapter.hpp"

namespace pc {

class DisplayModel {
 public:
  explicit DisplayModel(const TextFont* font) : font_(font) {}

  // Fills `frame` (reusing its storage) with what the monitor shows at `refresh_index`.
  void Render(const VideoAdapter& adapter, uint64_t refresh_index, Frame& frame) const;
  // Renders again only the scan lines flagged non-zero in `lines` (text modes: the whole cell
  // rows they lie in), and all the colours, into a `frame` that already holds this mode's
  // picture from the same registers. No flags: every line.
  void RenderLines(const VideoAdapter& adapter, uint64_t refresh_index,
                   std::span<const uint8_t> lines, Frame& frame) const;

  // Flags (sets to 1) in `lines`, one a scan line, every line that shows video memory
  // written after the adapter's change count was `since`.
  static void FlagWrittenLines(const VideoAdapter& adapter, uint64_t since,
                               std::span<uint8_t> lines);
  // Text modes: flags the scan lines of every cell row whose look follows the blink or the
  // cursor phase.
  static void FlagBlinkingLines(const VideoAdapter& adapter, std::span<uint8_t> lines);
  // Mode 13h: the video memory offset that scan line `line` starts at.
  static uint32_t Chunky256LineBase(const VideoAdapter& adapter, int line);

  // What, besides the adapter's state, the picture at `refresh_index` depends on: the blink
  // and cursor phase in text modes (four a 32-refresh cycle), nothing in graphics modes. Two
  // refreshes with the same adapter change count and the same phase show the same frame.
  static uint32_t ShownPhase(const VideoAdapter& adapter, uint64_t refresh_index) {
    return ChangesWithTime(adapter) ? static_cast<uint32_t>(refresh_index % 32 / 8) : 0;
  }
  // Text modes blink and show a cursor; a phase lasts 8 refreshes. Graphics modes hold still.
  static bool ChangesWithTime(const VideoAdapter& adapter) {
    const ModeKind kind = adapter.mode().kind;
    return kind == ModeKind::kColourText || kind == ModeKind::kMonoText;
  }

 private:
  void RenderChunky256(const VideoAdapter& adapter, std::span<const uint8_t> lines,
                       Frame& frame) const;
  void RenderPlanar16(const VideoAdapter& adapter, std::span<const uint8_t> lines,
                      Frame& frame) const;
  // Pixel values only; the caller adds the colours (palette or mono tint).
  void RenderText(const VideoAdapter& adapter, uint64_t refresh_index,
                  std::span<const uint8_t> lines, Frame& frame) const;

  const TextFont* font_;  // may be null: text then shows as solid cells of its background
};

}  // namespace pc
