/*
 * Turns the name of a recording's target into a kind of recording, gives the canvas size for a
 * kind, and builds the help and error texts about both. All of it reads the rows of
 * kRecordFormats, so matching and the lists follow the table. RecordFormatFor goes by the name
 * first and asks the file system only when no extension matches. CheckFramesFolderName relies on
 * its PNG-frames fallback to catch mistyped file names, and DefaultCanvasHelp takes its sizes from
 * CanvasSizeFor.
 */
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
  // Keeps the iterator below from starting before the name. An empty extension would match every
  // name, so RecordFormatFor skips the kind that has none.
  if (name.size() < extension.size()) return false;
  return std::equal(extension.begin(), extension.end(), name.end() - extension.size(),
                    [](char a, char b) {
                      // std::tolower is undefined for negative values, which a plain char above
                      // 127 can be.
                      return std::tolower(static_cast<unsigned char>(a)) ==
                             std::tolower(static_cast<unsigned char>(b));
                    });
}

RecordFormat RecordFormatFor(const std::string& target) {
  if (NamesStandardOutput(target)) return RecordFormat::kGif;
  for (const RecordFormatInfo& kind : kRecordFormats)
    if (!kind.extension.empty() && HasExtension(target, kind.extension)) return kind.format;
  // A FIFO or a device takes the one stream a GIF is; only a folder takes frames.
  std::error_code error;
  const auto status = std::filesystem::status(target, error);
  if (!error && std::filesystem::exists(status) && !std::filesystem::is_directory(status) &&
      !std::filesystem::is_regular_file(status))
    return RecordFormat::kGif;
  // A missing path, a folder, a regular file with an unlisted extension and a failed status query
  // all end here.
  return RecordFormat::kPngFrames;
}

std::string RecordFileNames() {
  std::vector<std::string> names;
  for (const RecordFormatInfo& kind : kRecordFormats)
    if (!kind.extension.empty()) names.push_back("FILE" + std::string(kind.extension));
  return WordList(names, [](const std::string& name) { return name; });
}

std::string RecordFileHelp() {
  std::string text;
  for (const RecordFormatInfo& kind : kRecordFormats) {
    if (kind.extension.empty()) continue;
    text += (text.empty() ? "FILE" : ", FILE") + std::string(kind.extension);
    if (!kind.help_note.empty()) text += " " + std::string(kind.help_note);
  }
  return text;
}

std::string DefaultCanvasHelp() {
  // Kinds with the same default canvas are named together, shared ones first.
  struct Group {
    std::string size;  // "640x480"; empty: each frame's or mode's own size
    std::vector<std::string_view> names;
  };
  std::vector<Group> groups;
  // The first pass yields "GIF and WebP 640x480" and "MP4 and WebM 1600x1200"; the second leaves
  // `size` empty, so PNG frames and MKV share one group.
  for (const bool shared : {true, false})
    for (const RecordFormatInfo& kind : kRecordFormats) {
      if (kind.shared != shared) continue;
      std::string size;
      if (shared) {
        const CanvasSize canvas = CanvasSizeFor(kind.format, CanvasShape::kFourThree, 0);
        size = std::to_string(canvas.width) + "x" + std::to_string(canvas.height);
      }
      auto group = std::find_if(groups.begin(), groups.end(),
                                [&](const Group& g) { return g.size == size; });
      if (group == groups.end()) group = groups.insert(groups.end(), Group{size, {}});
      group->names.push_back(kind.name);
    }
  std::string text;
  for (const Group& group : groups) {
    if (!text.empty()) text += ", ";
    text += WordList(
                group.names, [](std::string_view name) { return name; }, "and") +
            " " + (group.size.empty() ? "at their own size" : group.size);
  }
  return text;
}

std::string CheckFramesFolderName(const std::string& target, std::string_view one_picture) {
  if (target.empty() || target.back() == '/' || RecordFormatFor(target) != RecordFormat::kPngFrames)
    return {};
  std::error_code error;
  if (std::filesystem::is_directory(target, error)) return {};
  const std::string name = std::filesystem::path(target).filename().string();
  const auto dot = name.rfind('.');
  // Without a dot, with only a leading one (".frames") or with a trailing one, the name has no
  // extension and passes as a folder. A new folder "run.2" is refused, while an existing one has
  // already passed above.
  if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return {};
  const std::string extension = name.substr(dot);
  if (HasExtension(extension, ".png"))
    return target + " would be a folder of PNG frames, one a refresh; give a folder, or " +
           RecordFileNames() + ", or " + std::string(one_picture);
  return target + ": " + extension + " is not a kind of recording; give a folder (DIR/) for " +
         "PNG frames, or " + RecordFileNames();
}

// A scale of 0 or less counts as not given. For 4:3, MP4 then gets 1600x1200 and GIF 640x480; with
// a scale of 2 they get 640x480 and 1280x960. MKV follows the picture rule, although a video
// recorder writes it.
CanvasSize CanvasSizeFor(RecordFormat format, CanvasShape shape, int scale) {
  const bool video = InfoOf(format).canvas == CanvasRule::kVideo;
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
