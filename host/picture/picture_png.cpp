/*
 * Streams a picture into an indexed PNG in two passes, the first finding the highest index, since
 * the palette goes out before the rows.
 */
#include "host/picture/picture_png.hpp"

#include "host/output/png_writer.hpp"

namespace host {

pc::Expected<formats::ExtractResult> WritePicturePng(const ProgramPicture& picture,
                                                     const std::filesystem::path& target) {
  const formats::PictureForm& form = picture.form();
  // A highest index of 15 gives 16 palette entries.
  const std::size_t colours = std::size_t{picture.HighestIndex()} + 1;
  PngRowWriter png;
  auto written = png.Open(target, {form.width, form.height, std::span(form.colours).first(colours),
                                   std::nullopt, PngPacking::kCompact});
  if (!written) return tl::unexpected(written.error());
  const formats::ExtractResult result = picture.Decode([&](std::span<const uint8_t> row) {
    // A failed row returns false to stop the decoding, and its error stays in written for the
    // checks below.
    written = png.WriteRow(row);
    return written.has_value();
  });
  if (written) written = png.Commit();
  if (!written) return tl::unexpected(written.error());
  return result;
}

}  // namespace host
