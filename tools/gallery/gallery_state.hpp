#pragma once
// What a gallery run leaves in SITE/.gallery for the next one: the files it made pages for,
// and what the pages depend on beside the files (the program's version, the options), so
// that a second run redoes only files whose bytes changed and removes the pages of files
// that are gone. The file is read as untrusted: a line that names a place outside the
// site's f/ folder, or that cannot be read, is dropped.
//
//   picture-tool gallery 1
//   key VERSION OPTIONS...
//   file intro|showpic WIDTH HEIGHT PREVIEW(0|1) FOLDER/.../NAME   (each name percent-encoded)

#include <string>
#include <string_view>
#include <vector>

#include "tools/gallery/gallery_pages.hpp"

namespace tools::gallery {

inline constexpr const char* kStateName = ".gallery";
inline constexpr std::size_t kLargestStateBytes = std::size_t{64} << 20;

struct GalleryState {
  std::string key;
  std::vector<GalleryEntry> entries;
};

std::string StateText(const GalleryState& state);
// An empty state for text that is not one.
GalleryState ReadState(std::string_view text);

}  // namespace tools::gallery
