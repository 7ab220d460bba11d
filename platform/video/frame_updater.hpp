#pragma once
// Keeps one frame up to date with the adapter at each refresh, rendering again only what
// changed: the scan lines whose video memory was written (the adapter's write stamps), the
// lines of a 13h picture whose start moved, the blinking rows of text at a phase change,
// and the lines that show a colour that changed. Each update says which lines those were
// (Frame::changed_lines), so that a host redraws them and nothing else.

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

#include "platform/video/display_model.hpp"

namespace pc {

class FrameUpdater {
 public:
  explicit FrameUpdater(const DisplayModel& model) : model_(model) {}

  // Brings `frame` to what the monitor shows at `refresh_index`. A frame this updater did
  // not leave as it is (another one, or one rendered elsewhere since) is rendered whole.
  void Update(const VideoAdapter& adapter, uint64_t refresh_index, Frame& frame);

 private:
  bool CanUpdateInPlace(const VideoAdapter& adapter, const Frame& frame) const;
  void RenderWhole(const VideoAdapter& adapter, uint64_t refresh_index, Frame& frame);
  // Flags the lines that show a colour in `changed`, learning what each line shows first
  // where that is not known.
  void FlagLinesShowing(const std::bitset<256>& changed, const Frame& frame,
                        std::vector<uint8_t>& lines);

  const DisplayModel& model_;
  uint64_t serial_ = 0;                          // of the frame last updated
  uint64_t drawn_at_ = 0;                        // the adapter's change count then
  uint64_t registers_at_ = 0;                    // and its registers stamp
  uint32_t phase_ = 0;                           // DisplayModel::ShownPhase then
  std::vector<uint32_t> line_bases_;             // mode 13h: where each scan line started
  std::vector<std::bitset<256>> colours_shown_;  // the colours each scan line shows
  std::vector<uint8_t> colours_known_;           // 1 where colours_shown_ is up to date
  std::array<Rgb, 256> colours_before_{};
};

}  // namespace pc
