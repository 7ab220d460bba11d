/*
 * Brings a frame up to date by drawing again only the scan lines that may have changed. Update
 * first asks whether the frame is the one it left behind and whether the registers allow
 * line-by-line work; if not, it renders the whole picture. Otherwise it gathers flags from memory
 * stamps, blink phase and line starts, renders the flagged lines, then flags further lines that
 * show a changed colour. Stamps and serial recorded at the end are the baseline for the next call.
 */
#include "platform/video/frame_updater.hpp"

#include <algorithm>

namespace pc {

bool FrameUpdater::CanUpdateInPlace(const VideoAdapter& adapter, const Frame& frame) const {
  const VideoModeInfo& mode = adapter.mode();
  // Serial 0 means nothing has been drawn yet, so there is no earlier state to compare with.
  if (serial_ == 0 || frame.serial != serial_) return false;
  if (frame.mode != mode.number || frame.width != mode.width || frame.height != mode.height ||
      frame.scan_lines != mode.scan_lines || !frame.IsWellFormed())
    return false;
  // In mode 13h the registers only move where lines start, which is checked line by line;
  // elsewhere they may change every pixel's value (palette registers, blanking, the text start).
  return adapter.registers_stamp() <= registers_at_ || mode.kind == ModeKind::kChunky256;
}

void FrameUpdater::RenderWhole(const VideoAdapter& adapter, uint64_t refresh_index, Frame& frame) {
  model_.Render(adapter, refresh_index, frame);
  frame.changed_lines.clear();
  const auto lines = static_cast<std::size_t>(frame.scan_lines);
  colours_shown_.resize(lines);
  colours_known_.assign(lines, 0);
  line_bases_.clear();
  if (adapter.mode().kind == ModeKind::kChunky256)
    for (int line = 0; line < frame.scan_lines; ++line)
      line_bases_.push_back(DisplayModel::Chunky256LineBase(adapter, line));
}

void FrameUpdater::FlagLinesShowing(const std::bitset<256>& changed, const Frame& frame,
                                    std::vector<uint8_t>& lines) {
  for (int line = 0; line < frame.scan_lines; ++line) {
    const auto index = static_cast<std::size_t>(line);
    // A line already flagged needs no scan; its colour set can stay unknown until a later colour
    // change asks for it.
    if (lines[index]) continue;
    if (!colours_known_[index]) {
      std::bitset<256>& shown = colours_shown_[index];
      shown.reset();
      for (uint8_t value : frame.ScanLine(line)) shown.set(value);
      colours_known_[index] = 1;
    }
    if ((colours_shown_[index] & changed).any()) lines[index] = 1;
  }
}

void FrameUpdater::Update(const VideoAdapter& adapter, uint64_t refresh_index, Frame& frame) {
  const uint32_t phase = DisplayModel::ShownPhase(adapter, refresh_index);
  if (!CanUpdateInPlace(adapter, frame)) {
    RenderWhole(adapter, refresh_index, frame);
  } else {
    std::vector<uint8_t>& lines = frame.changed_lines;
    lines.assign(static_cast<std::size_t>(frame.scan_lines), 0);
    DisplayModel::FlagWrittenLines(adapter, drawn_at_, lines);
    if (phase != phase_) DisplayModel::FlagBlinkingLines(adapter, lines);
    // Outside mode 13h line_bases_ is empty and this loop does nothing.
    for (std::size_t line = 0; line < line_bases_.size(); ++line) {
      const uint32_t base = DisplayModel::Chunky256LineBase(adapter, static_cast<int>(line));
      if (base != line_bases_[line]) lines[line] = 1;
      line_bases_[line] = base;
    }
    colours_before_ = frame.colours;
    model_.RenderLines(adapter, refresh_index, lines, frame);
    // This must come before colour flagging: redrawn lines may hold new indices, while lines
    // flagged only for a colour keep theirs, so their sets stay valid.
    for (std::size_t line = 0; line < lines.size(); ++line)
      if (lines[line]) colours_known_[line] = 0;
    std::bitset<256> colours_changed;
    for (int i = 0; i < 256; ++i)
      if (frame.colours[i] != colours_before_[i]) colours_changed.set(static_cast<std::size_t>(i));
    if (colours_changed.any()) FlagLinesShowing(colours_changed, frame, lines);
  }
  phase_ = phase;
  drawn_at_ = adapter.change_count();
  registers_at_ = adapter.registers_stamp();
  frame.serial = ++serial_;
}

}  // namespace pc
