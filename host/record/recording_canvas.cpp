/*
 * Keeps a canvas of palette indices in step with a run of frames and repaints only the rows that
 * need it. Draw and Skip pass each well-formed frame to Note, which rebuilds the mapping tables
 * when the frame's geometry changes and gathers the changed scan lines. Draw then repaints from
 * those tables and clears what was gathered. Frames should arrive in order through one of the two,
 * since a gap in their serials costs a full redraw.
 */
#include "host/record/recording_canvas.hpp"

#include <algorithm>

#include "host/output/output_image.hpp"

namespace host {

namespace {

uint32_t Pack(const pc::Rgb& colour) {
  return static_cast<uint32_t>(colour.red) << 16 | static_cast<uint32_t>(colour.green) << 8 |
         colour.blue;
}

}  // namespace

RecordingCanvas::RecordingCanvas(CanvasSize size, CanvasShape shape)
    : size_(size),
      shape_(shape),
      indices_(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height),
               kBorder),
      changed_rows_(static_cast<std::size_t>(size.height), 1) {}

// Divides by the frame's width and height, so both must be positive; Skip and Draw check
// IsWellFormed before they get here.
void RecordingCanvas::Layout(const pc::Frame& frame) {
  geometry_ = {frame.width, frame.height, frame.scan_lines};
  // Where the frame lands: image_width x image_height at (left, top), which may reach past
  // the canvas (then it is cropped) or leave a border.
  int64_t image_width = size_.width, image_height = size_.height, left = 0, top = 0;
  if (shape_ == CanvasShape::kNative) {
    // A 320x200 frame on a 720x400 canvas gets factor 2: 640x400 at left 40, top 0. An
    // 800-pixel-wide frame there keeps factor 1 with left -40, so its columns 40 to 759 show.
    const int factor =
        std::max(1, std::min(size_.width / frame.width, size_.height / frame.height));
    image_width = int64_t{frame.width} * factor;
    image_height = int64_t{frame.height} * factor;
    left = (size_.width - image_width) / 2;
    top = (size_.height - image_height) / 2;
  }
  source_column_.assign(static_cast<std::size_t>(size_.width), -1);
  source_line_.assign(static_cast<std::size_t>(size_.height), -1);
  shows_border_ = false;
  for (int x = 0; x < size_.width; ++x) {
    const int64_t at = x - left;
    if (at >= 0 && at < image_width)
      source_column_[static_cast<std::size_t>(x)] = NearestSource(at, image_width, frame.width);
    else
      shows_border_ = true;
  }
  for (int y = 0; y < size_.height; ++y) {
    const int64_t at = y - top;
    if (at >= 0 && at < image_height)
      source_line_[static_cast<std::size_t>(y)] = NearestSource(at, image_height, frame.scan_lines);
    else
      shows_border_ = true;
  }
  // The indices on the canvas were placed by the old tables, so no row can be kept.
  everything_pending_ = true;
}

void RecordingCanvas::Note(const pc::Frame& frame) {
  const auto lines = static_cast<std::size_t>(frame.scan_lines);
  if (Geometry{frame.width, frame.height, frame.scan_lines} != geometry_) Layout(frame);
  const bool same_update = frame.serial != 0 && frame.serial == last_serial_;
  // The changed lines are relative to the update just before, so they count only when the serials
  // are consecutive. Serial 0 matches neither case and forces a full redraw.
  const bool next_update =
      frame.serial != 0 && frame.serial == last_serial_ + 1 && frame.changed_lines.size() == lines;
  if (next_update && !everything_pending_) {
    pending_lines_.resize(lines, 0);
    for (std::size_t i = 0; i < lines; ++i) pending_lines_[i] |= frame.changed_lines[i];
  } else if (!same_update) {
    everything_pending_ = true;
  }
  last_serial_ = frame.serial;
}

void RecordingCanvas::Skip(const pc::Frame& frame) {
  if (frame.IsWellFormed()) Note(frame);
}

bool RecordingCanvas::Draw(const pc::Frame& frame) {
  if (!frame.IsWellFormed()) return false;
  Note(frame);
  for (std::size_t i = 0; i < 256; ++i) colours_[i] = Pack(frame.colours[i]);
  // Index 256 lies beyond any 8-bit pixel value, so the border cannot clash with a frame's colour.
  colours_[kBorder] = 0;
  any_row_changed_ = false;
  const auto width = static_cast<std::size_t>(size_.width);
  // -2 is neither a scan line nor the border's -1, so the first row, or one after a skipped row,
  // is not copied from above.
  int line_above = -2;  // the scan line the row above was drawn from, when it was drawn
  for (int y = 0; y < size_.height; ++y) {
    const int line = source_line_[static_cast<std::size_t>(y)];
    // Border rows have line -1 and are repainted only when everything is pending, as they stay the
    // same between layouts.
    const bool redraw = everything_pending_ ||
                        (line >= 0 && static_cast<std::size_t>(line) < pending_lines_.size() &&
                         pending_lines_[static_cast<std::size_t>(line)]);
    changed_rows_[static_cast<std::size_t>(y)] = redraw ? 1 : 0;
    if (!redraw) {
      line_above = -2;
      continue;
    }
    any_row_changed_ = true;
    uint16_t* out = indices_.data() + static_cast<std::size_t>(y) * width;
    if (line == line_above) {
      std::copy_n(out - width, width, out);  // a scan line shown on several rows
      continue;
    }
    line_above = line;
    if (line < 0) {
      std::fill(out, out + width, kBorder);
      continue;
    }
    const uint8_t* source = frame.ScanLine(line).data();
    const int* column = source_column_.data();
    for (std::size_t x = 0; x < width; ++x) out[x] = column[x] < 0 ? kBorder : source[column[x]];
  }
  // Cleared only after painting; a frame refused at the top leaves the pending changes for the
  // next Draw.
  everything_pending_ = false;
  std::fill(pending_lines_.begin(), pending_lines_.end(), uint8_t{0});
  return true;
}

void RecordingCanvas::RowToXrgb(int y, std::span<uint32_t> out) const {
  const auto row = Row(y);
  for (std::size_t x = 0; x < row.size(); ++x) out[x] = colours_[row[x]];
}

}  // namespace host
