#pragma once
// The documents of a gallery site, as text: the index, a page per file, its embed page (the
// player alone, for an iframe) and its oEmbed document. Every link is relative, so the site
// works from any address and from a file system; every name is escaped for where it stands.
//
//   SITE/index.html                         every file: thumbnail, an intro's preview
//   SITE/player/                            the web player, once
//   SITE/f/FOLDER.../NAME/index.html        the file's page
//   SITE/f/FOLDER.../NAME/embed.html        the player alone
//   SITE/f/FOLDER.../NAME/oembed.json       how another site embeds it
//   SITE/f/FOLDER.../NAME/download/NAME     the file, to download
//   SITE/f/FOLDER.../NAME/thumb.png, preview.webp

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/program_kind.hpp"
#include "host/text_alternative.hpp"
#include "tools/gallery/site_folder.hpp"

namespace tools::gallery {

inline constexpr const char* kThumbnailName = "thumb.png";
inline constexpr const char* kPreviewName = "preview.webp";
inline constexpr const char* kPageName = "index.html";
inline constexpr const char* kEmbedName = "embed.html";
inline constexpr const char* kOembedName = "oembed.json";
inline constexpr const char* kPlayerFolder = "player";
// A folder of its own: a file may have the name of any of the others.
inline constexpr const char* kDownloadFolder = "download";
inline constexpr const char* kFilesFolder = "f";
// The classic script the offline pages load: the player with its WebAssembly inside.
inline constexpr const char* kOfflinePlayerScript = "player-offline.js";

// A file of the gallery as the index shows it.
struct GalleryEntry {
  SitePath source;  // its folders in DIR, then its name
  formats::ProgramKind kind = formats::ProgramKind::kOther;
  int thumbnail_width = 0, thumbnail_height = 0;
  bool has_preview = false;

  std::string shown_name() const;  // "FOLDER/NAME", valid UTF-8
  SitePath site_folder() const;    // f/FOLDER.../NAME
};

struct SiteOptions {
  bool offline = false;  // pages that work from a file system without a server
  std::string base_url;  // the site's public address, for oEmbed's absolute ones ("" none)
};

// Everything a file's page says of it.
struct FileDetails {
  GalleryEntry entry;
  std::size_t file_bytes = 0;
  std::string info;  // the fields, as --info prints them
  host::TextAlternative words;
  std::span<const uint8_t> bytes;  // the file (an offline page carries it)
};

std::string IndexPage(std::span<const GalleryEntry> entries, const SiteOptions& options);
std::string FilePage(const FileDetails& file, const SiteOptions& options);
std::string EmbedPage(const FileDetails& file, const SiteOptions& options);
std::string OembedDocument(const GalleryEntry& entry, const SiteOptions& options);

}  // namespace tools::gallery
