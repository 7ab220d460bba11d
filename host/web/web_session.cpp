/*
 * Keeps the frame the page sees in step with the emulated display, and collects the program's
 * output and messages. At each retrace Render updates the frame if the display changed,
 * KeepIndices copies the rows and colours that differ, and the run then waits for the page. While
 * it waits, the page reads the pixels and may press keys. Two bands of rows record what is still
 * to be fetched: one for TakeChanges, one for Rgba. After the run the last display can still be
 * drawn at later refreshes.
 */
#include "host/web/web_session.hpp"

#include <algorithm>
#include <array>

#include "host/key_script.hpp"

namespace host {

namespace {

constexpr uint8_t kOpaque = 0xFF;

}  // namespace

// display_ is declared before frame_updater_, whose initialiser uses it.
WebSession::WebSession(std::string program_name, std::string file_label, const pc::TextFont* font,
                       std::function<void()> wait_for_step)
    : program_name_(std::move(program_name)),
      file_label_(std::move(file_label)),
      wait_for_step_(std::move(wait_for_step)),
      display_(font) {}

void WebSession::AddMessage(const std::string& line) {
  messages_ += program_name_ + ": " + file_label_ + ": " + line + "\n";
}

void WebSession::Render(const pc::VideoAdapter& adapter, uint64_t refresh_index, int64_t time_ns) {
  // Change count and phase together stand for the picture, so an unchanged pair skips the pixel
  // work. The default count is all ones, which makes the first Render see a difference.
  const FrameState now{adapter.change_count(),
                       pc::DisplayModel::ShownPhase(adapter, refresh_index)};
  frame_changed_ = now != shown_state_;
  if (frame_changed_) {
    // Read before Update works on frame_: serial 0 means no frame has been made yet, so everything
    // is taken as changed.
    const bool first = frame_.serial == 0;
    frame_updater_.Update(adapter, refresh_index, frame_);
    KeepIndices(first);
  }
  shown_state_ = now;
  frame_.refresh_index = refresh_index;
  frame_.time_ns = time_ns;
  refresh_period_ns_ = adapter.refresh_period_ns();
  changes_with_time_ = pc::DisplayModel::ChangesWithTime(adapter);
}

void WebSession::KeepIndices(bool whole) {
  const auto width = static_cast<std::size_t>(frame_.width);
  const std::size_t size = width * static_cast<std::size_t>(frame_.height);
  if (indices_.size() != size) {
    indices_.assign(size, 0);
    rgba_.assign(size * 4, kOpaque);
    whole = true;
  }
  if (whole) {
    changed_rows_.Add(0, frame_.height);
    rgba_stale_rows_.Add(0, frame_.height);
  }
  // changed_lines has an entry per scan line, while y counts native rows: with 2 scan lines per
  // row, row 100 looks at entry 200. An empty list means every row is compared.
  const int step = frame_.ScanLinesPerRow();
  const bool lines_known = !whole && !frame_.changed_lines.empty();
  for (int y = 0; y < frame_.height; ++y) {
    if (lines_known && frame_.changed_lines[static_cast<std::size_t>(y * step)] == 0) continue;
    const auto row = frame_.NativeRow(y);
    uint8_t* kept = indices_.data() + width * static_cast<std::size_t>(y);
    // A row drawn again with the same pixels is left out, so it does not widen the bands.
    if (!whole && std::equal(row.begin(), row.end(), kept)) continue;
    std::copy(row.begin(), row.end(), kept);
    // Each band is one range: rows 3 and 10 give [3, 11), with the rows between included.
    changed_rows_.Add(y, y + 1);
    rgba_stale_rows_.Add(y, y + 1);
  }
  std::array<uint8_t, 256 * 4> palette{};
  for (std::size_t i = 0; i < 256; ++i) {
    const pc::Rgb& colour = frame_.colours[i];
    palette[i * 4] = colour.red;
    palette[i * 4 + 1] = colour.green;
    palette[i * 4 + 2] = colour.blue;
    palette[i * 4 + 3] = kOpaque;
  }
  // The size is tested first because palette_rgba_ starts empty and std::equal would read past its
  // end.
  if (whole || palette_rgba_.size() != palette.size() ||
      !std::equal(palette.begin(), palette.end(), palette_rgba_.begin())) {
    palette_rgba_.assign(palette.begin(), palette.end());
    palette_changed_ = true;
    // New colours alter the RGBA of rows whose indices stayed the same, so all rows are converted
    // again, while changed_rows_ is left alone.
    rgba_stale_rows_.Add(0, frame_.height);
  }
}

WebSession::Changes WebSession::TakeChanges() {
  const Changes changes{changed_rows_.first, changed_rows_.end, palette_changed_};
  changed_rows_ = {};
  palette_changed_ = false;
  return changes;
}

// Converts the stale rows only: a pixel of index 7 takes bytes 28 to 31 of the palette. With
// nothing stale the loop does not run and the kept pixels are returned.
std::span<const uint8_t> WebSession::Rgba() {
  const auto width = static_cast<std::size_t>(frame_.width);
  for (int y = rgba_stale_rows_.first; y < rgba_stale_rows_.end; ++y) {
    const uint8_t* index = indices_.data() + width * static_cast<std::size_t>(y);
    uint8_t* out = rgba_.data() + width * 4 * static_cast<std::size_t>(y);
    for (std::size_t x = 0; x < width; ++x, out += 4)
      std::copy_n(palette_rgba_.data() + std::size_t{index[x]} * 4, 4, out);
  }
  rgba_stale_rows_ = {};
  return rgba_;
}

// The frame must be rendered before the wait, since the page reads it while the run is suspended.
void WebSession::OnRetrace(pc::PcAccess pc, uint64_t refresh_index) {
  Render(pc.video(), refresh_index, pc.now_ns());
  wait_for_step_();
}

void WebSession::Press(const pc::KeyInfo& key, bool released) {
  if (pc_ == nullptr || finished_) return;
  PressKey(pc::PcAccess(*pc_), key, released);
  waiting_for_key_ = false;  // the wait may end; the next one says so again
}

void WebSession::OnWaitForKey(pc::PcAccess /*pc*/) {
  waiting_for_key_ = true;
}

void WebSession::OnStandardOutput(std::span<const uint8_t> bytes) {
  standard_output_.append(bytes.begin(), bytes.end());
}

void WebSession::OnWarning(std::string_view message) {
  AddMessage("warning: " + std::string(message));
}

// A program that simply returns gives 0; ProgramExit and RunStopped carry their own codes. pc_
// stays set afterwards for ShowHeldFrame, so the Pc must outlive such calls.
int WebSession::Run(pc::Pc& pc, const std::function<void()>& program) {
  pc_ = &pc;
  int code = 0;
  try {
    program();
  } catch (const pc::ProgramExit& exit) {
    code = exit.code;
  } catch (const pc::RunStopped& stop) {
    if (!stop.message.empty()) AddMessage(stop.message);
    code = stop.exit_code;
  }
  Render(pc.video(), pc.refreshes_taken(), pc.now_ns());
  frame_changed_ = true;  // the end shows, whether or not it looks different
  finished_ = true;
  return code;
}

bool WebSession::ShowHeldFrame(uint64_t refresh_index) {
  if (!finished_ || pc_ == nullptr) return false;
  // The time stands still and only the refresh number moves on, so a difference comes from the
  // blink or cursor phase.
  Render(pc_->video(), refresh_index, pc_->now_ns());
  return frame_changed_;
}

}  // namespace host
