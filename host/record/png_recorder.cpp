#include "host/record/png_recorder.hpp"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "host/output/output_error.hpp"
#include "host/output/png_writer.hpp"

namespace host {

PngSequenceRecorder::PngSequenceRecorder(std::filesystem::path directory, OutputScale scale)
    : directory_(std::move(directory)), scale_(scale) {
  std::error_code error;
  std::filesystem::create_directories(directory_, error);
  if (error)
    throw OutputError(directory_.string() + ": cannot create the directory: " + error.message());
  if (!std::filesystem::is_directory(directory_, error))
    throw OutputError(directory_.string() + ": not a directory");
  // Frames of an earlier run would mix with this one's, as no run writes the same count.
  for (const auto& entry : std::filesystem::directory_iterator(directory_, error))
    if (IsFrameName(entry.path().filename().string()))
      throw OutputError(directory_.string() + ": holds frames of an earlier recording (" +
                        entry.path().filename().string() +
                        "); give an empty or new folder, or remove them");
}

bool PngSequenceRecorder::IsFrameName(const std::string& name) {
  return name.size() == 10 && name.compare(6, 4, ".png") == 0 &&
         std::all_of(name.begin(), name.begin() + 6, [](char c) { return c >= '0' && c <= '9'; });
}

std::filesystem::path PngSequenceRecorder::PathFor(uint64_t refresh_index) const {
  char name[32];
  std::snprintf(name, sizeof name, "%06llu.png", static_cast<unsigned long long>(refresh_index));
  return directory_ / name;
}

void PngSequenceRecorder::Consume(const pc::Frame& frame) {
  Write(frame);
}

void PngSequenceRecorder::Finish(const pc::Frame& final_frame) {
  Write(final_frame);
}

void PngSequenceRecorder::Write(const pc::Frame& frame) {
  const IndexedImage image = ScaleFrame(frame, scale_);
  // Whole factors keep the pixel's shape, so the native aspect still holds; a picture
  // stretched to 4:3 has square pixels and needs no pHYs.
  std::optional<pc::Frame::PixelAspect> aspect;
  if (!scale_.aspect && image.width > 0) aspect = frame.NativePixelAspect();
  if (auto written = WritePng(PathFor(frame.refresh_index), image, aspect); !written)
    throw OutputError(written.error().message);
}

}  // namespace host
