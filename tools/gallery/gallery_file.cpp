/*
 * Turns one source file into its folder of the site, or takes that folder's files out again.
 * Writing goes in two stages: the file is first identified, described and drawn in memory, and
 * only then are the outputs put into the site. A file that is refused or cannot be drawn therefore
 * stops before the first write. The page builders get their data through one FileDetails, which
 * has to be complete before they are called.
 */
#include "tools/gallery/gallery_file.hpp"

#include "formats/intro/image_validator.hpp"
#include "formats/intro/intro_layout.hpp"
#include "host/exit_codes.hpp"
#include "host/intro/intro_info.hpp"
#include "host/intro/intro_preview.hpp"
#include "host/picture/program_picture.hpp"
#include "host/picture/thumbnail.hpp"
#include "host/program_file.hpp"
#include "host/showpic/showpic_info.hpp"

namespace tools::gallery {

namespace {

// The index's thumbnails, at most this wide and high.
constexpr int kThumbnailSide = 256;

// The kind of a file the gallery shows; nullopt for one of neither kind (no DOS program, or
// another), a stop for one of a kind that cannot be shown.
host::Step<std::optional<formats::ProgramKind>> KindOf(const host::ProgramFile& file) {
  const auto exe = pc::ParseMzExecutable(file.bytes);
  if (!exe) return std::nullopt;
  const formats::ProgramIdentity identity = formats::IdentifyProgram(*exe);
  // Comes before the cut-short test, so a damaged program of another kind is passed over quietly
  // and not reported as a stop.
  if (identity.kind == formats::ProgramKind::kOther) return std::nullopt;
  if (identity.cut_short)
    return host::StopAt(host::exit_code::kBadData, file.label,
                        formats::CutShortMessage(*exe, identity.kind));
  if (auto refused = host::RefuseUnloadable(file); !refused) return tl::unexpected(refused.error());
  return identity.kind;
}

}  // namespace

host::Step<std::optional<GalleryEntry>> WriteFileOutputs(const SourceFile& source,
                                                         const SiteFolder& site,
                                                         const SiteOptions& options) {
  const host::ProgramFile file{source.label, source.label, source.bytes};
  const auto kind = KindOf(file);
  // The result has two layers: a failed Step is a file of our kinds that cannot be shown, while a
  // good Step with an empty optional is a file that is not the gallery's.
  if (!kind) return tl::unexpected(kind.error());
  if (!*kind) return std::nullopt;
  const auto exe = host::ParseProgram(file);
  if (!exe) return tl::unexpected(exe.error());
  FileDetails details;
  // A reference into details, not a copy: the thumbnail size and has_preview set further down are
  // thereby seen by the page builders too.
  GalleryEntry& entry = details.entry;
  entry.source = source.path;
  entry.kind = **kind;
  // The folder is derived from entry.source, so the source must be set first. The path must have
  // at least one part, since its last one is taken as the file name.
  const SitePath folder = entry.site_folder();
  const std::string name = source.path.back();

  const auto picture = host::ProgramPicture::Open(*exe);
  if (!picture) return host::StopAt(host::exit_code::kBadData, source.label, picture.error());
  const host::Thumbnail thumbnail = host::MakeThumbnail(*picture, kThumbnailSide);
  entry.thumbnail_width = thumbnail.image.width;
  entry.thumbnail_height = thumbnail.image.height;

  if (entry.kind == formats::ProgramKind::kIntro) {
    const auto module = exe->load_module;
    details.info = host::DescribeIntroImage(module, intro::ValidateIntroImage(module));
  } else {
    // A header that cannot be described does not stop the file; the error's text takes the place
    // of the fields on the page.
    const auto info = host::DescribeShowpicHeader(file.bytes);
    details.info = info ? *info : info.error().message;
  }
  details.words = host::DescribeInWords(entry.kind, exe->load_module, name);
  details.file_bytes = file.bytes.size();
  details.bytes = file.bytes;

  std::vector<uint8_t> preview;
  // Only an intro has a preview. Failing to make it stops the whole file, still before anything is
  // written.
  if (entry.kind == formats::ProgramKind::kIntro) {
    auto made = host::MakeIntroPreview(file);
    if (!made) return tl::unexpected(made.error());
    preview = std::move(*made);
    entry.has_preview = true;
  }

  // The copy to download last: it is what tells a later run that the rest is up to date.
  host::Step<void> done = site.PutPng(folder, kThumbnailName, thumbnail.image);
  // Each write runs only while done holds success, so the first error is the one returned, and the
  // download copy is not written after an earlier failure.
  if (done && entry.has_preview)
    done = site.Put(folder, kPreviewName, std::span<const uint8_t>(preview));
  if (done) done = site.Put(folder, kPageName, FilePage(details, options));
  if (done) done = site.Put(folder, kEmbedName, EmbedPage(details, options));
  if (done) done = site.Put(folder, kOembedName, OembedDocument(entry, options));
  SitePath download = folder;
  download.push_back(kDownloadFolder);
  if (done) done = site.Put(download, name, std::span<const uint8_t>(file.bytes));
  if (!done) return tl::unexpected(done.error());
  return entry;
}

// Must name the same files as WriteFileOutputs writes: an output added there has to be added here,
// or it stays behind in the site.
void RemoveFileOutputs(const GalleryEntry& entry, const SiteFolder& site) {
  const SitePath folder = entry.site_folder();
  SitePath download = folder;
  download.push_back(kDownloadFolder);
  // The download copy goes first, since it is the mark by which a later run takes the other
  // outputs to be up to date.
  site.Remove(download, std::vector<std::string>{entry.source.back()});
  // The preview's name is passed for a picture too, although only an intro gets that file.
  site.Remove(folder, std::vector<std::string>{kThumbnailName, kPreviewName, kPageName, kEmbedName,
                                               kOembedName});
}

}  // namespace tools::gallery
