#include "host/record/record_format.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "host/output/output_file.hpp"
#include "host/word_list.hpp"

namespace host {

namespace {

// A 320x200 picture's whole factor for a video when --scale is not given: at least 1080 rows.
constexpr int kVideoFourThreeFactor = 5;  // 1600x1200
constexpr int kVideoNativeFactor = 3;     // 2160x1200

}  // namespace

bool HasExtension(std::string_view name, std::string_view extension) {
  if (name.size() < extension.size()) return false;
  return std::equal(extension.begin(), extension.end(), name.end() - extension.size(),
                    [](char a, char b) {
                      return std::tolower(static_cast<unsigned char>(a)) ==
                             std::tolower(static_cast<unsigned char>(b));
                    });
}

RecordFormat RecordFormatFor(const std::string& target) {
  if (NamesStandardOutput(target)) return RecordFormat::kGif;
  for (const auto& kind : kRecordFileKinds)
    if (HasExtension(target, kind.extension)) return kind.format;
  // A FIFO or a device takes the one stream a GIF is; only a folder takes frames.
  std::error_code error;
  const auto status = std::filesystem::status(target, error);
  if (!error && std::filesystem::exists(status) && !std::filesystem::is_directory(status) &&
      !std::filesystem::is_regular_file(status))
    return RecordFormat::kGif;
  return RecordFormat::kPngFrames;
}

std::string RecordFileNames() {
  return WordList(kRecordFileKinds,
                  [](const RecordFileKind& kind) { return "FILE" + std::string(kind.extension); });
}

std::string CheckFramesFolderName(const std::string& target, std::string_view one_picture) {
  if (target.empty() || target.back() == '/' || RecordFormatFor(target) != RecordFormat::kPngFrames)
    return {};
  std::error_code error;
  if (std::filesystem::is_directory(target, error)) return {};
  const std::string name = std::filesystem::path(target).filename().string();
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return {};
  const std::string extension = name.substr(dot);
  if (HasExtension(extension, ".png"))
    return target + " would be a folder of PNG frames, one a refresh; give a folder, or " +
           RecordFileNames() + ", or " + std::string(one_picture);
  return target + ": " + extension + " is not a kind of recording; give a folder (DIR/) for " +
         "PNG frames, or " + RecordFileNames();
}

CanvasSize CanvasSizeFor(RecordFormat format, CanvasShape shape, int scale) {
  const bool video = format == RecordFormat::kMp4 || format == RecordFormat::kWebm;
  if (shape == CanvasShape::kNative) {
    const int n = scale > 0 ? scale : video ? kVideoNativeFactor : 1;
    return {720 * n, 400 * n};
  }
  if (video) {
    const int n = scale > 0 ? scale : kVideoFourThreeFactor;
    return {320 * n, 240 * n};
  }
  const int n = std::max(scale, 1);
  return {640 * n, 480 * n};
}

}  // namespace host
