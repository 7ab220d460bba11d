/*
 * Turns the changed rows of a recording canvas, which hold 16-bit colour indices, into pixels of
 * an encoder's picture. RowsWritten comes first, so that the encoder can prepare those rows, and
 * WriteChangedRows then fills them from the same canvas state. For the two YUV layouts the
 * canvas's colours are first converted into tables, which leaves only lookups and rounding for
 * each pixel. Rows are written from the top down, because one equal to the row or pair above is
 * copied from the picture itself.
 */
#include "host/record/video_picture_writer.hpp"

#include <cmath>
#include <cstring>

namespace host {
namespace {

// BT.709 luma weights; limited range puts Y on 16-235 and chroma on 16-240.
constexpr double kRedWeight = 0.2126, kBlueWeight = 0.0722;
// The weights sum to 1, so a grey has luma equal to its level and both its chroma samples come out
// at 128.
constexpr double kGreenWeight = 1 - kRedWeight - kBlueWeight;
constexpr double kLumaScale = 219.0 / 255.0, kChromaScale = 224.0 / 255.0;

}  // namespace

VideoPictureWriter::VideoPictureWriter(Layout layout, int width)
    : layout_(layout), row_(static_cast<std::size_t>(width)) {}

// Pure blue, 0x0000FF, has luma 0.0722 * 255 = 18.4, which gives Y = 32, Cb = 240 (kept as 61440)
// and Cr = 117.73 (kept as 30139).
void VideoPictureWriter::TakeColours(const RecordingCanvas& canvas) {
  const auto& colours = canvas.colours();
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const double red = (colours[i] >> 16) & 0xFF, green = (colours[i] >> 8) & 0xFF,
                 blue = colours[i] & 0xFF;
    const double luma = kRedWeight * red + kGreenWeight * green + kBlueWeight * blue;
    luma_[i] = static_cast<uint8_t>(std::lround(16 + luma * kLumaScale));
    // Blue minus luma reaches at most 255 * (1 - kBlueWeight), so the division brings it to -127.5
    // to 127.5 and the scale to -112 to 112 around 128.
    const double cb = 128 + (blue - luma) / (2 * (1 - kBlueWeight)) * kChromaScale;
    const double cr = 128 + (red - luma) / (2 * (1 - kRedWeight)) * kChromaScale;
    blue_difference_[i] = static_cast<int32_t>(std::lround(cb * 256));
    red_difference_[i] = static_cast<int32_t>(std::lround(cr * 256));
  }
}

void VideoPictureWriter::WriteChangedRows(const RecordingCanvas& canvas,
                                          const VideoPicture& picture) {
  if (!canvas.any_row_changed()) return;
  const auto changed = canvas.changed_rows();
  const std::size_t row_bytes = static_cast<std::size_t>(canvas.width()) * sizeof(uint16_t);
  if (layout_ == Layout::kBgr0) {
    for (int y = 0; y < canvas.height(); ++y) {
      if (!changed[static_cast<std::size_t>(y)]) continue;
      uint8_t* to = picture.planes[0] + static_cast<std::ptrdiff_t>(y) * picture.strides[0];
      // The row above is already right in the picture, either rewritten earlier in this loop or
      // unflagged and kept, so its pixels can be copied.
      if (y > 0 && std::memcmp(canvas.Row(y).data(), canvas.Row(y - 1).data(), row_bytes) == 0) {
        std::memcpy(to, to - picture.strides[0], row_.size() * sizeof(uint32_t));
        continue;
      }
      canvas.RowToXrgb(y, row_);
      // Little-endian 0x00RRGGBB words are bgr0 bytes.
      std::memcpy(to, row_.data(), row_.size() * sizeof(uint32_t));
    }
    return;
  }
  TakeColours(canvas);
  if (layout_ == Layout::kYuv444) {
    for (int y = 0; y < canvas.height(); ++y)
      if (changed[static_cast<std::size_t>(y)]) WriteFullChromaRow(canvas, y, picture);
    return;
  }
  for (int y = 0; y + 1 < canvas.height(); y += 2) {
    // Skipping needs both rows unchanged; RowsWritten must flag pairs by the same rule.
    if (!changed[static_cast<std::size_t>(y)] && !changed[static_cast<std::size_t>(y) + 1])
      continue;
    // A pair that repeats the one above (a scan line on many rows) is copied, not converted.
    if (y >= 2 && std::memcmp(canvas.Row(y).data(), canvas.Row(y - 2).data(), row_bytes) == 0 &&
        std::memcmp(canvas.Row(y + 1).data(), canvas.Row(y - 1).data(), row_bytes) == 0)
      CopyPairAbove(y, picture, canvas.width());
    else
      WriteYuvRows(canvas, y, picture);
  }
}

