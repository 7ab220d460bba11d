/*
 * Builds the gallery's index, file pages, embed pages and oEmbed documents as strings; writing
 * them is left to the caller. A file's path parts are kept raw and converted where they are used:
 * percent-encoded in addresses, made valid UTF-8 for display, and escaped for HTML or JSON at the
 * point of insertion. Links between pages are relative, so the site works in any folder, and the
 * public address is used just for what other sites copy or fetch. A file's page and embed page
 * share the same player markup and script.
 */
#include "tools/gallery/gallery_pages.hpp"

#include <nettle/base64.h>

#include <map>

#include "tools/gallery/web_text.hpp"

namespace tools::gallery {

namespace {

// The size an embedded player asks for: the 4:3 screen at 640x480 and its bar of buttons.
constexpr int kEmbedWidth = 640, kEmbedHeight = 520;

// The custom element that plays this kind. A kind other than kShowpic is taken for an intro, so
// entries must hold one of the two.
const char* TagOf(formats::ProgramKind kind) {
  return kind == formats::ProgramKind::kShowpic ? "showpic-view" : "intro-player";
}
const char* KindWord(formats::ProgramKind kind) {
  return kind == formats::ProgramKind::kShowpic ? "picture" : "intro";
}

// From a file's folder back to the top of the site.
std::string UpToTop(const GalleryEntry& entry) {
  std::string up;
  // A file's folder is kFilesFolder, then its path with the file name as the last folder. A source
  // of A and B.EXE thus lies three levels down, its two parts plus one.
  for (std::size_t i = 0; i < entry.source.size() + 1; ++i) up += "../";
  return up;
}

// Relative to the top of the site and closed with "/". The parts are encoded one by one, so the
// slashes between them stay separators.
std::string FolderAddress(const GalleryEntry& entry) {
  std::string address;
  for (const std::string& name : entry.site_folder()) address += PercentEncode(name) + "/";
  return address;
}

// The site's public address with its closing "/", or "" for none.
std::string BaseOf(const SiteOptions& options) {
  const std::string& url = options.base_url;
  // An empty address stays empty and does not become "/", which would turn the relative addresses
  // built on it into ones from the server's root.
  return url.empty() || url.ends_with('/') ? url : url + "/";
}

std::string Base64(std::span<const uint8_t> bytes) {
  // The raw encoder writes no terminating null, and the macro gives its exact output length: four
  // characters for three bytes or a part of three, so 4 bytes take 8.
  std::string text(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
  base64_encode_raw(text.data(), bytes.size(), bytes.data());
  return text;
}

// Thumbnail and preview lie on top of each other in the same 4:3 box; the preview is hidden until
// the link is hovered or has the keyboard focus.
constexpr const char* kStyle = R"(<style>
body { margin: 0 auto; max-width: 1000px; padding: 8px 16px; font: 15px/1.45 system-ui, sans-serif;
  background: #1b1b1f; color: #e6e6e6; }
a { color: #9cc3ff; }
h1 { font-size: 1.4em; } h2 { font-size: 1.15em; margin-top: 1.4em; }
.files { display: grid; grid-template-columns: repeat(auto-fill, minmax(180px, 1fr)); gap: 12px;
  list-style: none; padding: 0; }
.files a { display: block; text-decoration: none; color: inherit; border-radius: 4px; padding: 4px; }
.files a:hover, .files a:focus-visible { background: #2c2c34; }
.shot { position: relative; aspect-ratio: 4 / 3; background: #000; }
.shot img { position: absolute; inset: 0; width: 100%; height: 100%; object-fit: contain;
  image-rendering: pixelated; }
.shot .preview { visibility: hidden; }
a:hover .preview, a:focus-visible .preview { visibility: visible; }
.name { display: block; overflow-wrap: anywhere; margin-top: 4px; }
.kind { color: #bbb; font-size: 0.9em; }
pre { background: #000; color: #ccc; padding: 6px 8px; overflow-x: auto; white-space: pre-wrap; }
dt { font-weight: 600; margin-top: 8px; }
dd { margin-left: 0; }
code { background: #2c2c34; padding: 0 4px; overflow-wrap: anywhere; }
</style>)";

// The title is escaped here, so callers pass plain text. The extra part goes in as it is and must
// already be markup.
std::string Head(const std::string& title, const std::string& extra) {
  return "<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
         EscapeHtml(title) + "</title>\n" + extra + "</head>\n";
}

// The player element: a tag with its file beside the page, or (offline) made by a script
// from the bytes the page carries, for a browser that fetches nothing from a file system.
std::string Player(const FileDetails& file, const SiteOptions& options, bool poster) {
  const GalleryEntry& entry = file.entry;
  // The raw name is encoded in two ways below: percent-encoded where it is part of an address,
  // HTML-escaped where it is handed over as data.
  const std::string name = entry.source.back();
  const std::string label = std::string(KindWord(entry.kind)) + " " + entry.shown_name();
  if (!options.offline)
    return std::string("<") + TagOf(entry.kind) + " src=\"" + kDownloadFolder + "/" +
           PercentEncode(name) + "\"" +
           (poster ? std::string(" poster=\"") + kThumbnailName + "\"" : "") + " aria-label=\"" +
           EscapeHtml(label) + "\"></" + TagOf(entry.kind) + ">\n";
  // The bytes travel as base64 in a script of a type that browsers do not run; that alphabet has
  // no "<" that could close the element early. The script finds them as the next sibling of the
  // placeholder, so nothing may come between the two. The file is set before the element enters
  // the page. The poster is not used in this form.
  return std::string("<div class=\"offline-player\" data-tag=\"") + TagOf(entry.kind) +
         "\" data-name=\"" + EscapeHtml(name) + "\" data-label=\"" + EscapeHtml(label) +
         "\"></div>\n<script type=\"application/octet-stream\" class=\"file-bytes\">" +
         Base64(file.bytes) +
         "</script>\n<script>\n"
         "for (const place of document.querySelectorAll('.offline-player')) {\n"
         "  const text = atob(place.nextElementSibling.textContent);\n"
         "  const bytes = Uint8Array.from(text, (c) => c.charCodeAt(0));\n"
         "  const element = document.createElement(place.dataset.tag);\n"
         "  element.setAttribute('aria-label', place.dataset.label);\n"
         "  element.file = { bytes, name: place.dataset.name };\n"
         "  place.replaceWith(element);\n"
         "}\n</script>\n";
}

std::string PlayerScript(const GalleryEntry& entry, const SiteOptions& options) {
  const std::string player = UpToTop(entry) + kPlayerFolder + "/";
  // Browsers refuse to load module scripts from a file system, so the offline page uses a classic
  // script. That one runs while the head is parsed, ahead of the inline script in the body that
  // creates the element.
  if (options.offline) return "<script src=\"" + player + kOfflinePlayerScript + "\"></script>\n";
  return "<script type=\"module\" src=\"" + player + "player-element.js\"></script>\n";
}

std::string WordsOf(const host::TextAlternative& words) {
  std::string out;
  // Adds one heading with its text, or nothing when the text is empty. Block texts go into a pre
  // element, which keeps their line breaks and spacing.
  const auto part = [&](const char* heading, const std::string& text, bool block) {
    if (text.empty()) return;
    out += std::string("<dt>") + heading + "</dt>\n<dd>" + (block ? "<pre>" : "") +
           EscapeHtml(text) + (block ? "</pre>" : "") + "</dd>\n";
  };
  part("Picture", words.picture_name, false);
  part("Made with", words.creator, false);
  part("Scroller", words.scroller, false);
  part("End screen", words.end_screen, true);
  part("Exit text", words.exit_text, true);
  // If no part added anything, a sentence stands in for what would be an empty list.
  if (out.empty()) return "<p>The file shows no text.</p>\n";
  return "<dl>\n" + out + "</dl>\n";
}

}  // namespace

std::string GalleryEntry::shown_name() const {
  std::string name;
  for (const std::string& part : source) name += (name.empty() ? "" : "/") + part;
  // The cleaned text is for display only. Addresses and folders are made from the raw parts, since
  // a changed name would no longer match the file.
  return ValidUtf8(name);
}

// The file's own name becomes a folder, so the outputs of two files in one source folder do not
// collide.
SitePath GalleryEntry::site_folder() const {
  SitePath folder{kFilesFolder};
  folder.insert(folder.end(), source.begin(), source.end());
  return folder;
}

std::string IndexPage(std::span<const GalleryEntry> entries, const SiteOptions&) {
  // Grouped by folder, each group in the order given.
  std::map<std::string, std::vector<const GalleryEntry*>> folders;
  // The map holds pointers into the span, which is not copied, and sorts the folders by name.
  // Files at the top have the empty key, so they come first and get no heading.
  for (const GalleryEntry& entry : entries) {
    std::string folder;
    // Leaves out the last part, the file name: A, B and C.EXE give the folder "A/B". Writing i + 1
    // < size, not i < size - 1, avoids unsigned wrap-around on an empty path.
    for (std::size_t i = 0; i + 1 < entry.source.size(); ++i)
      folder += (folder.empty() ? "" : "/") + entry.source[i];
    // Grouping goes by the displayable name, so folders whose names become the same text share one
    // heading.
    folders[ValidUtf8(folder)].push_back(&entry);
  }
  std::string page = Head("Gallery", kStyle) + "<body>\n<main>\n<h1>Gallery</h1>\n<p>" +
                     std::to_string(entries.size()) + (entries.size() == 1 ? " file" : " files") +
                     ": intros and pictures to play in the browser.</p>\n";
  if (entries.empty()) page += "<p>No intro or picture was found.</p>\n";
  for (const auto& [folder, list] : folders) {
    if (!folder.empty()) page += "<h2>" + EscapeHtml(folder) + "</h2>\n";
    page += "<ul class=\"files\">\n";
    for (const GalleryEntry* entry : list) {
      // The index lies at the top of the site, so the folder's address serves as a relative link
      // without any "../".
      const std::string at = FolderAddress(*entry);
      // The alt text is empty because the link already holds the file's name as text, which a
      // screen reader would otherwise read twice.
      page += "<li><a href=\"" + at + kPageName + "\"><span class=\"shot\"><img src=\"" + at +
              kThumbnailName + "\" alt=\"\" width=\"" + std::to_string(entry->thumbnail_width) +
              "\" height=\"" + std::to_string(entry->thumbnail_height) + "\">";
      if (entry->has_preview)
        page += std::string("<img class=\"preview\" src=\"") + at + kPreviewName +
                "\" alt=\"\" loading=\"lazy\">";
      page += "</span><span class=\"name\">" + EscapeHtml(entry->source.back()) +
              "</span> <span class=\"kind\">" + KindWord(entry->kind) + "</span></a></li>\n";
    }
    page += "</ul>\n";
  }
  return page + "</main>\n</body>\n</html>\n";
}

std::string FilePage(const FileDetails& file, const SiteOptions& options) {
  const GalleryEntry& entry = file.entry;
  const std::string name = entry.source.back();
  const std::string title = entry.shown_name();
  // With a public address the oEmbed link is absolute; without one it is the bare name, which
  // resolves beside this page.
  const std::string head_extra =
      std::string(kStyle) + "<link rel=\"alternate\" type=\"application/json+oembed\" href=\"" +
      EscapeHtml(BaseOf(options) + (BaseOf(options).empty() ? "" : FolderAddress(entry)) +
                 kOembedName) +
      "\" title=\"" + EscapeHtml(title) + "\">\n" + PlayerScript(entry, options);
  // The frame code is escaped as a whole because the reader is meant to see and copy it as text.
  // Without a public address its src is relative to the top of the site, not to this page.
  std::string page = Head(title, head_extra) + "<body>\n<nav><a href=\"" + UpToTop(entry) +
                     kPageName + "\">All files</a></nav>\n<main>\n<h1>" + EscapeHtml(title) +
                     "</h1>\n" + Player(file, options, /*poster=*/false) + "<h2>In words</h2>\n" +
                     WordsOf(file.words) + "<h2>The file</h2>\n<p><a href=\"" + kDownloadFolder +
                     "/" + PercentEncode(name) + "\" download>Download " + EscapeHtml(name) +
                     "</a> (" + std::to_string(file.file_bytes) + " bytes, " +
                     KindWord(entry.kind) + ")</p>\n<p><a href=\"" + kEmbedName +
                     "\">The player alone</a>, for a frame in another page:</p>\n<pre><code>" +
                     EscapeHtml("<iframe src=\"" + BaseOf(options) + FolderAddress(entry) +
                                kEmbedName + "\" width=\"" + std::to_string(kEmbedWidth) +
                                "\" height=\"" + std::to_string(kEmbedHeight) + "\" title=\"" +
                                title + "\" allow=\"fullscreen\"></iframe>") +
                     "</code></pre>\n<details>\n<summary>Its fields</summary>\n<pre>" +
                     EscapeHtml(file.info) + "</pre>\n</details>\n</main>\n</body>\n</html>\n";
  return page;
}

std::string EmbedPage(const FileDetails& file, const SiteOptions& options) {
  // The embed page has its own small style instead of kStyle: no margins, and no width limit on
  // the player, so that it can fill the frame.
  const std::string style =
      "<style>html, body { margin: 0; background: #000; color: #e6e6e6; }\n"
      "intro-player, showpic-view { max-width: none; }</style>\n";
  return Head(file.entry.shown_name(), style + PlayerScript(file.entry, options)) +
         "<body>\n<main>\n" + Player(file, options, /*poster=*/false) +
         "</main>\n</body>\n</html>\n";
}

std::string OembedDocument(const GalleryEntry& entry, const SiteOptions& options) {
  const std::string base = BaseOf(options);
  // Without the site's address the frame's is the embed page's beside this document.
  const std::string embed =
      base.empty() ? std::string(kEmbedName) : base + FolderAddress(entry) + kEmbedName;
  const std::string title = entry.shown_name();
  // Escaping goes in layers: address and title are escaped for HTML as they enter the attributes,
  // then the finished frame is escaped once more as a JSON string. The JSON title field gets the
  // plain title, with JSON escaping only.
  const std::string frame = "<iframe src=\"" + EscapeHtml(embed) + "\" width=\"" +
                            std::to_string(kEmbedWidth) + "\" height=\"" +
                            std::to_string(kEmbedHeight) + "\" title=\"" + EscapeHtml(title) +
                            "\" allow=\"fullscreen\" style=\"border:0\"></iframe>";
  std::string json = "{\n  \"version\": \"1.0\",\n  \"type\": \"rich\",\n  \"title\": \"" +
                     EscapeJson(title) + "\",\n  \"provider_name\": \"picture-tool gallery\",\n" +
                     "  \"html\": \"" + EscapeJson(frame) +
                     "\",\n  \"width\": " + std::to_string(kEmbedWidth) +
                     ",\n  \"height\": " + std::to_string(kEmbedHeight);
  // A consumer elsewhere cannot resolve a relative thumbnail address, so the thumbnail is named
  // only when the site's address is known. Its address, width and height go in together, as oEmbed
  // expects.
  if (!base.empty())
    json += ",\n  \"thumbnail_url\": \"" +
            EscapeJson(base + FolderAddress(entry) + kThumbnailName) +
            "\",\n  \"thumbnail_width\": " + std::to_string(entry.thumbnail_width) +
            ",\n  \"thumbnail_height\": " + std::to_string(entry.thumbnail_height);
  // The optional fields begin with their comma, so the object closes correctly with or without
  // them.
  return json + "\n}\n";
}

}  // namespace tools::gallery
