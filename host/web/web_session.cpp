#include "host/web/web_session.hpp"

#include "host/key_script.hpp"

namespace host {

namespace {

constexpr uint8_t kOpaque = 0xFF;

// The frame's native rows (as a PNG of the run holds them) as RGBA, only the rows whose scan
// line may have changed when the frame says which.
void ToRgba(const pc::Frame& frame, bool whole, std::vector<uint8_t>& rgba) {
  const std::size_t row_bytes = static_cast<std::size_t>(frame.width) * 4;
  if (rgba.size() != row_bytes * static_cast<std::size_t>(frame.height)) {
    rgba.assign(row_bytes * static_cast<std::size_t>(frame.height), kOpaque);
    whole = true;
  }
  const int step = frame.ScanLinesPerRow();
  for (int y = 0; y < frame.height; ++y) {
    const auto line = static_cast<std::size_t>(y * step);
    if (!whole && !frame.changed_lines.empty() && frame.changed_lines[line] == 0) continue;
    uint8_t* out = rgba.data() + row_bytes * static_cast<std::size_t>(y);
    for (const uint8_t index : frame.NativeRow(y)) {
      const pc::Rgb& colour = frame.colours[index];
      out[0] = colour.red;
      out[1] = colour.green;
      out[2] = colour.blue;
      out[3] = kOpaque;
      out += 4;
    }
  }
}

}  // namespace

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
  const FrameState now{adapter.change_count(),
                       pc::DisplayModel::ShownPhase(adapter, refresh_index)};
  frame_changed_ = now != shown_state_;
  if (frame_changed_) {
    const bool first = frame_.serial == 0;
    frame_updater_.Update(adapter, refresh_index, frame_);
    ToRgba(frame_, first, rgba_);
  }
  shown_state_ = now;
  frame_.refresh_index = refresh_index;
  frame_.time_ns = time_ns;
  refresh_period_ns_ = adapter.refresh_period_ns();
  changes_with_time_ = pc::DisplayModel::ChangesWithTime(adapter);
}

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
  Render(pc_->video(), refresh_index, pc_->now_ns());
  return frame_changed_;
}

}  // namespace host
