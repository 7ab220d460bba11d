/*
 * Saves a frame as a PNG in the current folder, named after the local time, and reports success or
 * failure as a line of text for the caller to show.
 */
#include <system_error>

#include "host/output/output_image.hpp"
#include "host/output/png_writer.hpp"
#include "host/window/window.hpp"

namespace host {

std::filesystem::path ScreenshotPath(const std::filesystem::path& folder, std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = std::string("screenshot-") + stamp;
  std::filesystem::path path = folder / (base + ".png");
  std::error_code ignored;
  // A second shot within the same second becomes screenshot-20240305-140709-1.png, the next one
  // -2. A check that fails counts as "not there", so an unreadable folder ends the loop and the
  // error surfaces when writing.
  for (int n = 1; std::filesystem::exists(path, ignored); ++n)
    path = folder / (base + "-" + std::to_string(n) + ".png");
  return path;
}

std::string SaveScreenshotInCurrentFolder(const pc::Frame& frame) {
  std::error_code code;
  std::filesystem::path folder = std::filesystem::current_path(code);
  if (code) folder = ".";
  const std::filesystem::path path = ScreenshotPath(folder, std::time(nullptr));
  if (auto written =
          WritePng(path, ScaleFrame(frame, OutputScale{1, false}), frame.NativePixelAspect()))
    return "screenshot saved to " + path.string();
  else
    return "screenshot failed: " + written.error().message;
}

}  // namespace host
