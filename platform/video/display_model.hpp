#pragma once
// The one place where adapter state becomes pixels: video memory, DAC, palette registers
// and CRTC, as they stand at a retrace start, turned into a Frame.
//
//   mode 13h   scan line s < line compare: row s/2 counted from 4 * start address,
//              else row (s - line compare)/2 counted from byte 0 (256 KiB wrap)
//   text       80x25 cells of 9x16 pixels from the 8x16 font; blink and cursor
//              follow the refresh count
//   16 colours pixel value p shows DAC entry palette_register[p]

#include "platform/video/frame.hpp"
#include "platform/video/text_font.hpp"
#include "platform/video/video_adapter.hpp"

namespace pc {

class DisplayModel {
 public:
  explicit DisplayModel(const TextFont* font) : font_(font) {}

  // Fills `frame` (reusing its storage) with what the monitor shows at `refresh_index`.
  void Render(const VideoAdapter& adapter, uint64_t refresh_index, Frame& frame) const;

 private:
  void RenderChunky256(const VideoAdapter& adapter, Frame& frame) const;
  void RenderText(const VideoAdapter& adapter, uint64_t refresh_index, Frame& frame) const;

  const TextFont* font_;  // may be null: text then shows as solid cells of its background
};

}  // namespace pc
