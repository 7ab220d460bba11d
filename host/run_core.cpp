/*
 * Turns the way a program ends into a plain result, and renders a frame again only when the
 * adapter's change count or the text phase differs from the previous call's.
 */
#include "host/run_core.hpp"

#include "platform/host_seam.hpp"

namespace host {

RunCore::RunCore(std::string program_name, std::string file_label, const pc::TextFont* font)
    : program_name_(std::move(program_name)), file_label_(std::move(file_label)), display_(font) {}

RunEnd RunCore::RunToEnd(const std::function<void()>& program) {
  RunEnd end;
  try {
    // A plain return leaves the defaults: exit code 0, with neither flag set.
    program();
  } catch (const pc::ProgramExit& exit) {
    end.exit_code = exit.code;
    end.program_exited = true;
  } catch (const pc::RunStopped& stop) {
    end.exit_code = stop.exit_code;
    end.stopped = true;
    end.message = stop.message;
  }
  return end;
}

bool RunCore::RenderFrame(const pc::VideoAdapter& adapter, uint64_t refresh_index,
                          int64_t time_ns) {
  const FrameState now{adapter.change_count(),
                       pc::DisplayModel::ShownPhase(adapter, refresh_index)};
  // The stored change count starts as all ones, so the first call differs and renders.
  const bool changed = now != shown_state_;
  if (changed) frame_updater_.Update(adapter, refresh_index, frame_);
  shown_state_ = now;
  frame_.refresh_index = refresh_index;
  frame_.time_ns = time_ns;
  return changed;
}

std::string RunCore::Line(std::string_view message) const {
  return file_label_ + ": " + std::string(message);
}

}  // namespace host
