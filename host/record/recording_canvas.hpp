#pragma once
// One recording's canvas (see record_format.hpp): every frame drawn onto it as palette
// indices, kBorder where the frame does not reach, with the frame's colours; and which canvas
// rows changed since the frame drawn before, so that encoders convert and compare only those.
// A frame that follows the one before as its next update (pc::FrameUpdater) redraws only the
// rows of the scan lines it names; any other redraws the whole canvas.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "host/record/record_format.hpp"
#include "platform/video/frame.hpp"

namespace host {

class RecordingCanvas {
 public:
  static constexpr uint16_t kBorder = 256;  // the index of the area no frame pixel reaches

  RecordingCanvas(CanvasSize size, CanvasShape shape);

  // For a 4:2:0 video, whose colour comes in 2x2 blocks: from the next frame on, every
  // direction in which a frame's pixel spans at least four canvas pixels (or an even whole
  // number) is laid out on the blocks' grid, so that each block shows one frame pixel and
  // colour edges stay sharp. The pixels' sizes then differ by two canvas pixels at most
  // (4 and 6 for a factor of 5), where nearest neighbour would blend the colours of two.
  void AlignToChromaBlocks() {
    align_to_chroma_blocks_ = true;
    geometry_ = {};
  }

  int width() const { return size_.width; }
  int height() const { return size_.height; }

  // A frame the recording leaves out (it keeps every other refresh, say): what it changed is
  // drawn with the next frame drawn.
  void Skip(const pc::Frame& frame);
  // Draws `frame`; false, with nothing drawn, when it has no proper picture.
  bool Draw(const pc::Frame& frame);

  // Row y of the canvas as palette indices (kBorder outside the frame).
  std::span<const uint16_t> Row(int y) const {
    return {indices_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(size_.width),
            static_cast<std::size_t>(size_.width)};
  }
  // Every index's colour as 0x00RRGGBB; kBorder is black.
  const std::array<uint32_t, 257>& colours() const { return colours_; }
  // Row y as 0x00RRGGBB pixels into `out` (at least width() long).
  void RowToXrgb(int y, std::span<uint32_t> out) const;

  // 1 for each row whose pixels or colours may differ from what the Draw before left; every
  // row at the first Draw and after a change of the frames' size.
  std::span<const uint8_t> changed_rows() const { return changed_rows_; }
  bool any_row_changed() const { return any_row_changed_; }
  // Whether the frame drawn last leaves part of the canvas to the border.
  bool shows_border() const { return shows_border_; }

 private:
  struct Geometry {
    int width = 0, height = 0, scan_lines = 0;
    bool operator==(const Geometry&) const = default;
  };
  void Layout(const pc::Frame& frame);
  void Note(const pc::Frame& frame);

  CanvasSize size_;
  CanvasShape shape_;
  bool align_to_chroma_blocks_ = false;
  std::vector<uint16_t> indices_;
  std::array<uint32_t, 257> colours_{};
  std::vector<uint8_t> changed_rows_;
  bool any_row_changed_ = false;
  bool shows_border_ = false;

  // How the frames of the current geometry map onto the canvas.
  Geometry geometry_;
  std::vector<int> source_column_;  // canvas column -> frame column, -1 outside
  std::vector<int> source_line_;    // canvas row -> scan line, -1 outside

  // What changed since the last Draw, as the frames in between said.
  uint64_t last_serial_ = 0;
  bool everything_pending_ = true;
  std::vector<uint8_t> pending_lines_;
};

}  // namespace host