// In 4:2:0, flags of 0 1 0 0 become 1 1 0 0. The span views a member that the next call
// overwrites.
std::span<const uint8_t> VideoPictureWriter::RowsWritten(const RecordingCanvas& canvas) {
  const auto changed = canvas.changed_rows();
  rows_written_.assign(changed.begin(), changed.end());
  if (layout_ == Layout::kYuv420)
    for (std::size_t y = 0; y + 1 < rows_written_.size(); y += 2)
      rows_written_[y] = rows_written_[y + 1] = rows_written_[y] | rows_written_[y + 1];
  return rows_written_;
}

void VideoPictureWriter::CopyPairAbove(int y, const VideoPicture& picture, int width) {
  const auto luma_bytes = static_cast<std::size_t>(width);
  for (int row : {y, y + 1}) {
    uint8_t* to = picture.planes[0] + static_cast<std::ptrdiff_t>(row) * picture.strides[0];
    // Two rows up, not one: row y repeats y - 2 and row y + 1 repeats y - 1, so a pair of two
    // different rows keeps its order.
    std::memcpy(to, to - 2 * static_cast<std::ptrdiff_t>(picture.strides[0]), luma_bytes);
  }
  for (int plane = 1; plane < 3; ++plane) {
    uint8_t* to =
        picture.planes[plane] + static_cast<std::ptrdiff_t>(y / 2) * picture.strides[plane];
    std::memcpy(to, to - picture.strides[plane], luma_bytes / 2);
  }
}

void VideoPictureWriter::WriteYuvRows(const RecordingCanvas& canvas, int y,
                                      const VideoPicture& picture) const {
  const auto top = canvas.Row(y), bottom = canvas.Row(y + 1);
  uint8_t* luma_top = picture.planes[0] + static_cast<std::ptrdiff_t>(y) * picture.strides[0];
  uint8_t* luma_bottom = luma_top + picture.strides[0];
  uint8_t* cb = picture.planes[1] + static_cast<std::ptrdiff_t>(y / 2) * picture.strides[1];
  uint8_t* cr = picture.planes[2] + static_cast<std::ptrdiff_t>(y / 2) * picture.strides[2];
  for (std::size_t x = 0; x < top.size(); ++x) {
    luma_top[x] = luma_[top[x]];
    luma_bottom[x] = luma_[bottom[x]];
  }
  for (std::size_t x = 0; x + 1 < top.size(); x += 2) {
    const uint16_t a = top[x], b = top[x + 1], c = bottom[x], d = bottom[x + 1];
    // The sum of four values times 256 is 1024 times their average, and 512 is the half that
    // rounds. Two blue and two grey pixels give 2 * 61440 + 2 * 32768 = 188416, and 188928 >> 10
    // is 184.
    cb[x / 2] = static_cast<uint8_t>((blue_difference_[a] + blue_difference_[b] +
                                      blue_difference_[c] + blue_difference_[d] + 512) >>
                                     10);
    cr[x / 2] = static_cast<uint8_t>(
        (red_difference_[a] + red_difference_[b] + red_difference_[c] + red_difference_[d] + 512) >>
        10);
  }
}

void VideoPictureWriter::WriteFullChromaRow(const RecordingCanvas& canvas, int y,
                                            const VideoPicture& picture) const {
  uint8_t* planes[3];
  for (int plane = 0; plane < 3; ++plane)
    planes[plane] = picture.planes[plane] + static_cast<std::ptrdiff_t>(y) * picture.strides[plane];
  if (y > 0 && std::memcmp(canvas.Row(y).data(), canvas.Row(y - 1).data(),
                           canvas.Row(y).size() * sizeof(uint16_t)) == 0) {
    for (int plane = 0; plane < 3; ++plane)
      std::memcpy(planes[plane], planes[plane] - picture.strides[plane], canvas.Row(y).size());
    return;
  }
  const auto row = canvas.Row(y);
  for (std::size_t x = 0; x < row.size(); ++x) {
    planes[0][x] = luma_[row[x]];
    // Adding half of 256 before the shift rounds to nearest: 30139 + 128 = 30267, and 30267 >> 8
    // is 118.
    planes[1][x] = static_cast<uint8_t>((blue_difference_[row[x]] + 128) >> 8);
    planes[2][x] = static_cast<uint8_t>((red_difference_[row[x]] + 128) >> 8);
  }
}

}  // namespace host
