#pragma once
// One file of a gallery: told by its bytes whether it is an intro or a picture at all, then
// its thumbnail (the thumbnailer's), an intro's animated preview, its page, embed page and
// oEmbed document, and its copy to download, all written into its folder of the site.

#include <optional>
#include <string>
#include <vector>

#include "host/stop.hpp"
#include "tools/gallery/gallery_pages.hpp"

namespace tools::gallery {

struct SourceFile {
  SitePath path;      // in DIR
  std::string label;  // DIR/FOLDER/NAME, for messages
  std::vector<uint8_t> bytes;
};

// Writes every output of the file into `site`: its entry, or nullopt for a file that is
// neither an intro nor a picture (not the gallery's; nothing is written), or a stop for one
// that is but cannot be shown.
host::Step<std::optional<GalleryEntry>> WriteFileOutputs(const SourceFile& file,
                                                         const SiteFolder& site,
                                                         const SiteOptions& options);

// Takes the file's outputs out of the site.
void RemoveFileOutputs(const GalleryEntry& entry, const SiteFolder& site);

}  // namespace tools::gallery
