#pragma once
// A recording canvas's rows into an encoder's picture (video_encoder.hpp): as 4:2:0 BT.709
// limited range, where every chroma row covers two canvas rows, so a changed row redoes its
// pair; as 4:4:4, every pixel its own colour; or as bgr0 words, the canvas bit for bit. Only
// rows the canvas names as changed are written: the picture keeps the rest from the Draw
// before.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "host/record/recording_canvas.hpp"
#include "host/record/video_encoder.hpp"

namespace host {

class VideoPictureWriter {
 public:
  enum class Layout { kYuv420, kYuv444, kBgr0 };
  VideoPictureWriter(Layout layout, int width);

  // The rows WriteChangedRows will write for the canvas as it stands (1 each): the changed
  // ones, in 4:2:0 with the other row of their pair.
  std::span<const uint8_t> RowsWritten(const RecordingCanvas& canvas);
  void WriteChangedRows(const RecordingCanvas& canvas, const VideoPicture& picture);

 private:
  void TakeColours(const RecordingCanvas& canvas);
  void WriteYuvRows(const RecordingCanvas& canvas, int y, const VideoPicture& picture) const;
  void WriteFullChromaRow(const RecordingCanvas& canvas, int y, const VideoPicture& picture) const;
  // Rows y and y + 1 as the two rows above them, already written.
  static void CopyPairAbove(int y, const VideoPicture& picture, int width);

  Layout layout_;
  // Each canvas index's Y, and its Cb and Cr times 256 (four of them average to a chroma
  // sample with one rounding).
  std::array<uint8_t, 257> luma_{};
  std::array<int32_t, 257> blue_difference_{};
  std::array<int32_t, 257> red_difference_{};
  std::vector<uint32_t> row_;
  std::vector<uint8_t> rows_written_;
};

}  // namespace host
